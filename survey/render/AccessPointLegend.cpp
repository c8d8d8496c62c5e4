/*
 * Gathers the legend's entries from a survey and paints them with a given QPainter. The place of a
 * BSSID in the list of those met also picks its colour, so the order of that list ties swatch to
 * address. Painting measures the texts before drawing any, because the white box goes down first
 * and must fit the widest one.
 */
#include "survey/render/AccessPointLegend.h"

#include <algorithm>

#include <QFont>
#include <QPainter>

#include "survey/linkfacts/LinkFacts.h"
#include "survey/mesh/ColourScale.h"
#include "survey/render/ScreenUnits.h"
#include "survey/render/SurveyText.h"

namespace {

constexpr int kLegendPixelSize = 12;
constexpr int kPadding = 6;
constexpr int kSwatch = 12;

QString PlacedName(const MacAddress& bssid, const std::list<MapPoint>* accessPoints)
{
    if (accessPoints == nullptr) {
        return {};
    }
    const QString text = QString::fromStdString(MacText(bssid));
    // The first match in list order wins. A match in the location still returns the point's name,
    // which may be empty.
    for (const MapPoint& point : *accessPoints) {
        QString name = FromCp1252(point.m_strName);
        if (name.contains(text, Qt::CaseInsensitive) ||
            FromCp1252(point.m_strLocation).contains(text, Qt::CaseInsensitive)) {
            return name;
        }
    }
    return {};
}

QColor PlaceColour(std::size_t place)
{
    // The colour goes through a vertex, so the swatch comes from the same two conversions that
    // work on vertices.
    TriVertex vertex;
    SetAccessPointColour(vertex, place);
    return ColourOf(vertex);
}

} // namespace

std::vector<AccessPointLegendEntry> AccessPointLegend(const Survey& survey,
                                                      const std::list<MapPoint>* accessPoints)
{
    // Beyond the colours that tell access points apart, the legend lists no more.
    const std::vector<MacAddress> met = AccessPointsMet(survey);
    std::vector<AccessPointLegendEntry> entries;
    for (std::size_t place = 0; place < std::min(met.size(), kAccessPointColours); ++place) {
        entries.push_back({QString::fromStdString(MacText(met[place])),
                           PlacedName(met[place], accessPoints), PlaceColour(place)});
    }
    return entries;
}

QRect DrawAccessPointLegend(const std::vector<AccessPointLegendEntry>& entries, QPainter& painter,
                            QPoint corner, double size)
{
    if (entries.empty()) {
        return {};
    }
    const auto scaled = [size](int pixels) { return ScreenPixels(pixels, size); };
    const int padding = scaled(kPadding);
    const int swatch = scaled(kSwatch);
    painter.save();
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(scaled(kLegendPixelSize));
    painter.setFont(font);
    // The metrics follow the painter's current font, so the font must be set before anything is
    // measured.
    const int line = painter.fontMetrics().height() + scaled(2);
    QStringList texts;
    int width = 0;
    for (const AccessPointLegendEntry& entry : entries) {
        // Both values are filled in at once, so a name that contains "%1" is kept as it is.
        texts << (entry.name.isEmpty() ? entry.bssid
                                       : QStringLiteral("%1  %2").arg(entry.bssid, entry.name));
        width = std::max(width, painter.fontMetrics().horizontalAdvance(texts.back()));
    }
    // Three paddings across: left of the swatch, between swatch and text, and right of the text.
    const QRect box(
        corner + QPoint(padding, padding),
        QSize(width + swatch + 3 * padding, static_cast<int>(entries.size()) * line + 2 * padding));
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(box);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int top = box.top() + padding + static_cast<int>(i) * line;
        // Centres the swatch in its line: a line of 18 and a swatch of 12 leave 3 pixels above it.
        painter.fillRect(QRect(box.left() + padding, top + (line - swatch) / 2, swatch, swatch),
                         entries[i].colour);
        // Text is placed by its baseline, hence the ascent added to the line's top.
        painter.drawText(
            QPoint(box.left() + 2 * padding + swatch, top + painter.fontMetrics().ascent()),
            texts[static_cast<int>(i)]);
    }
    painter.restore();
    return box;
}
