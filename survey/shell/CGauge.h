#pragma once

#include <cstdint>

#include <QRect>
#include <QWidget>

#include "survey/mapview/IGauge.h"

// A vertical gauge: a labelled scale, the colour band between the two thresholds, a bow-tie
// marking the current value and a readout in KB/s. Clicking the left half sets the lower
// threshold, the right half the upper one, unless interaction is locked.
class CGauge final : public QWidget, public IGauge {
    Q_OBJECT

public:
    explicit CGauge(QWidget* parent = nullptr);

    std::int32_t GetValue() const override { return m_nValue; }
    void SetValue(std::int32_t value) override;
    std::int16_t GetThresholdMax() const override { return m_nThresholdMax; }
    void SetThresholdMax(std::int16_t value) override;
    std::int16_t GetThresholdMin() const override { return m_nThresholdMin; }
    void SetThresholdMin(std::int16_t value) override;
    std::int16_t GetRangeMin() const override { return m_nRangeMin; }
    void SetRangeMin(std::int16_t value) override;
    std::int16_t GetRangeMax() const override { return m_nRangeMax; }
    void SetRangeMax(std::int16_t value) override;
    bool GetInteractionLocked() const { return m_bInteractionLocked; }
    void SetInteractionLocked(bool locked) override;
    bool GetLeftDefaults() const { return m_bLeftDefaults; }
    void SetLeftDefaults(bool leftDefaults) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user moved a threshold; read them back with GetThresholdMin/Max.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QRect column;
        QRect labels;
        QRect readout;
    };

    Layout ComputeLayout() const;
    int ValueToY(const QRect& column, int value) const;
    int YToValue(const QRect& column, int y) const;
    void PaintColumn(QPainter& painter, const QRect& column) const;
    void PaintScale(QPainter& painter, const Layout& layout) const;
    void PaintMarker(QPainter& painter, const QRect& column) const;
    void PaintReadout(QPainter& painter, const QRect& readout) const;
    void UpdateToolTip();

    std::int32_t m_nValue = 0;
    std::int16_t m_nThresholdMax = 150;
    std::int16_t m_nThresholdMin = 115;
    std::int16_t m_nRangeMin = 0;
    std::int16_t m_nRangeMax = 200;
    bool m_bInteractionLocked = false;
    bool m_bLeftDefaults = false;
};
