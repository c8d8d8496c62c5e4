/*
 * Draws a vertical gauge and turns left clicks on it into thresholds. Painting works from the
 * stored figures alone: it derives the rectangles from the current font, size and range, then
 * draws column, scale, marker and readout in turn. A click derives the same rectangles and runs
 * the value-to-pixel mapping backwards, so drawing and clicking agree. New values also go to
 * assistive technology, spaced out by a timer. Only a click emits Changed; thresholds set through
 * the setters do not.
 */
#include "survey/shell/CGauge.h"

#include <algorithm>
#include <cmath>

#include <utility>

#include <QAccessible>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "survey/document/StabilityText.h"
#include "survey/shell/GaugeAccessible.h"

namespace {

const QColor kRed(229, 57, 53);
const QColor kYellow(253, 216, 53);
const QColor kGreen(67, 160, 71);
const QColor kTrough(236, 236, 236);
const QColor kInk(40, 40, 40);
const QString kUnit = QStringLiteral("KB/s");

constexpr double kNotLiveOpacity = 0.35;
constexpr int kMargin = 6;
constexpr int kTick = 5;

// The smallest 1, 2 or 5 times a power of ten that keeps labels `minGap` pixels apart.
std::int64_t LabelStep(double span, int pixels, int minGap)
{
    // The stretch of values that minGap pixels cover. A span of 200 over 180 pixels with a gap of
    // 32 wants about 35.6, so 1, 2, 5, 10 and 20 are passed over and 50 is returned.
    const double wanted = span * minGap / std::max(pixels, 1);
    for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
        for (std::int64_t factor : {1, 2, 5}) {
            if (double(factor * power) >= wanted) {
                return factor * power;
            }
        }
    }
    // Reached when even 5,000,000,000 is too small a step. The result is at least 1, because
    // PaintScale divides by it and adds it in a loop.
    return static_cast<std::int64_t>(std::max(span, 1.0));
}

QFont ScaledFont(const QFont& base, double factor, bool bold)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

CGauge::CGauge(QWidget* parent) : QWidget(parent)
{
    InstallGaugeAccessibility();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Reached by Tab so that a screen reader can read it out; a click sets a threshold instead.
    setFocusPolicy(Qt::TabFocus);
    UpdateToolTip();
    m_announceGap.setSingleShot(true);
    m_announceGap.setInterval(kAnnounceMs);
    // The single-shot timer is already inactive when this runs, so AnnounceValue passes its check
    // and starts the next gap. With nothing pending the timer stays off, and the next change is
    // told at once.
    connect(&m_announceGap, &QTimer::timeout, this, [this] {
        if (std::exchange(m_bAnnouncePending, false))
            AnnounceValue();
    });
}

void CGauge::SetValue(std::int32_t value)
{
    if (value == m_nValue)
        return;
    m_nValue = value;
    update();
    AnnounceValue();
}

// Figures change many times a second; a screen reader that heard each would say nothing else.
void CGauge::AnnounceValue()
{
    // Only a flag is kept during the gap, not the figure; what is sent at its end is whatever
    // m_nValue then holds. If 10, 20 and 30 arrive in quick succession, 10 is told at once, 30
    // when the gap ends and 20 not at all.
    if (m_announceGap.isActive()) {
        m_bAnnouncePending = true;
        return;
    }
    QAccessibleValueChangeEvent changed(this, m_nValue);
    QAccessible::updateAccessibility(&changed);
    Q_EMIT ValueAnnounced(m_nValue);
    m_announceGap.start();
}

// Taken as given, even below the lower threshold: the ends may be set one after the other, and
// PaintColumn orders them when it draws.
void CGauge::SetThresholdMax(std::int32_t value)
{
    m_nThresholdMax = value;
    ScaleChanged();
}

void CGauge::SetThresholdMin(std::int32_t value)
{
    m_nThresholdMin = value;
    ScaleChanged();
}

void CGauge::SetRangeMin(std::int32_t value)
{
    m_nRangeMin = value;
    ScaleChanged();
}

void CGauge::SetRangeMax(std::int32_t value)
{
    m_nRangeMax = value;
    ScaleChanged();
}

void CGauge::ScaleChanged()
{
    update();
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

// Nothing painted depends on the lock, so only the tooltip and cursor are refreshed.
void CGauge::SetInteractionLocked(bool locked)
{
    m_bInteractionLocked = locked;
    UpdateToolTip();
}

void CGauge::SetLeftDefaults(bool leftDefaults)
{
    m_bLeftDefaults = leftDefaults;
    update();
}

void CGauge::SetReadout(Readout readout)
{
    m_readout = readout;
    update();
}

void CGauge::SetLive(bool live)
{
    if (m_bLive == live) {
        return;
    }
    m_bLive = live;
    update();
    // The value is the same but the readout switches between the figure and "--", so it is
    // announced again, subject to the same gap.
    AnnounceValue();
}

QString CGauge::ReadoutText() const
{
    if (!m_bLive) {
        return QStringLiteral("--");
    }
    return m_readout == Readout::Spread ? QString::fromStdString(StabilityFigure(m_nValue))
                                        : QString::number(m_nValue);
}

QSize CGauge::sizeHint() const
{
    return {120, 260};
}

QSize CGauge::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("-0000")) + 48, fm.height() * 11};
}

