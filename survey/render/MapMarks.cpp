/*
 * Turns survey points into marks: an icon, its corner and label lines, in map coordinates and not
 * yet scaled. SampleMarks runs the survey's points through SampleMark, which takes its texts from
 * NumberedName, ValueText and LoggedText; AccessPointMarks builds its marks with a fixed pair of
 * lines. The selected point is found by address, so the selection must point into the very list
 * passed in.
 */
#include "survey/render/MapMarks.h"

#include <QDateTime>
#include <QLocale>

#include "survey/document/StabilityText.h"
#include "survey/document/SurveyWalks.h"
#include "survey/linkfacts/LinkFacts.h"
#include "survey/render/CanvasBound.h"
#include "survey/render/SurveyText.h"

namespace {

// Offset from the point to the icon's top-left corner: a sample at (100, 50) gets its icon at (96,
// 32).
constexpr QPoint kSampleIconOffset(-4, -18);
constexpr QPoint kAccessPointIconOffset(-12, -12);
constexpr int kSampleTextX = 8;
constexpr int kAccessPointTextX = 20;
constexpr int kLineHeight = 12;

QPoint Anchor(const MapPoint& point)
{
    return {DrawnCoordinate(point.m_x), DrawnCoordinate(point.m_y)};
}

MapMark SampleMark(const MapPoint& point, int number, const SampleLabelOptions& options,
                   bool walkTurn)
{
    const int x = Anchor(point).x();
    const int y = Anchor(point).y();
    MapMark mark;
    mark.icon = &point == options.selection ? PointIcon::SampleSelected : PointIcon::Sample;
    mark.anchor = QPoint(x, y);
    mark.iconAt = QPoint(x, y) + kSampleIconOffset;
    // Selection wins over the walk: a selected walk point keeps the pin and its labels, while an
    // unselected one becomes a dot and has texts only at a walk turn.
    if (&point != options.selection && !WalkOf(point).empty()) {
        mark.icon = PointIcon::WalkSample;
        if (!walkTurn) {
            return mark;
        }
    }
    const QString name = FromCp1252(point.m_strName);
    mark.texts.push_back(
        {{x + kSampleTextX, y - kLineHeight}, options.numbers ? NumberedName(number, name) : name});
    if (const QString value = ValueText(point, options.displayMode); !value.isEmpty()) {
        mark.texts.push_back({{x + kSampleTextX, y}, value});
    }
    // Where the next optional line goes: the time stands at y + 24 below a location, but moves up
    // to y + 12 without one.
    int line = y + kLineHeight;
    if (options.showLocation && !point.m_strLocation.empty()) {
        mark.texts.push_back({{x + kSampleTextX, line}, FromCp1252(point.m_strLocation)});
        line = y + 2 * kLineHeight;
    }
    if (options.showDateTime) {
        mark.texts.push_back({{x + kSampleTextX, line}, LoggedText(point.m_tLogged)});
    }
    return mark;
}

} // namespace

int RecordingNumber(const Survey& survey, std::size_t index)
{
    // The index must be below the list's size: with 5 points, index 0 gives 5 and index 4 gives 1.
    return static_cast<int>(survey.m_points.size() - index);
}

QString NumberedName(int number, const QString& name)
{
    // Number and name go in with a single call, so a name holding %1 or %2 is left as it is.
    return name.isEmpty() ? QStringLiteral("%1.").arg(number)
                          : QStringLiteral("%1. %2").arg(QString::number(number), name);
}

QString LoggedText(std::int32_t logged)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(logged).toLocalTime();
    return QLocale::system().toString(local, QLocale::ShortFormat);
}

QString ValueText(const MapPoint& sample, int displayMode)
{
    switch (displayMode) {
    case 1:
        return QString::asprintf("%i KB/s", sample.m_nThroughput);
    case 2:
        return QString::fromStdString(StabilityText(sample.m_nStability));
    case 3:
        // Widened before subtracting so that extreme values cannot overflow an int; 40 less 55
        // reads -15c/s.
        return QString::asprintf("%lldc/s", static_cast<long long>(sample.m_nThroughput) -
                                                sample.m_nStability);
    case 4:
        return sample.m_link && sample.m_link->m_nSignalDbm
                   ? QString::fromStdString(SignalText(*sample.m_link->m_nSignalDbm))
                   : QStringLiteral("no signal");
    case 5:
        return sample.m_link && sample.m_link->m_bssid
                   ? QString::fromStdString(MacText(*sample.m_link->m_bssid))
                   : QStringLiteral("no access point");
    default:
        return {};
    }
}

std::vector<MapMark> SampleMarks(const Survey& survey, const SampleLabelOptions& options)
{
    const auto walkTurns = WalkTurns(survey);
    std::vector<MapMark> marks;
    marks.reserve(survey.m_points.size());
    std::size_t index = 0;
    // Taken by reference, since the walk turns and the selection are matched by address and a copy
    // would match neither.
    for (const MapPoint& point : survey.m_points) {
        marks.push_back(SampleMark(point, RecordingNumber(survey, index++), options,
                                   walkTurns.contains(&point)));
    }
    return marks;
}

std::vector<MapMark> AccessPointMarks(const std::list<MapPoint>& accessPoints,
                                      const MapPoint* selection, bool asM412)
{
    std::vector<MapMark> marks;
    marks.reserve(accessPoints.size());
    for (const MapPoint& point : accessPoints) {
        const bool selected = &point == selection;
        MapMark mark;
        if (asM412) {
            mark.icon = selected ? PointIcon::AccessPointM412Selected : PointIcon::AccessPointM412;
        } else {
            mark.icon = selected ? PointIcon::AccessPointSelected : PointIcon::AccessPoint;
        }
        const QPoint at = Anchor(point);
        mark.anchor = at;
        mark.iconAt = at + kAccessPointIconOffset;
        // Both lines are added even when their text is empty, so an access point's label is two
        // lines high in any case.
        mark.texts.push_back(
            {at + QPoint(kAccessPointTextX, -kLineHeight), FromCp1252(point.m_strName)});
        mark.texts.push_back(
            {at + QPoint(kAccessPointTextX, 0), QString::fromStdString(AddressText(point))});
        marks.push_back(std::move(mark));
    }
    return marks;
}
