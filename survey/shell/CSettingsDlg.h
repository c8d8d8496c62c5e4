#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <QDialog>

#include "survey/settings/MeasureSettings.h"

class AppSettings;
class ISettingsStore;
class IViewPrompts;
class QCheckBox;
class QDoubleSpinBox;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// A measure value as typed: a whole 32-bit number, surrounding blanks allowed; else nothing.
std::optional<std::int32_t> ParseSettingsNumber(const QString& text);

// "Settings": a category list choosing the General page or one measure's page. The General
// page writes the frame's flags (and "Tip"/"StartUp") in place each time it is committed; the
// measure pages edit copies, which the caller takes back after OK with FindMeasure. Add the
// measures, call OnInitDialog, run it.
class CSettingsDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 167;
    static constexpr int IDC_LIST = 1066;
    static constexpr int IDC_SHOW_TIPS = 1067;
    static constexpr int IDC_SHOW_WIZARD = 1068;
    static constexpr int IDC_SHOW_LOCATION = 1069;
    static constexpr int IDC_SHOW_DATE_TIME = 1070;
    static constexpr int IDC_RANGE_MIN = 1072;
    static constexpr int IDC_RANGE_MAX = 1073;
    static constexpr int IDC_ALLOW_INTERACT = 1074;
    static constexpr int IDC_THRESHOLD_MIN = 1075;
    static constexpr int IDC_THRESHOLD_MAX = 1076;
    static constexpr int IDC_RESET_DEFAULTS = 1083;
    static constexpr int IDC_WALK_INTERVAL = 1098;

    CSettingsDlg(AppSettings& settings, ISettingsStore& store, IViewPrompts& prompts,
                 QWidget* parent = nullptr);

    void AddMeasure(const MeasureSettings& record);
    bool FindMeasure(std::string_view name, MeasureSettings& record) const;

    void OnInitDialog();
    void accept() override;

    QListWidget& List() const { return *m_list; }
    QCheckBox& ShowTipsCheck() const { return *m_pShowTips; }
    QCheckBox& ShowWizardCheck() const { return *m_pShowWizard; }
    QCheckBox& ShowLocationCheck() const { return *m_pShowLocation; }
    QCheckBox& ShowDateTimeCheck() const { return *m_pShowDateTime; }
    QDoubleSpinBox& WalkIntervalBox() const { return *m_pWalkInterval; }
    QLineEdit& RangeMinEdit() const { return *m_pRangeMin; }
    QLineEdit& RangeMaxEdit() const { return *m_pRangeMax; }
    QLineEdit& ThresholdMinEdit() const { return *m_pThresholdMin; }
    QLineEdit& ThresholdMaxEdit() const { return *m_pThresholdMax; }
    QCheckBox& AllowInteractCheck() const { return *m_pAllowInteract; }
    QPushButton& ResetDefaultsButton() const { return *m_pResetDefaults; }
    bool IsMeasurePageShown() const;

private:
    void BuildLayout();
    QWidget* BuildGeneralPage();
    QLayout* BuildWalkIntervalRow(QWidget* page);
    QWidget* BuildMeasurePage();
    void OnSelChange(int row);
    void OnResetDefaults();
    // False while the page holds a value that is not a number; the page then stays.
    bool CommitPage();
    void CommitGeneralPage();
    bool CommitMeasurePage(MeasureSettings& record);
    void ShowGeneralPage();
    void ShowMeasurePage(const MeasureSettings& record);
    MeasureSettings* RecordAt(int row);

    AppSettings& m_settings;
    ISettingsStore& m_store;
    IViewPrompts& m_prompts;
    std::vector<MeasureSettings> m_measures;
    int m_nCurSel = -1;

    QListWidget* m_list = nullptr;
    QStackedWidget* m_pPages = nullptr;
    QCheckBox* m_pShowTips = nullptr;
    QCheckBox* m_pShowWizard = nullptr;
    QCheckBox* m_pShowLocation = nullptr;
    QCheckBox* m_pShowDateTime = nullptr;
    QDoubleSpinBox* m_pWalkInterval = nullptr;
    QLineEdit* m_pRangeMin = nullptr;
    QLineEdit* m_pRangeMax = nullptr;
    QLineEdit* m_pThresholdMin = nullptr;
    QLineEdit* m_pThresholdMax = nullptr;
    QCheckBox* m_pAllowInteract = nullptr;
    QPushButton* m_pResetDefaults = nullptr;
};
