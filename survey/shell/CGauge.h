#pragma once

#include <cstdint>

#include <QRect>
#include <QTimer>
#include <QWidget>

// A vertical gauge: a labelled scale, the colour band between the two thresholds, a bow-tie
// marking the current value and a readout in KB/s. Clicking the left half sets the lower
// threshold, the right half the upper one, unless interaction is locked. The value holds a full
// 32-bit figure so that fast links do not wrap into negative throughput.
class CGauge final : public QWidget {
    Q_OBJECT

public:
    // A screen reader hears of a new value at most this often; the last one always comes.
    static constexpr int kAnnounceMs = 1000;

    // How the readout writes the value: as it is, or as the spread it is the negation of.
    enum class Readout { Value, Spread };

    explicit CGauge(QWidget* parent = nullptr);

    std::int32_t GetValue() const { return m_nValue; }
    void SetValue(std::int32_t value);
    std::int32_t GetThresholdMax() const { return m_nThresholdMax; }
    void SetThresholdMax(std::int32_t value);
    std::int32_t GetThresholdMin() const { return m_nThresholdMin; }
    void SetThresholdMin(std::int32_t value);
    std::int32_t GetRangeMin() const { return m_nRangeMin; }
    void SetRangeMin(std::int32_t value);
    std::int32_t GetRangeMax() const { return m_nRangeMax; }
    void SetRangeMax(std::int32_t value);
    bool GetInteractionLocked() const { return m_bInteractionLocked; }
    void SetInteractionLocked(bool locked);
    bool GetLeftDefaults() const { return m_bLeftDefaults; }
    void SetLeftDefaults(bool leftDefaults);
    void SetReadout(Readout readout);
    // A gauge that is not live is greyed and reads "--": its value is no longer measured.
    bool IsLive() const { return m_bLive; }
    void SetLive(bool live);
    // The readout's figure, without the unit.
    QString ReadoutText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user moved a threshold; read them back with GetThresholdMin/Max.
    void Changed();
    // Assistive technology was told of this value.
    void ValueAnnounced(std::int32_t value);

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
    int ValueToY(const QRect& column, double value) const;
    std::int32_t YToValue(const QRect& column, int y) const;
    void PaintColumn(QPainter& painter, const QRect& column) const;
    void PaintScale(QPainter& painter, const Layout& layout) const;
    void PaintMarker(QPainter& painter, const QRect& column) const;
    void PaintReadout(QPainter& painter, const QRect& readout) const;
    void UpdateToolTip();
    void ScaleChanged();
    void AnnounceValue();

    std::int32_t m_nValue = 0;
    std::int32_t m_nThresholdMax = 150;
    std::int32_t m_nThresholdMin = 115;
    std::int32_t m_nRangeMin = 0;
    std::int32_t m_nRangeMax = 200;
    bool m_bInteractionLocked = false;
    bool m_bLeftDefaults = false;
    bool m_bLive = true;
    Readout m_readout = Readout::Value;
    QTimer m_announceGap;
    bool m_bAnnouncePending = false;
};
