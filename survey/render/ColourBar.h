#pragma once

#include <cstdint>

#include <QString>

#include "survey/mesh/ColourScale.h"

class QPainter;
class QRect;

// The values a colour bar runs over and what they measure.
struct ColourBarSpan {
    std::int32_t from = 0;
    std::int32_t to = 0;
    QString caption;
};

// The gauge's range of the scale's measure, widened to hold both thresholds; nothing to show
// (from == to) in the modes without values.
ColourBarSpan BarSpan(const ColourScale& scale);
// A value with its unit, as the bar's labels and the report's figures write it.
QString ScaleValueText(const ColourScale& scale, std::int32_t value);
// "150 KB/s": a throughput, or a gauge's end as the settings hold it.
QString KbPerSecond(std::int32_t value);

// The bar's height with its caption and labels, `size` times its screen size.
int ColourBarHeight(double size);
// The caption, the bar coloured exactly as the map colours each value, and the range's ends and
// the thresholds written below it.
void DrawColourBar(QPainter& painter, const QRect& area, const ColourScale& scale, double size);
