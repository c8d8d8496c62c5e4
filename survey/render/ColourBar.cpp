/*
 * Draws a legend for the colour scale: a caption line, a strip of colours and a line of value
 * labels below it. BarSpan decides the range and caption from the scale's mode, DrawColourBar maps
 * columns to values and back over that range, and ScaleValueText words the labels. ColourBarHeight
 * adds up the same three parts, so a change to the layout must be made in both places.
 */
#include "survey/render/ColourBar.h"

#include <algorithm>
#include <array>

#include <QFont>
#include <QPainter>

#include "survey/document/StabilityText.h"
#include "survey/linkfacts/LinkFacts.h"
#include "survey/render/ScreenUnits.h"

namespace {

constexpr int kTextPixels = 12;
constexpr int kBarPixels = 14;

QColor LevelColour(const ColourScale& scale, std::int32_t value)
{
    // The value passes through a vertex, taking on the same vertex colour format as the mesh
    // before it is read back.
    TriVertex vertex;
    SetVertexColour(vertex, ColourLevel(scale, value));
    return ColourOf(vertex);
}

} // namespace

ColourBarSpan BarSpan(const ColourScale& scale)
{
    ColourBarSpan span;
    switch (scale.nMode) {
    case ColourMode::Throughput:
        span = {scale.nThroughputMin, scale.nThroughputMax, QStringLiteral("Throughput, KB/s")};
        break;
    case ColourMode::Stability:
        span = {
            scale.nStabilityMin, scale.nStabilityMax,
            QStringLiteral("Stability: spread of the throughput, \u00b1 KB/s (0 is steadiest)")};
        break;
    case ColourMode::Both:
        span = {0, 200,
                QStringLiteral("Both: throughput and stability, each as a share of its gauge "
                               "range, added (0 to 200)")};
        break;
    case ColourMode::Signal:
        // The upper end is at least one above the lower, so the range has a width even when the
        // high threshold lies at or below the gauge's minimum.
        span = {scale.nSignalMin, std::max(scale.nHigh, scale.nSignalMin + 1),
                QStringLiteral("Signal, dBm")};
        break;
    case ColourMode::None:
    case ColourMode::AccessPoint:
        return {};
    }
    // A gauge of 0 to 100 with thresholds 50 and 150 becomes 0 to 150. Each line also takes in the
    // opposite end, so from never exceeds to.
    span.from = std::min({span.from, scale.nLow, span.to});
    span.to = std::max({span.to, scale.nHigh, span.from});
    return span;
}

QString ScaleValueText(const ColourScale& scale, std::int32_t value)
{
    switch (scale.nMode) {
    case ColourMode::Throughput:
        return KbPerSecond(value);
    case ColourMode::Stability:
        return QString::fromStdString(StabilityText(value));
    case ColourMode::Signal:
        return QString::fromStdString(SignalText(value));
    default:
        return QString::number(value);
    }
}

QString KbPerSecond(std::int32_t value)
{
    return QStringLiteral("%1 KB/s").arg(value);
}

int ColourBarHeight(double size)
{
    // At size 1 this is 14 + 2 * 16 = 46 pixels before ScreenPixels.
    return ScreenPixels(kBarPixels + 2 * (kTextPixels + 4), size);
}

void DrawColourBar(QPainter& painter, const QRect& area, const ColourScale& scale, double size)
{
    const ColourBarSpan span = BarSpan(scale);
    // A range or bar without width would lead to a division by zero in the column and label
    // arithmetic below.
    if (span.from == span.to || area.width() < 2) {
        return;
    }
    painter.save();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(ScreenPixels(kTextPixels, size));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int line = ScreenPixels(kTextPixels + 4, size);
    painter.drawText(QRect(area.left(), area.top(), area.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter, span.caption);
    const QRect bar(area.left(), area.top() + line, area.width(), ScreenPixels(kBarPixels, size));
    // Dividing by width - 1 puts the range's ends on the first and last columns: 0 to 200 over 101
    // columns is 2 per column.
    const double perPixel = static_cast<double>(span.to - span.from) / (bar.width() - 1);
    for (int x = 0; x < bar.width(); ++x) {
        const auto value = static_cast<std::int32_t>(span.from + x * perPixel);
        painter.fillRect(QRect(bar.left() + x, bar.top(), 1, bar.height()),
                         LevelColour(scale, value));
    }
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a pen reaches one pixel past the rectangle's width and height, hence
    // the -1.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QRect labels(area.left(), bar.bottom() + 1, area.width(), line);
    const auto at = [&](std::int32_t value) {
        return bar.left() + qRound((value - span.from) / perPixel);
    };
    const std::array ticks = {span.from, scale.nLow, scale.nHigh, span.to};
    int freeFrom = labels.left();
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const QString text = ScaleValueText(scale, ticks[i]);
        const int width = painter.fontMetrics().horizontalAdvance(text);
        const int x = ClampAxis(at(ticks[i]) - width / 2, width, labels.left(), labels.right());
        // Labels that would overlap the one before are left out; the ends always show.
        if (x < freeFrom && i + 1 < ticks.size()) {
            continue;
        }
        painter.drawText(QRect(x, labels.top(), width, line), Qt::AlignCenter, text);
        // Only a drawn label moves this on, so one left out takes no room from the next.
        freeFrom = x + width + ScreenPixels(6, size);
    }
    painter.restore();
}
