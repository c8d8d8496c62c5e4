/*
 * Checks a window for keys that two targets answer at once and for Tab stops without an accessible
 * name. Collector gathers mnemonics and shortcuts as Binding entries, FindKeyClashes compares them
 * pair by pair, and Overlap and OnOtherPages decide whether two equal keys can really meet. The
 * entries point into the window and are valid only while its objects live; the results are copied
 * into strings.
 */
#include "tests/support/KeyboardAudit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>

namespace {

enum class Scope {
    // Anywhere in the window.
    Window,
    // Inside one widget and its children.
    Pane,
    // Inside one open popup menu.
    Popup,
};

// The target tells controls apart: equal keys of one target are no clash. The area is the pane or
// menu that limits the key, and null for Window scope.
struct Binding {
    QKeySequence key;
    const QObject* target;
    std::string what;
    Scope scope;
    const QWidget* area;
    // A pane's own key, served before the window's keys.
    bool paneFirst = false;
};

// Menu texts may carry a tab before their shortcut, as in "Save\tCtrl+S"; it becomes a space in
// the report.
std::string Quoted(const QString& text)
{
    QString plain = text;
    plain.replace(u'\t', u' ');
    return '"' + plain.toStdString() + '"';
}

class Collector {
public:
    explicit Collector(QWidget& window) : m_window(window) {}

    std::vector<Binding> Collect()
    {
        AddMenus();
        // A button's shortcut() already includes the mnemonic Qt takes from its text, so
        // AddMnemonic is not needed here.
        for (auto* button : m_window.findChildren<QAbstractButton*>()) {
            Add(button->shortcut(), button, "button " + Quoted(button->text()), Scope::Window,
                nullptr);
        }
        for (auto* label : m_window.findChildren<QLabel*>()) {
            // Qt acts on a label's mnemonic only when the label has a buddy to pass the focus to.
            if (label->buddy() != nullptr) {
                AddMnemonic(label->text(), label, "label", Scope::Window, nullptr);
            }
        }
        for (auto* group : m_window.findChildren<QGroupBox*>()) {
            AddMnemonic(group->title(), group, "group", Scope::Window, nullptr);
        }
        for (auto* tabs : m_window.findChildren<QTabBar*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                AddMnemonic(tabs->tabText(i), tabs, "tab", Scope::Window, nullptr);
            }
        }
        AddActionShortcuts();
        AddShortcutObjects();
        // Moves the entries out, so a Collector serves for one call.
        return std::move(m_bindings);
    }

private:
    void Add(const QKeySequence& key, const QObject* target, std::string what, Scope scope,
             const QWidget* area, bool paneFirst = false)
    {
        // A text without a mnemonic gives an empty sequence. Two of those would compare equal in
        // FindKeyClashes, so they are dropped here.
        if (!key.isEmpty()) {
            m_bindings.push_back({key, target, std::move(what), scope, area, paneFirst});
        }
    }

    void AddMnemonic(const QString& text, const QObject* target, const char* kind, Scope scope,
                     const QWidget* area)
    {
        // "&File" gives Alt+F; menu items get the same form, which is enough because keys are only
        // compared with each other.
        Add(QKeySequence::mnemonic(text), target, std::string(kind) + ' ' + Quoted(text), scope,
            area);
    }

    void AddMenus()
    {
        for (auto* bar : m_window.findChildren<QMenuBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->isVisible() && !action->isSeparator()) {
                    AddMnemonic(action->text(), action, "menu", Scope::Window, nullptr);
                }
            }
        }
        QList<QMenu*> menus = m_window.findChildren<QMenu*>();
        // findChildren does not return the window itself, so a popup menu under audit is added by
        // hand.
        if (auto* popup = qobject_cast<QMenu*>(&m_window)) {
            menus.prepend(popup);
        }
        for (QMenu* menu : menus) {
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && !action->isSeparator()) {
                    // The menu is the area, so equal letters clash within one menu but not between
                    // a menu and its submenu.
                    AddMnemonic(action->text(), action, "menu item", Scope::Popup, menu);
                }
            }
        }
    }

    void AddActionShortcuts()
    {
        QList<QAction*> actions = m_window.findChildren<QAction*>();
        // Adds actions that are attached to the window but owned elsewhere. One found by both
        // calls is entered twice, which does no harm because both entries have the same target.
        actions += m_window.actions();
        for (QAction* action : actions) {
            const Qt::ShortcutContext context = action->shortcutContext();
            // The two widget contexts limit a key to the parent widget; window and application
            // contexts both count as Window.
            const bool local =
                context == Qt::WidgetShortcut || context == Qt::WidgetWithChildrenShortcut;
            for (const QKeySequence& key : action->shortcuts()) {
                Add(key, action, "action " + Quoted(action->text()),
                    local ? Scope::Pane : Scope::Window,
                    local ? qobject_cast<QWidget*>(action->parent()) : nullptr);
            }
        }
    }

    void AddShortcutObjects()
    {
        for (auto* shortcut : m_window.findChildren<QShortcut*>()) {
            const Qt::ShortcutContext context = shortcut->context();
            const bool local =
                context == Qt::WidgetShortcut || context == Qt::WidgetWithChildrenShortcut;
            for (const QKeySequence& key : shortcut->keys()) {
                Add(key, shortcut, "shortcut", local ? Scope::Pane : Scope::Window,
                    local ? qobject_cast<QWidget*>(shortcut->parent()) : nullptr);
            }
        }
        for (QObject* object : m_window.findChildren<QObject*>()) {
            // Matched by class name, which needs no header of that class. The key comes from a
            // property, and an object without one yields an empty sequence that Add drops.
            if (object->inherits("PaneShortcut")) {
                Add(object->property("key").value<QKeySequence>(), object,
                    "pane shortcut of " + Quoted(object->parent()->objectName()), Scope::Pane,
                    qobject_cast<QWidget*>(object->parent()), true);
            }
        }
    }

    QWidget& m_window;
    std::vector<Binding> m_bindings;
};

