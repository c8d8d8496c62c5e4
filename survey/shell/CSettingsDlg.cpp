/*
 * Edits the program's settings through a category list and two pages, one of them shared by the
 * measures and refilled for the row chosen. A change of row runs OnSelChange, which commits the
 * page being left through CommitPage and then fills the next one; accept commits the last page the
 * same way. m_nCurSel holds the row whose values are in the boxes, with -1 meaning that nothing is
 * to be committed. Measure values go to copies in m_measures, General values straight to the
 * settings and the store. AddMeasure must come before OnInitDialog, which builds the rows.
 */
#include "survey/shell/CSettingsDlg.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "survey/mapview/IViewPrompts.h"
#include "survey/settings/AppSettings.h"
#include "survey/settings/ISettingsStore.h"
#include "survey/settings/RangeFit.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/LeaveDefaults.h"

namespace {

// Positions in m_pPages: BuildLayout inserts the pages at these indexes, and the Show methods and
// IsMeasurePageShown count on them.
constexpr int kGeneralPage = 0;
constexpr int kMeasurePage = 1;
// Marks the General row in its user data; negative, so it can't clash with an index into
// m_measures.
constexpr int kNoRecord = -1;

// Sets the id as object name, e.g. "1066" for the list, and returns the same typed pointer so that
// a control is made, named and stored in one expression.
template <typename Widget> Widget* Control(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

// Parses in 64 bits first, so a number just too large is seen and refused instead of wrapping in
// the cast. " 42 " gives 42; "2147483648" parses but fails the range test; "1.5" and an empty text
// fail in toLongLong.
std::optional<std::int32_t> ParseSettingsNumber(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

CSettingsDlg::CSettingsDlg(AppSettings& settings, ISettingsStore& store, IViewPrompts& prompts,
                           QWidget* parent)
    : QDialog(parent), m_settings(settings), m_store(store), m_prompts(prompts)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Settings"));
    BuildLayout();
    connect(m_list, &QListWidget::currentRowChanged, this, &CSettingsDlg::OnSelChange);
    connect(m_pResetDefaults, &QPushButton::clicked, this, &CSettingsDlg::OnResetDefaults);
}

void CSettingsDlg::BuildLayout()
{
    m_list = Control(new QListWidget(this), IDC_LIST);
    m_list->setAccessibleName(tr("Category"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cap taken from the current font, plus 40 pixels; the pages have the stretch and take the
    // remaining width.
    m_list->setMaximumWidth(m_list->fontMetrics().horizontalAdvance(QStringLiteral("Throughput")) +
                            40);
    m_pPages = new QStackedWidget(this);
    m_pPages->insertWidget(kGeneralPage, BuildGeneralPage());
    m_pPages->insertWidget(kMeasurePage, BuildMeasurePage());

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inside = new QHBoxLayout(frame);
    inside->addWidget(m_list);
    inside->addWidget(m_pPages, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the accept below, which can refuse to close; Cancel leaves the shown page
    // uncommitted.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSettingsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addWidget(buttons);
}

QWidget* CSettingsDlg::BuildGeneralPage()
{
    auto* page = new QWidget(this);
    m_pShowTips = Control(new QCheckBox(tr("Show &Tooltip when starting"), page), IDC_SHOW_TIPS);
    m_pShowWizard = Control(new QCheckBox(tr("Show &wizard at start up"), page), IDC_SHOW_WIZARD);
    m_pShowLocation =
        Control(new QCheckBox(tr("Show &location with points"), page), IDC_SHOW_LOCATION);
    m_pShowDateTime =
        Control(new QCheckBox(tr("Show &date time with points"), page), IDC_SHOW_DATE_TIME);
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box : {m_pShowTips, m_pShowWizard, m_pShowLocation, m_pShowDateTime}) {
        layout->addWidget(box);
    }
    layout->addLayout(BuildWalkIntervalRow(page));
    layout->addStretch(1);
    return page;
}

// Seconds to the user, milliseconds in the settings.
QLayout* CSettingsDlg::BuildWalkIntervalRow(QWidget* page)
{
    m_pWalkInterval = Control(new QDoubleSpinBox(page), IDC_WALK_INTERVAL);
    // Divided by 1000.0, not 1000, so that a limit with a fraction of a second isn't cut to whole
    // seconds.
    m_pWalkInterval->setRange(AppSettings::kMinWalkIntervalMs / 1000.0,
                              AppSettings::kMaxWalkIntervalMs / 1000.0);
    m_pWalkInterval->setSingleStep(0.5);
    m_pWalkInterval->setDecimals(1);
    m_pWalkInterval->setSuffix(tr(" s"));
    // The box's own text field is what takes the focus, so it carries the name too.
    for (QWidget* named : {static_cast<QWidget*>(m_pWalkInterval),
                           static_cast<QWidget*>(m_pWalkInterval->findChild<QLineEdit*>())}) {
        named->setAccessibleName(tr("Walk sample interval"));
    }
    auto* label = new QLabel(tr("Walk sample &interval:"), page);
    label->setBuddy(m_pWalkInterval);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pWalkInterval);
    row->addStretch(1);
    return row;
}

// One set of boxes serves every measure; ShowMeasurePage fills it from the record of the chosen
// row.
QWidget* CSettingsDlg::BuildMeasurePage()
{
    auto* page = new QWidget(this);
    m_pRangeMin = Control(new QLineEdit(page), IDC_RANGE_MIN);
    m_pRangeMax = Control(new QLineEdit(page), IDC_RANGE_MAX);
    m_pThresholdMin = Control(new QLineEdit(page), IDC_THRESHOLD_MIN);
    m_pThresholdMax = Control(new QLineEdit(page), IDC_THRESHOLD_MAX);
    m_pAllowInteract =
        Control(new QCheckBox(tr("&Allow Interactive Adjustments"), page), IDC_ALLOW_INTERACT);
    m_pResetDefaults = Control(new QPushButton(tr("&Reset Defaults"), page), IDC_RESET_DEFAULTS);
    // Push buttons in a QDialog are auto-default, so Enter could press this one, and it resets
    // without asking.
    m_pResetDefaults->setAutoDefault(false);

    auto makeGroup = [page](const QString& title, QLineEdit* min, QLineEdit* max) {
        auto* group = new QGroupBox(title, page);
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(tr("Min:"), group), 0, 0);
        // The edits were created as children of the page; adding them to this grid moves them into
        // the group box.
        grid->addWidget(min, 0, 1);
        grid->addWidget(new QLabel(tr("Max:"), group), 1, 0);
        grid->addWidget(max, 1, 1);
        // Two groups share the labels, so each field is named with its group's title.
        min->setAccessibleName(title + tr(" Min"));
        max->setAccessibleName(title + tr(" Max"));
        return group;
    };
    auto* groups = new QHBoxLayout;
    groups->addWidget(makeGroup(tr("Range"), m_pRangeMin, m_pRangeMax));
    groups->addWidget(makeGroup(tr("Thresholds"), m_pThresholdMin, m_pThresholdMax));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pAllowInteract);
    bottom->addStretch(1);
    bottom->addWidget(m_pResetDefaults);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(groups);
    layout->addLayout(bottom);
    layout->addStretch(1);
    return page;
}

// Stores a copy, so edits stay in the dialog until the caller fetches them. Adding may move the
// vector's contents, which ends any pointer got from RecordAt.
void CSettingsDlg::AddMeasure(const MeasureSettings& record)
{
    m_measures.push_back(record);
}

// Copies out the first record with exactly this name; when none matches, the caller's record is
// left untouched. What it finds is the last committed state, so values still in the boxes are
// missing until accept has run.
bool CSettingsDlg::FindMeasure(std::string_view name, MeasureSettings& record) const
{
    for (const MeasureSettings& measure : m_measures) {
        if (measure.Name == name) {
            record = measure;
            return true;
        }
    }
    return false;
}

// Row 0 is "General"; each following row carries the index of its record.
void CSettingsDlg::OnInitDialog()
{
    m_list->clear();
    auto* general = new QListWidgetItem(tr("General"), m_list);
    general->setData(Qt::UserRole, kNoRecord);
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(m_measures[i].Name), m_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // The boxes hold nothing of value yet, so the row change below must not commit them. That
    // change arrives in OnSelChange through the list's signal and fills the General page.
    m_nCurSel = -1;
    m_list->setCurrentRow(0);
}

bool CSettingsDlg::IsMeasurePageShown() const
{
    return m_pPages->currentIndex() == kMeasurePage;
}

// Null stands for the General row as well as for a row without an item, such as -1, and callers
// treat both alike. Otherwise the result points into m_measures, so writing through it changes the
// stored copy.
MeasureSettings* CSettingsDlg::RecordAt(int row)
{
    const QListWidgetItem* item = m_list->item(row);
    if (item == nullptr) {
        return nullptr;
    }
    const int index = item->data(Qt::UserRole).toInt();
    return index == kNoRecord ? nullptr : &m_measures[static_cast<std::size_t>(index)];
}

// Commits the old row before showing the new one, since measures share their boxes. With "abc" in
// a Range box of row 2, a click on row 3 fails to commit and the list returns to row 2.
void CSettingsDlg::OnSelChange(int row)
{
    if (m_nCurSel != -1 && m_nCurSel != row && !CommitPage()) {
        // The page keeps the value to be mended; the list goes back to it.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(m_nCurSel);
        return;
    }
    // Moved on only now, because CommitPage looks up the record being left through m_nCurSel.
    m_nCurSel = row;
    if (const MeasureSettings* record = RecordAt(row)) {
        ShowMeasurePage(*record);
    } else {
        ShowGeneralPage();
    }
}

void CSettingsDlg::ShowGeneralPage()
{
    // Stored the other way round: 1 means no tips. A missing entry reads as 0, so the box starts
    // ticked.
    m_pShowTips->setChecked(m_store.ReadInt(kTipSection, "StartUp").value_or(0) != 1);
    m_pShowWizard->setChecked(m_settings.ShowStartupDlg);
    m_pShowLocation->setChecked(m_settings.ShowLocation);
    m_pShowDateTime->setChecked(m_settings.ShowDateTime);
    m_pWalkInterval->setValue(m_settings.WalkIntervalMs / 1000.0);
    m_pPages->setCurrentIndex(kGeneralPage);
}

void CSettingsDlg::ShowMeasurePage(const MeasureSettings& record)
{
    // Plain decimal text, which ParseSettingsNumber reads back to the same value if the user
    // changes nothing.
    m_pRangeMin->setText(QString::number(record.RangeMin));
    m_pRangeMax->setText(QString::number(record.RangeMax));
    m_pThresholdMin->setText(QString::number(record.ThresholdMin));
    m_pThresholdMax->setText(QString::number(record.ThresholdMax));
    m_pAllowInteract->setChecked(record.AllowInteract);
    m_pPages->setCurrentIndex(kMeasurePage);
}

// Only a measure page can refuse; the General page has no free text to misread.
bool CSettingsDlg::CommitPage()
{
    if (MeasureSettings* record = RecordAt(m_nCurSel)) {
        return CommitMeasurePage(*record);
    }
    CommitGeneralPage();
    return true;
}

// These take effect at once and stay even if the dialog is cancelled later.
void CSettingsDlg::CommitGeneralPage()
{
    m_settings.ShowStartupDlg = m_pShowWizard->isChecked();
    m_settings.ShowLocation = m_pShowLocation->isChecked();
    m_settings.ShowDateTime = m_pShowDateTime->isChecked();
    // Rounded rather than truncated: tenths aren't exact in binary, and a product just below a
    // whole number would lose a millisecond. 1.5 s becomes 1500.
    m_settings.WalkIntervalMs = static_cast<int>(std::lround(m_pWalkInterval->value() * 1000));
    m_store.WriteInt(kTipSection, "StartUp", m_pShowTips->isChecked() ? 0 : 1);
}

// A typing slip is refused here rather than read as 0, which would zero a range or bring the
// WECA question for nothing. Min above max and thresholds outside the range stay allowed.
bool CSettingsDlg::CommitMeasurePage(MeasureSettings& record)
{
    // Values collect in a copy, so a slip in the last box leaves the record as it was, without
    // half of the new values.
    MeasureSettings scratch = record;
    // Pairs each box with the member it fills. The order is also the order of checking: with
    // several bad boxes, the first one here gets the message and the focus.
    const std::array fields = {std::pair{m_pRangeMin, &MeasureSettings::RangeMin},
                               std::pair{m_pRangeMax, &MeasureSettings::RangeMax},
                               std::pair{m_pThresholdMin, &MeasureSettings::ThresholdMin},
                               std::pair{m_pThresholdMax, &MeasureSettings::ThresholdMax}};
    for (const auto& [edit, field] : fields) {
        const std::optional<std::int32_t> value = ParseSettingsNumber(edit->text());
        if (!value) {
            m_prompts.Ask(this, QMessageBox::Warning,
                          tr("Please enter a whole number from -2147483648 to 2147483647."),
                          QMessageBox::Ok);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        scratch.*field = *value;
    }
    scratch.AllowInteract = m_pAllowInteract->isChecked();

    // A record already marked LeftDefaults takes the values at once. Otherwise they are stored
    // only if NeedsLeaveFromDefaults holds and AskLeaveDefaults returns true, and the mark is set
    // with them, so that later commits skip the question. In the remaining case the record keeps
    // its old values, yet the commit counts as done and the page may be left.
    if (record.LeftDefaults) {
        record = scratch;
    } else if (NeedsLeaveFromDefaults(record, scratch) && AskLeaveDefaults(m_prompts, this)) {
        scratch.LeftDefaults = true;
        record = scratch;
    }
    return true;
}

// Asks nothing: the record goes back to the built-in values, and the page is shown afresh
// without committing what the boxes held.
void CSettingsDlg::OnResetDefaults()
{
    MeasureSettings* record = RecordAt(m_list->currentRow());
    // The General row has no record to restore.
    if (record == nullptr) {
        return;
    }
    record->RestoreDefaults();
    // With -1 here OnSelChange skips CommitPage, which would write the old box values over the
    // restored record. The call then sets m_nCurSel back to the current row.
    m_nCurSel = -1;
    OnSelChange(m_list->currentRow());
}

// The page on show hasn't been committed by a row change, so that happens here; a refused value
// keeps the dialog open. With m_nCurSel at -1 no page was filled and there is nothing to commit.
void CSettingsDlg::accept()
{
    if (m_nCurSel != -1 && !CommitPage()) {
        return;
    }
    QDialog::accept();
}
