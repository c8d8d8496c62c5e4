#pragma once

#include <QComboBox>

// The status bar's zoom: shows the map's zoom, offers the steps from 10 % to 800 %, "Fit" and
// "100 %", and takes a typed percentage.
class CZoomBox final : public QComboBox {
    Q_OBJECT

public:
    explicit CZoomBox(QWidget* parent = nullptr);

public Q_SLOTS:
    // Shows the zoom without announcing it.
    void ShowZoom(double zoom, bool fitted);

Q_SIGNALS:
    void ZoomChosen(int percent);
    void FitChosen();

private:
    void OnActivated(int index);
    void OnEdited();
};
