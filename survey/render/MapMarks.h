#pragma once

#include <list>
#include <vector>

#include <QPoint>
#include <QString>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"

enum class PointIcon {
    AccessPoint,
    AccessPointSelected,
    AccessPointM412,
    AccessPointM412Selected,
    Sample,
    SampleSelected,
    // A point of a walk: a dot where the sample's pin would stand.
    WalkSample,
};

// One line of label text with its top-left corner in map coordinates.
struct MapText {
    QPoint at;
    QString text;

    bool operator==(const MapText&) const = default;
};

// What the map shows for one point: its icon's top-left corner and its label lines, at the
// plan's own size; `anchor` is the point itself, which the icon and labels keep their offsets to
// when the map is drawn at another zoom.
struct MapMark {
    PointIcon icon = PointIcon::Sample;
    QPoint anchor;
    QPoint iconAt;
    std::vector<MapText> texts;
};

struct SampleLabelOptions {
    int displayMode = 1;
    const MapPoint* selection = nullptr;
    bool showLocation = false;
    bool showDateTime = false;
    // Each name led by the point's number in recording order.
    bool numbers = false;
};

// The survey's sample points in list order: icon, name, value line by display mode, then the
// optional location and capture time lines. A walk's points, which come by the hundred, are dots
// labelled only where the walk starts, turns or ends, or when selected.
std::vector<MapMark> SampleMarks(const Survey& survey, const SampleLabelOptions& options);

// Access points in list order: icon, name and address.
std::vector<MapMark> AccessPointMarks(const std::list<MapPoint>& accessPoints,
                                      const MapPoint* selection, bool asM412);

// The number of the point at `index` in the survey's list: 1 for the first recorded, which new
// points are put in front of, so the list's last.
int RecordingNumber(const Survey& survey, std::size_t index);
// "3. Kitchen", or "3." for a point without a name.
QString NumberedName(int number, const QString& name);

// When a sample was taken, in the locale's short date and time.
QString LoggedText(std::int32_t logged);

// The value line of a sample point; empty in display mode None.
QString ValueText(const MapPoint& sample, int displayMode);
