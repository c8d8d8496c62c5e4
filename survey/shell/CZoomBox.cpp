/*
 * Offers zoom steps and a field for a typed percentage, and reports the user's choice by signal
 * without changing the zoom itself. The owner answers through ShowZoom, which writes the zoom in
 * effect into the field. Each list item carries its percentage as data, and "Fit" carries
 * kFitItem.
 */
#include "survey/shell/CZoomBox.h"

#include <cmath>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalBlocker>

#include "survey/mapview/core/MapZoom.h"

namespace {

// Negative, so it cannot be taken for a percentage.
constexpr int kFitItem = -1;

QString PercentText(int percent)
{
    return QStringLiteral("%1 %").arg(percent);
}

} // namespace

CZoomBox::CZoomBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ZoomBox"));
    setEditable(true);
    // Typed text is not added to the list, which keeps its fixed steps.
    setInsertPolicy(QComboBox::NoInsert);
    // Room for "Fit (100 %)".
    setMinimumContentsLength(11);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setToolTip(tr("Zoom: Ctrl and the mouse wheel, Ctrl and + or -"));
    setAccessibleName(tr("Zoom"));
    lineEdit()->setAccessibleName(tr("Zoom"));
    view()->setAccessibleName(tr("Zoom steps"));
    for (const int step : kZoomSteps) {
        addItem(PercentText(step), step);
    }
    addItem(tr("Fit"), kFitItem);
    connect(this, &QComboBox::activated, this, &CZoomBox::OnActivated);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &CZoomBox::OnEdited);
    ShowZoom(1.0, false);
}

void CZoomBox::ShowZoom(double zoom, bool fitted)
{
    const QSignalBlocker blocker(this);
    // Rounded to the nearest percent: 0.666 shows as 67 %, where a bare cast would give 66.
    const auto percent = static_cast<int>(std::lround(zoom * 100));
    setEditText(fitted ? tr("Fit (%1)").arg(PercentText(percent)) : PercentText(percent));
}

void CZoomBox::OnActivated(int index)
{
    const int percent = itemData(index).toInt();
    if (percent == kFitItem) {
        Q_EMIT FitChosen();
    } else {
        Q_EMIT ZoomChosen(percent);
    }
}

// "150", "150 %" and "150%" all mean 150 %; anything else leaves the zoom as it was.
void CZoomBox::OnEdited()
{
    QString text = currentText();
    text.remove(u'%');
    bool number = false;
    const int percent = text.trimmed().toInt(&number);
    if (number && percent > 0) {
        Q_EMIT ZoomChosen(percent);
    }
}
