/*
 * Edits a survey's title, its floorplan, given as a size or an image, and its site facts. A caller
 * sets the string and number members and calls OnInitDialog, which fills the controls and picks
 * the mode. Later switches between the radio buttons go through SetMode, which enables the fields
 * of the chosen kind. OK passes through TryAccept, which writes the members back once both
 * dimensions are valid, and OverlayPath then tells which image applies. Messages and the file
 * dialog go through the prompts object given at construction, which must outlive the dialog.
 */
#include "survey/mapview/CSurveyDetailsDlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "survey/document/SurveyExtras.h"
#include "survey/mapview/Cp1252Field.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/render/CDib.h"

namespace {

constexpr unsigned kMinDimension = 1;
constexpr unsigned kMaxDimension = 9999;

// Labels of the site facts with their mnemonics, in the order of SiteFactList.
constexpr std::array kSiteFactLabels = {"Sit&e:", "F&loor:", "C&ustomer:", "Sur&veyor:", "&Notes:"};

// Returns the widget it names, so that creating, naming and storing fit in one expression.
template <typename Widget> Widget* Control(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

// Blanks around the number are allowed, but inside it just the digits 0 to 9: " 640 " gives 640,
// while "+5", "12.0" and an empty text give nothing. The value must lie from 1 to 9999, so "0" and
// "10000" are refused as well.
std::optional<unsigned> ParsePlanDimension(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9') {
            return std::nullopt;
        }
    }
    // Too many digits for an unsigned reads as 0, which is refused with the rest.
    const unsigned value = digits.toUInt();
    if (value < kMinDimension || value > kMaxDimension) {
        return std::nullopt;
    }
    return value;
}

CSurveyDetailsDlg::CSurveyDetailsDlg(IViewPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Survey Details"));
    // The controls are created here, so the connections have to come after it.
    BuildLayout();
    // One connection serves both radio buttons: they share a parent and exclude each other, so
    // choosing either one toggles this one.
    connect(m_pUseSize, &QRadioButton::toggled, this, &CSurveyDetailsDlg::SetMode);
    connect(m_pBrowse, &QPushButton::clicked, this, &CSurveyDetailsDlg::OnBrowse);
}

