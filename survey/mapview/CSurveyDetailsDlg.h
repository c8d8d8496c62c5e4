#pragma once

#include <array>
#include <optional>

#include <QDialog>
#include <QString>

class IViewPrompts;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A floor-plan width or height as typed: a whole number from 1 to 9999, else nothing.
std::optional<unsigned> ParsePlanDimension(const QString& text);

// "Survey Details": the title, either a blank floor plan of a size or an image file, and the
// site facts (site, floor, customer, surveyor, notes).
// Set the fields, call OnInitDialog, run it; after OK the fields hold what was typed.
class CSurveyDetailsDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 140;
    static constexpr int IDC_TITLE = 1000;
    static constexpr int IDC_WIDTH = 1001;
    static constexpr int IDC_HEIGHT = 1002;
    static constexpr int IDC_USE_SIZE = 1017;
    static constexpr int IDC_USE_IMAGE = 1018;
    static constexpr int IDC_IMAGE_PATH = 1019;
    static constexpr int IDC_BROWSE = 1020;

    explicit CSurveyDetailsDlg(IViewPrompts& prompts, QWidget* parent = nullptr);

    // Puts the fields into the controls and picks the mode: image when a path is given.
    void OnInitDialog();
    // The OK button's exchange: false, with the offending edit focused and the user told,
    // while a number is not valid (checked in either mode); the dialog then stays open.
    bool TryAccept();
    void accept() override;
    // The image path in image mode, empty in size mode.
    QString OverlayPath() const;

    QLineEdit& TitleEdit() const { return *m_pTitle; }
    QLineEdit& WidthEdit() const { return *m_pWidth; }
    QLineEdit& HeightEdit() const { return *m_pHeight; }
    QLineEdit& ImagePathEdit() const { return *m_pImagePath; }
    QRadioButton& SizeRadio() const { return *m_pUseSize; }
    QRadioButton& ImageRadio() const { return *m_pUseImage; }
    QPushButton& BrowseButton() const { return *m_pBrowse; }
    // The site fact fields in the order of SiteFactList.
    QLineEdit& SiteFactEdit(std::size_t index) const { return *m_siteFactEdits.at(index); }

    QString m_strTitle;
    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    QString m_strImagePath;
    bool m_bUseSize = true;
    std::array<QString, 5> m_strSiteFacts;

private:
    void BuildLayout();
    QLayout* BuildSiteFacts();
    void SetMode(bool useSize);
    void OnBrowse();
    std::optional<unsigned> ExchangeDimension(QLineEdit& edit, const QString& name);

    IViewPrompts& m_prompts;
    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pWidth = nullptr;
    QLineEdit* m_pHeight = nullptr;
    QLineEdit* m_pImagePath = nullptr;
    QRadioButton* m_pUseSize = nullptr;
    QRadioButton* m_pUseImage = nullptr;
    QPushButton* m_pBrowse = nullptr;
    std::array<QLineEdit*, 5> m_siteFactEdits{};
};
