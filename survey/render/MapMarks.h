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

// What the map shows for one point: its icon's top-left corner and its label lines.
struct MapMark {
    PointIcon icon = PointIcon::Sample;
    QPoint iconAt;
    std::vector<MapText> texts;
};

struct SampleLabelOptions {
    int displayMode = 1;
    const MapPoint* selection = nullptr;
    bool showLocation = false;
    bool showDateTime = false;
};

// The survey's sample points in list order: icon, name, value line by display mode, then the
// optional location and capture time lines. A walk's points, which come by the hundred, are dots
// without labels unless selected.
std::vector<MapMark> SampleMarks(const Survey& survey, const SampleLabelOptions& options);

// Access points in list order: icon, name and address.
std::vector<MapMark> AccessPointMarks(const std::list<MapPoint>& accessPoints,
                                      const MapPoint* selection, bool asM412);

// When a sample was taken, in the locale's short date and time.
QString LoggedText(std::int32_t logged);

// The value line of a sample point; empty in display mode None.
QString ValueText(const MapPoint& sample, int displayMode);