void CSurveyDetailsDlg::BuildLayout()
{
    m_pTitle = Control(new QLineEdit(this), IDC_TITLE);
    GuardCp1252(*m_pTitle);
    m_pUseSize = Control(new QRadioButton(tr("Floorplan of &size:"), this), IDC_USE_SIZE);
    m_pWidth = Control(new QLineEdit(this), IDC_WIDTH);
    m_pHeight = Control(new QLineEdit(this), IDC_HEIGHT);
    m_pUseImage = Control(new QRadioButton(tr("Floorplan uses the &image:"), this), IDC_USE_IMAGE);
    m_pImagePath = Control(new QLineEdit(this), IDC_IMAGE_PATH);
    m_pBrowse = Control(new QPushButton(tr("&Browse"), this), IDC_BROWSE);
    // Their labels are the radio buttons and the words between the fields, not buddies.
    m_pWidth->setAccessibleName(tr("Floorplan width in pixels"));
    m_pHeight->setAccessibleName(tr("Floorplan height in pixels"));
    m_pImagePath->setAccessibleName(tr("Floorplan image"));
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press Browse
    // instead of OK.
    m_pBrowse->setAutoDefault(false);

    auto* titleLabel = new QLabel(tr("&Title:"), this);
    titleLabel->setBuddy(m_pTitle);
    auto* grid = new QGridLayout;
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(m_pTitle, 0, 1, 1, 4);
    grid->addWidget(m_pUseSize, 1, 0);
    grid->addWidget(m_pWidth, 1, 1);
    grid->addWidget(new QLabel(tr("x-pixels by"), this), 1, 2);
    grid->addWidget(m_pHeight, 1, 3);
    grid->addWidget(new QLabel(tr("y-pixels"), this), 1, 4);
    grid->addWidget(m_pUseImage, 2, 0);
    grid->addWidget(m_pImagePath, 2, 1, 1, 3);
    grid->addWidget(m_pBrowse, 2, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSurveyDetailsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSurveyDetailsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(BuildSiteFacts());
    layout->addWidget(buttons);
}

// Each fact is bounded as a file keeps it; a code page 1252 character is one byte there.
QLayout* CSurveyDetailsDlg::BuildSiteFacts()
{
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < m_siteFactEdits.size(); ++i) {
        auto* edit = new QLineEdit(this);
        // The last fact is the notes, which have a bound of their own; the others share one.
        // Labels and edits are matched by index, so both arrays must keep the same order.
        edit->setMaxLength(static_cast<int>(i + 1 == m_siteFactEdits.size() ? kMaxSiteNotesBytes
                                                                            : kMaxSiteFactBytes));
        GuardCp1252(*edit);
        auto* label = new QLabel(tr(kSiteFactLabels[i]), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        m_siteFactEdits[i] = edit;
    }
    return form;
}

// Call this after setting the members and before showing the dialog, as the constructor leaves the
// fields empty and neither radio button checked.
void CSurveyDetailsDlg::OnInitDialog()
{
    m_pTitle->setText(m_strTitle);
    m_pWidth->setText(QString::number(m_nWidth));
    m_pHeight->setText(QString::number(m_nHeight));
    m_pImagePath->setText(m_strImagePath);
    for (std::size_t i = 0; i < m_siteFactEdits.size(); ++i) {
        m_siteFactEdits[i]->setText(m_strSiteFacts[i]);
    }
    // The mode follows from the path: any text there selects the image, an empty one the size.
    const bool useSize = m_strImagePath.isEmpty();
    (useSize ? m_pUseSize : m_pUseImage)->setChecked(true);
    // Called directly because setChecked signals just a change: with an image, the size button was
    // unchecked and stays so, and its fields would remain enabled.
    SetMode(useSize);
}

// The fields of the other mode are disabled but keep their text, so switching back loses nothing.
void CSurveyDetailsDlg::SetMode(bool useSize)
{
    m_bUseSize = useSize;
    m_pWidth->setEnabled(useSize);
    m_pHeight->setEnabled(useSize);
    m_pImagePath->setEnabled(!useSize);
    m_pBrowse->setEnabled(!useSize);
}

void CSurveyDetailsDlg::OnBrowse()
{
    QStringList patterns;
    for (const QString& extension : PlanFileExtensions()) {
        // Each extension becomes a pattern, and they share one filter: bmp and png would give
        // "Floor plans (*.bmp *.png)".
        patterns << QStringLiteral("*.") + extension;
    }
    const FileDialogRequest request{false,
                                    m_pImagePath->text(),
                                    {QStringLiteral("Floor plans (%1)").arg(patterns.join(u' ')),
                                     QStringLiteral("Bitmap files (*.bmp)"),
                                     QStringLiteral("All files (*)")},
                                    QStringLiteral("bmp")};
    const QString chosen = m_prompts.ChooseFile(this, request);
    // An empty answer means no file was chosen, and the path in the field stays.
    if (!chosen.isEmpty()) {
        // Stored in absolute form, so the path doesn't depend on the working directory.
        m_pImagePath->setText(QFileInfo(chosen).absoluteFilePath());
    }
}

// A refused text brings a warning that names the field, which then gets the focus with its text
// selected, so typing replaces it. The caller gets nothing back and must stop there.
std::optional<unsigned> CSurveyDetailsDlg::ExchangeDimension(QLineEdit& edit, const QString& name)
{
    const std::optional<unsigned> value = ParsePlanDimension(edit.text());
    if (!value) {
        m_prompts.Ask(this, QMessageBox::Warning,
                      tr("Enter a whole number from 1 to 9999 for the %1.").arg(name),
                      QMessageBox::Ok);
        edit.setFocus();
        edit.selectAll();
    }
    return value;
}

// Both dimensions are checked before any of the dialog's data is written, so a refused OK leaves
// title, sizes, path and facts as they were. A bad width returns at once, so one attempt shows at
// most one warning.
bool CSurveyDetailsDlg::TryAccept()
{
    const std::optional<unsigned> width = ExchangeDimension(*m_pWidth, tr("width"));
    if (!width) {
        return false;
    }
    const std::optional<unsigned> height = ExchangeDimension(*m_pHeight, tr("height"));
    if (!height) {
        return false;
    }
    m_strTitle = m_pTitle->text();
    m_nWidth = *width;
    m_nHeight = *height;
    m_strImagePath = m_pImagePath->text();
    m_bUseSize = m_pUseSize->isChecked();
    for (std::size_t i = 0; i < m_siteFactEdits.size(); ++i) {
        m_strSiteFacts[i] = m_siteFactEdits[i]->text();
    }
    return true;
}

void CSurveyDetailsDlg::accept()
{
    // When the input is refused, the base class isn't called and the dialog stays open.
    if (TryAccept()) {
        QDialog::accept();
    }
}

// In size mode the result is empty even if a path was typed, which m_strImagePath still holds.
QString CSurveyDetailsDlg::OverlayPath() const
{
    return m_bUseSize ? QString() : m_strImagePath;
}