void CGauge::UpdateToolTip()
{
    setToolTip(m_bInteractionLocked
                   ? QString()
                   : tr("Click the left side to set the lower end of the colour range,\n"
                        "the right side to set the upper end."));
    setCursor(m_bInteractionLocked ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Shared by paintEvent and mousePressEvent, so a click is measured against the column as drawn.
// Nothing is cached: a new font, size or range takes effect at the next call.
CGauge::Layout CGauge::ComputeLayout() const
{
    const QFontMetrics fm(font());
    const QFontMetrics valueFm(ScaledFont(font(), 1.5, true));
    const int readoutHeight = valueFm.height() + fm.height() + 2;
    // Room for at least three digits keeps the column from shifting between short ranges.
    const int labelWidth =
        std::max({fm.horizontalAdvance(QString::number(m_nRangeMin)),
                  fm.horizontalAdvance(QString::number(m_nRangeMax)), fm.horizontalAdvance("000")});
    const int columnWidth = std::clamp(width() / 5, 14, 26);
    const int groupWidth = labelWidth + kTick + 3 + columnWidth + kTick + 3;
    const int left = std::max(kMargin, (width() - groupWidth) / 2);
    // Half a text line is left free above the column, and below it too, because the labels are
    // centred on their ticks and would otherwise be cut off or run into the readout.
    const int top = kMargin + fm.height() / 2;
    const int bottom = height() - kMargin - readoutHeight - fm.height() / 2;

    Layout layout;
    // A widget too short for its readout would give a zero or negative height, and YToValue
    // divides by the column's height.
    layout.labels = QRect(left, top, labelWidth, std::max(bottom - top, 1));
    layout.column = QRect(left + labelWidth + kTick + 3, top, columnWidth, layout.labels.height());
    layout.readout = QRect(0, height() - kMargin - readoutHeight, width(), readoutHeight);
    return layout;
}

// Spans are worked out in double: a 32-bit range's ends can lie further apart than an int holds.
int CGauge::ValueToY(const QRect& column, double value) const
{
    // The floor of 1 avoids dividing by zero when the range is empty and keeps the span positive
    // when its ends are reversed.
    const double span = std::max(double(m_nRangeMax) - m_nRangeMin, 1.0);
    const double share = std::clamp((value - m_nRangeMin) / span, 0.0, 1.0);
    // Pixels grow downwards, so the share is taken off the bottom. With a range of 0 to 200 and a
    // column 200 high whose bottom is 205, the value 150 has share 0.75 and lands at 55.
    return column.bottom() - static_cast<int>(std::lround(share * column.height()));
}

std::int32_t CGauge::YToValue(const QRect& column, int y) const
{
    // Clicks above or below the column count as its ends. The clamped share also keeps the result
    // between the two range ends, so the cast back to 32 bits cannot overflow.
    const double share =
        std::clamp((column.bottom() - y) / static_cast<double>(column.height()), 0.0, 1.0);
    const double span = double(m_nRangeMax) - m_nRangeMin;
    return static_cast<std::int32_t>(std::llround(m_nRangeMin + share * span));
}

void CGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout layout = ComputeLayout();
    if (!m_bLive) {
        // Set before any drawing, so it fades everything painted below, the focus frame included.
        painter.setOpacity(kNotLiveOpacity);
    }
    PaintColumn(painter, layout.column);
    PaintScale(painter, layout);
    PaintMarker(painter, layout.column);
    PaintReadout(painter, layout.readout);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CGauge::PaintColumn(QPainter& painter, const QRect& column) const
{
    // The setters accept the thresholds in either order; the rectangles below need yHigh at or
    // above yLow on screen.
    const int low = std::min(m_nThresholdMin, m_nThresholdMax);
    const int high = std::max(m_nThresholdMin, m_nThresholdMax);
    const int yLow = ValueToY(column, low);
    const int yHigh = ValueToY(column, high);

    // The opaque trough goes first because the red and green over it are translucent. The band
    // comes last and covers the pixel rows it shares with them.
    painter.fillRect(column, kTrough);
    QColor below = kRed;
    below.setAlpha(70);
    QColor above = kGreen;
    above.setAlpha(70);
    painter.fillRect(QRect(QPoint(column.left(), yLow), column.bottomRight()), below);
    painter.fillRect(QRect(column.topLeft(), QPoint(column.right(), yHigh)), above);

    QLinearGradient band(0, yLow, 0, yHigh);
    band.setColorAt(0.0, kRed);
    band.setColorAt(0.5, kYellow);
    band.setColorAt(1.0, kGreen);
    painter.fillRect(QRect(QPoint(column.left(), yHigh), QPoint(column.right(), yLow)), band);

    painter.setPen(QPen(kInk.lighter(200), 1));
    painter.setBrush(Qt::NoBrush);
    // Moving the edges in by half a pixel puts the one-pixel pen on pixel centres, so antialiasing
    // does not smear it over two rows.
    painter.drawRect(QRectF(column).adjusted(0.5, 0.5, -0.5, -0.5));

    // Small handles show which side sets which end of the range.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    const int r = 4;
    painter.drawPolygon(
        QPolygon({QPoint(column.left() - 1, yLow), QPoint(column.left() - 1 - r, yLow - r),
                  QPoint(column.left() - 1 - r, yLow + r)}));
    painter.drawPolygon(
        QPolygon({QPoint(column.right() + 1, yHigh), QPoint(column.right() + 1 + r, yHigh - r),
                  QPoint(column.right() + 1 + r, yHigh + r)}));
}

void CGauge::PaintScale(QPainter& painter, const Layout& layout) const
{
    const QFontMetrics fm(font());
    const double span = std::max(double(m_nRangeMax) - m_nRangeMin, 1.0);
    const std::int64_t step = LabelStep(span, layout.column.height(), fm.height() * 2);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setFont(font());

    // The first multiple of the step at or above the minimum, so labels fall on round figures:
    // with a step of 50, a minimum of 30 starts at 50 and one of -130 at -100.
    const auto first =
        static_cast<std::int64_t>(std::ceil(m_nRangeMin / static_cast<double>(step))) * step;
    // Counting in 64 bits lets the last addition pass the largest 32-bit value without wrapping. A
    // minimum above the maximum draws no labels.
    for (std::int64_t value = first; value <= m_nRangeMax; value += step) {
        const int y = ValueToY(layout.column, static_cast<double>(value));
        const int tickRight = layout.column.left() - 2;
        painter.drawLine(tickRight - kTick, y, tickRight, y);
        const QRect text(layout.labels.left() - 4, y - fm.height() / 2, layout.labels.width(),
                         fm.height());
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
}

// The bow-tie: two triangles meeting at the column's centre, at the current value.
void CGauge::PaintMarker(QPainter& painter, const QRect& column) const
{
    // A range typed with its minimum above its maximum is accepted, so order the ends first.
    const std::int32_t low = std::min(m_nRangeMin, m_nRangeMax);
    const std::int32_t high = std::max(m_nRangeMin, m_nRangeMax);
    // std::clamp is undefined when its lower bound exceeds the upper. A value outside the range
    // pins the marker to the column's end while a live readout still gives the true figure: 350 on
    // a 0 to 200 scale sits at the top.
    const int y = ValueToY(column, std::clamp(m_nValue, low, high));
    const int half = column.width() / 2 + 3;
    const int cx = column.center().x();
    const int h = std::max(column.width() / 3, 4);
    QPainterPath tie;
    tie.moveTo(cx - half, y - h);
    tie.lineTo(cx, y);
    tie.lineTo(cx - half, y + h);
    tie.closeSubpath();
    tie.moveTo(cx + half, y - h);
    tie.lineTo(cx, y);
    tie.lineTo(cx + half, y + h);
    tie.closeSubpath();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(kInk);
    painter.drawPath(tie);
    painter.setPen(QPen(kInk, 2));
    painter.drawLine(cx - half, y, cx + half, y);
}

void CGauge::PaintReadout(QPainter& painter, const QRect& readout) const
{
    // Must match the font ComputeLayout measures with, or the figure and the unit below it no
    // longer fit the rectangle.
    const QFont valueFont = ScaledFont(font(), 1.5, true);
    const QFontMetrics valueFm(valueFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(valueFont);
    painter.drawText(QRect(readout.left(), readout.top(), readout.width(), valueFm.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, ReadoutText());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(readout.left(), readout.top() + valueFm.height(), readout.width(),
                           readout.height() - valueFm.height()),
                     Qt::AlignHCenter | Qt::AlignTop, kUnit);
}

void CGauge::mousePressEvent(QMouseEvent* event)
{
    // The base class ignores the press, which lets it travel on to the parent widget.
    if (event->button() != Qt::LeftButton || m_bInteractionLocked) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QRect column = ComputeLayout().column;
    const std::int32_t value = YToValue(column, event->position().toPoint().y());
    const std::int32_t oldMin = m_nThresholdMin;
    const std::int32_t oldMax = m_nThresholdMax;
    // The range never turns inside out: each end stops at the other.
    if (event->position().x() < width() / 2.0) {
        // Only the height decides the value, and the side is judged over the whole widget, so a
        // click need not hit the column. With thresholds 115 and 150, a left click at 180 sets the
        // lower one to 150, and a right click at 90 sets the upper one to 115.
        m_nThresholdMin = std::min(value, m_nThresholdMax);
    } else {
        m_nThresholdMax = std::max(value, m_nThresholdMin);
    }
    // A click that leaves both thresholds as they were stays silent, so listeners hear only of
    // real moves.
    if (m_nThresholdMin != oldMin || m_nThresholdMax != oldMax) {
        update();
        Q_EMIT Changed();
    }
}
