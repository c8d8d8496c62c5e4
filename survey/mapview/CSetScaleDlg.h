#pragma once

#include <optional>

#include <QDialog>

#include "survey/document/PlanScale.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The length typed in the Set Scale dialog, in either decimal notation ("12.5" or "12,5");
// nothing unless it is a positive number.
std::optional<double> ParseLength(const QString& text);

// "Set Scale": how long the line drawn on the plan is on the ground. After OK, Scale() holds the
// pixels per metre it gives.
class CSetScaleDlg final : public QDialog {
    Q_OBJECT

public:
    CSetScaleDlg(double linePixels, LengthUnit unit, QWidget* parent = nullptr);

    std::optional<double> Scale() const;
    QLineEdit& LengthEdit() const { return *m_pLength; }
    QComboBox& UnitCombo() const { return *m_pUnit; }

private:
    void UpdateResult();

    double m_fLinePixels;
    QLineEdit* m_pLength = nullptr;
    QComboBox* m_pUnit = nullptr;
    QLabel* m_pResult = nullptr;
    QWidget* m_pOk = nullptr;
};
