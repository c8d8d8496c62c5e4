#pragma once

#include <list>
#include <vector>

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QString>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"

// One access point that served sample points of a survey, as the "Access point" map shows it.
struct AccessPointLegendEntry {
    QString bssid;
    // The placed access point whose name or location holds this BSSID, if any.
    QString name;
    QColor colour;

    bool operator==(const AccessPointLegendEntry&) const = default;
};

// The BSSIDs of the survey's points, in the order they were first met.
std::vector<AccessPointLegendEntry> AccessPointLegend(const Survey& survey,
                                                      const std::list<MapPoint>* accessPoints);

// The legend below and right of `corner`, the top left corner of what the map shows; `size`
// scales it from screen pixels to the target's. Returns the rectangle it covers.
QRect DrawAccessPointLegend(const std::vector<AccessPointLegendEntry>& entries, QPainter& painter,
                            QPoint corner, double size = 1.0);
