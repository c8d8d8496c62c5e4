/*
 * Shows a shared survey list in a dock bar and turns user actions into signals, leaving the
 * surveys themselves to the receiver. The Edit button and a right click meet in contextMenuEvent,
 * which asks for the menu. Delete is caught by an event filter on the list, which consults the
 * name delegate first. SetModel has to run before EditEntry.
 */
#include "survey/shell/CSurveyBar.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "survey/mapview/CommandIds.h"
#include "survey/mapview/Cp1252Field.h"
#include "survey/shell/PaneShortcut.h"

// Knows whether a name is being edited, so Delete goes to the text rather than the survey.
class SurveyNameDelegate final : public QStyledItemDelegate {
public:
    explicit SurveyNameDelegate(QObject* parent) : QStyledItemDelegate(parent)
    {
        // The view deletes a closed editor later, not at once, so the pointer is cleared here;
        // otherwise IsEditing would stay true for a moment after editing ends.
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { m_editor = nullptr; });
    }

    bool IsEditing() const { return !m_editor.isNull(); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(m_editor.data())) {
            GuardCp1252(*line);
        }
        return m_editor;
    }

private:
    // Mutable because Qt declares createEditor const. As a QPointer it also turns null if the
    // editor is destroyed without closeEditor.
    mutable QPointer<QWidget> m_editor;
};

namespace {

QListView* CreateSurveyList(QWidget* parent)
{
    auto* list = new QListView(parent);
    list->setObjectName(QString::number(CSurveyBar::IDC_SURVEY_LIST));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming starts with the platform's edit key or a click on an entry already selected; a
    // double click isn't among the triggers.
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list->setMinimumHeight(60);
    list->setAccessibleName(CSurveyBar::tr("Surveys"));
    return list;
}

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

CSurveyBar::CSurveyBar(QWidget* parent) : QDockWidget(tr("Survey Bar"), parent)
{
    // An empty widget in place of the title bar hides the normal one along with its buttons.
    setTitleBarWidget(new QWidget(this));
    // Closable only so that the View menu can show and hide it; it has no close button.
    setFeatures(QDockWidget::DockWidgetClosable);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* heading = new QLabel(tr("Surveys"), content);
    heading->setAlignment(Qt::AlignHCenter);
    m_list = CreateSurveyList(content);
    auto* edit = new QPushButton(tr("&Edit..."), content);
    edit->setObjectName(QString::number(IDC_EDIT));
    m_editButton = edit;
    // The menu bar's "&Edit" keeps Alt+E everywhere else in the window.
    new PaneShortcut(*edit, *this);
    layout->addWidget(heading);
    layout->addWidget(EtchedLine(content));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_editButton);
    setWidget(content);

    m_nameDelegate = new SurveyNameDelegate(m_list);
    m_list->setItemDelegate(m_nameDelegate);
    m_list->installEventFilter(this);
    connect(m_editButton, &QAbstractButton::clicked, this, &CSurveyBar::OnEditClicked);
}

void CSurveyBar::SetModel(QAbstractItemModel& model, QItemSelectionModel& selection)
{
    m_list->setModel(&model);
    // Must follow setModel, which gives the view a fresh selection model of its own and would
    // replace the shared one.
    m_list->setSelectionModel(&selection);
}

void CSurveyBar::EditEntry(int row)
{
    const QModelIndex entry = m_list->model()->index(row, 0);
    m_list->setCurrentIndex(entry);
    m_list->edit(entry);
}

void CSurveyBar::OnEditClicked()
{
    // Pressed from the keyboard, the menu opens below the button rather than at the mouse.
    const QPoint mouse = QCursor::pos();
    // A mouse position inside the button is taken as it is; otherwise the menu goes to the
    // button's bottom-left corner, (0, height).
    const QPoint globalPos = m_editButton->rect().contains(m_editButton->mapFromGlobal(mouse))
                                 ? mouse
                                 : m_editButton->mapToGlobal(QPoint(0, m_editButton->height()));
    // Posted, so the click is finished before the menu opens; the event queue owns the event. The
    // reason is Mouse even for a key press, so that contextMenuEvent uses globalPos and not the
    // bar's corner.
    QCoreApplication::postEvent(
        this, new QContextMenuEvent(QContextMenuEvent::Mouse, mapFromGlobal(globalPos), globalPos));
}

// From the keyboard the menu opens at the bar's top-left corner.
void CSurveyBar::contextMenuEvent(QContextMenuEvent* event)
{
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    Q_EMIT SurveyMenuRequested(fromKeyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos());
    event->accept();
}

bool CSurveyBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !m_nameDelegate->IsEditing()) {
        Q_EMIT CommandPosted(ID_SURVEY_REMOVE);
    }
    // The key isn't swallowed: the list still receives Delete after the signal.
    return QDockWidget::eventFilter(watched, event);
}
