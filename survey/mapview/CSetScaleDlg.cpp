/*
 * Turns the length of a drawn line into a scale, checking the input as it is typed. Each change of
 * the text or the unit runs UpdateResult, which asks Scale() for a value and enables OK when there
 * is one. Scale() works from the controls on each call, so the dialog stores no result of its own.
 */
#include "survey/mapview/CSetScaleDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::optional<double> ParseLength(const QString& text)
{
    QString trimmed = text.trimmed();
    trimmed.replace(u',', u'.');
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // Written as a negation so that NaN is refused too, as it would pass a test for value <= 0.
    if (!ok || !(value > 0)) {
        return std::nullopt;
    }
    return value;
}

CSetScaleDlg::CSetScaleDlg(double linePixels, LengthUnit unit, QWidget* parent)
    : QDialog(parent), m_fLinePixels(linePixels)
{
    setWindowTitle(tr("Set Scale"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(tr("The line drawn on the plan is %1 pixels long.")
                                .arg(QString::number(linePixels, 'f', 0)),
                            this));
    m_pLength = new QLineEdit(this);
    m_pLength->setObjectName(QStringLiteral("Length"));
    m_pUnit = new QComboBox(this);
    m_pUnit->setObjectName(QStringLiteral("Unit"));
    m_pUnit->addItem(tr("metres"), static_cast<int>(LengthUnit::Metres));
    m_pUnit->addItem(tr("feet"), static_cast<int>(LengthUnit::Feet));
    // The index follows the order in which the units were added: metres 0, feet 1.
    m_pUnit->setCurrentIndex(unit == LengthUnit::Feet ? 1 : 0);
    auto* length = new QWidget(this);
    auto* row = new QHBoxLayout(length);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pLength, 1);
    row->addWidget(m_pUnit);
    auto* label = new QLabel(tr("Its real &length:"), this);
    // The row's widget is a container, so the label's mnemonic has to be pointed at the edit field
    // itself.
    label->setBuddy(m_pLength);
    form->addRow(label, length);
    m_pResult = new QLabel(this);
    m_pResult->setObjectName(QStringLiteral("Result"));
    form->addRow(m_pResult);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pLength, &QLineEdit::textChanged, this, &CSetScaleDlg::UpdateResult);
    connect(m_pUnit, &QComboBox::currentIndexChanged, this, &CSetScaleDlg::UpdateResult);
    // Nothing has been typed yet, so no signal has fired; this first call disables OK for the
    // empty field.
    UpdateResult();
}

std::optional<double> CSetScaleDlg::Scale() const
{
    const std::optional<double> length = ParseLength(m_pLength->text());
    if (!length) {
        return std::nullopt;
    }
    // The unit comes from the item's data and so doesn't depend on the translated text.
    return ScaleFromLine(m_fLinePixels, *length,
                         static_cast<LengthUnit>(m_pUnit->currentData().toInt()));
}

// OK is offered only for a length that gives a scale a file can keep.
void CSetScaleDlg::UpdateResult()
{
    const std::optional<double> scale = Scale();
    m_pOk->setEnabled(scale.has_value());
    // Rounding to four significant digits affects the text alone: 12.3456 is shown as 12.35, while
    // Scale() returns it in full.
    m_pResult->setText(scale ? tr("Scale: %1 pixels per metre").arg(QString::number(*scale, 'g', 4))
                             : tr("Type the length of the line, greater than 0."));
}
