#include "survey/shell/PaneShortcut.h"

#include <QAbstractButton>
#include <QKeyEvent>

PaneShortcut::PaneShortcut(QAbstractButton& button, QWidget& pane)
    : QObject(&pane), m_button(button), m_key(QKeySequence::mnemonic(button.text()))
{
    // The text keeps its underlined letter; only the window-wide grab goes.
    m_button.setShortcut(QKeySequence());
    pane.installEventFilter(this);
}

QWidget* PaneShortcut::Pane() const
{
    return static_cast<QWidget*>(parent());
}

// Key events the focused widget leaves alone travel up to the pane: first the override
// question, which keeps the window's shortcuts out of it, then the key itself.
bool PaneShortcut::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_key.isEmpty() || QKeySequence(key->keyCombination()) != m_key) {
        return false;
    }
    key->accept();
    if (type == QEvent::KeyPress && m_button.isEnabled() && m_button.isVisible()) {
        m_button.animateClick();
    }
    return true;
}