// The object itself if it is a widget, else its nearest widget ancestor; null when there is none,
// as for an action without a widget above it.
const QWidget* WidgetOf(const QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        if (object->isWidgetType()) {
            return static_cast<const QWidget*>(object);
        }
    }
    return nullptr;
}

// The page of `stack` that holds `widget`, or null.
const QWidget* PageOf(const QStackedWidget* stack, const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->parentWidget() == stack) {
            return widget;
        }
    }
    return nullptr;
}

// Climbs from the first object through every stack around it. With one control on page 1 and the
// other on page 2 of the same stack the result is true. A null page means that the second lies
// outside that stack and can show beside any of its pages, so the climb goes on.
bool OnOtherPages(const QObject* a, const QObject* b)
{
    const QWidget* first = WidgetOf(a);
    const QWidget* second = WidgetOf(b);
    for (const QWidget* w = first; w != nullptr; w = w->parentWidget()) {
        if (const auto* stack = qobject_cast<const QStackedWidget*>(w)) {
            const QWidget* page = PageOf(stack, second);
            if (page != nullptr && page != PageOf(stack, first)) {
                return true;
            }
        }
    }
    return false;
}

bool Contains(const QWidget* outer, const QWidget* inner)
{
    // Two null areas count as the same one; otherwise a null outer contains nothing.
    return outer == inner || (outer != nullptr && outer->isAncestorOf(inner));
}

bool Overlap(const Binding& a, const Binding& b)
{
    // A menu item meets only items of the same menu, never a key of the window or of a pane.
    if (a.scope == Scope::Popup || b.scope == Scope::Popup) {
        return a.scope == b.scope && a.area == b.area;
    }
    if (a.scope == Scope::Window && b.scope == Scope::Window) {
        return true;
    }
    if (a.scope == Scope::Window || b.scope == Scope::Window) {
        // A pane key that is served first wins over the window's key without ambiguity; any other
        // pane key competes with it.
        return !(a.paneFirst || b.paneFirst);
    }
    // Panes meet when one lies inside the other or both are the same; siblings do not.
    return Contains(a.area, b.area) || Contains(b.area, a.area);
}

} // namespace

std::vector<KeyClash> FindKeyClashes(QWidget& window)
{
    const std::vector<Binding> bindings = Collector(window).Collect();
    std::vector<KeyClash> clashes;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        // Starting after i reports each pair once: three targets on one key give three clashes.
        for (std::size_t j = i + 1; j < bindings.size(); ++j) {
            const Binding& a = bindings[i];
            const Binding& b = bindings[j];
            if (a.key == b.key && a.target != b.target && Overlap(a, b) &&
                !OnOtherPages(a.target, b.target)) {
                clashes.push_back({a.key.toString().toStdString(), a.what, b.what});
            }
        }
    }
    return clashes;
}

std::vector<std::string> FindUnnamedControls(QWidget& window)
{
    std::vector<std::string> unnamed;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Menus are passed over, as are widgets that take focus by click alone.
        if (!(widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QMenu*>(widget)) {
            continue;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // A name of blanks counts as no name.
        if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed.push_back(std::string(widget->metaObject()->className()) + " " +
                              widget->objectName().toStdString());
        }
    }
    return unnamed;
}

std::string Describe(const std::vector<KeyClash>& clashes)
{
    std::string text;
    for (const KeyClash& clash : clashes) {
        text += clash.key + ": " + clash.first + " and " + clash.second + "\n";
    }
    // No clashes give an empty text, so the result can serve directly as a failure message.
    return text;
}
