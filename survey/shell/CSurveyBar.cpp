#include "survey/shell/CSurveyBar.h"

#include <functional>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "survey/mapview/CommandIds.h"

// Hands a finished name edit to the bar instead of writing it into the list: the map view hears
// of it first, and an unchanged or empty name still counts as an edit. Escape never gets here.
class SurveyNameDelegate final : public QStyledItemDelegate {
public:
    using EditedHandler = std::function<void(int, const QString&)>;

    SurveyNameDelegate(EditedHandler onEdited, QObject* parent)
        : QStyledItemDelegate(parent), m_onEdited(std::move(onEdited))
    {
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { m_editor = nullptr; });
    }

    bool IsEditing() const { return !m_editor.isNull(); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        return m_editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_onEdited(index.row(), line->text());
        }
    }

private:
    EditedHandler m_onEdited;
    mutable QPointer<QWidget> m_editor;
};

namespace {

QListWidget* CreateSurveyList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(CSurveyBar::IDC_SURVEY_LIST));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list->setMinimumHeight(60);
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
    setTitleBarWidget(new QWidget(this));
    setFeatures(QDockWidget::NoDockWidgetFeatures);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* heading = new QLabel(tr("Surveys"), content);
    heading->setAlignment(Qt::AlignHCenter);
    m_list = CreateSurveyList(content);
    auto* edit = new QPushButton(tr("&Edit..."), content);
    edit->setObjectName(QString::number(IDC_EDIT));
    edit->setCheckable(true);
    m_editButton = edit;
    layout->addWidget(heading);
    layout->addWidget(EtchedLine(content));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_editButton);
    setWidget(content);

    m_nameDelegate = new SurveyNameDelegate(
        [this](int index, const QString& text) { OnNameEdited(index, text); }, m_list);
    m_list->setItemDelegate(m_nameDelegate);
    m_list->installEventFilter(this);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSurveyBar::OnSelectionChanged);
    connect(m_list->model(), &QAbstractItemModel::dataChanged, this, &CSurveyBar::OnDataChanged);
    connect(m_editButton, &QAbstractButton::clicked, this, &CSurveyBar::OnEditClicked);
}

// An entry that loses its selection is reported before the one that gains it.
void CSurveyBar::OnSelectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected)
{
    for (const QModelIndex& index : deselected.indexes()) {
        Q_EMIT SurveySelected(index.row(), false);
    }
    for (const QModelIndex& index : selected.indexes()) {
        Q_EMIT SurveySelected(index.row(), true);
    }
}

void CSurveyBar::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    if (!roles.contains(Qt::CheckStateRole)) {
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        Q_EMIT SurveyCheckChanged(row);
    }
}

void CSurveyBar::OnNameEdited(int index, const QString& text)
{
    Q_EMIT SurveyNameEdited(index, text);
    if (QListWidgetItem* entry = m_list->item(index)) {
        entry->setText(text);
    }
}

void CSurveyBar::OnEditClicked()
{
    m_editButton->setChecked(false);
    const QPoint globalPos = QCursor::pos();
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
    return QDockWidget::eventFilter(watched, event);
}
