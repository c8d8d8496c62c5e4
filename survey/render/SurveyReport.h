#pragma once

#include <functional>
#include <list>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QPageSize>
#include <QSize>
#include <QString>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"
#include "survey/document/SurveyExtras.h"
#include "survey/mesh/ColourScale.h"

class CDib;
class QLocale;

// What a survey report shows: the map as the survey list has it, the gauges' ranges and
// colour thresholds, and every point.
struct ReportContents {
    QString title;
    QDateTime created;
    const CDib* floorPlan = nullptr;
    QSize canvas;
    // In the survey list's order, with their colour meshes built.
    std::vector<Survey> surveys;
    int currentSurvey = -1;
    std::list<MapPoint> accessPoints;
    GaugeRange throughput;
    GaugeRange stability;
    bool showLocation = false;
    bool showDateTime = false;
    bool asM412 = true;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    // With a scale the maps carry a scale bar and the tables state it.
    std::optional<double> pixelsPerMetre;
    SiteFacts site;
};

// Steps done and steps in all; false stops the report.
using ReportProgress = std::function<bool(int done, int total)>;

struct ReportCancelled {};

// The measures each survey gets a map page for, in page order.
inline constexpr int kReportMeasures = 3;

// A4, or Letter where the locale measures in inches.
QPageSize ReportPageSize(const QLocale& locale);

// The report as a PDF: a cover with the site, the survey period, the set-up and a summary per
// survey; a page per survey and measure (throughput, stability, both) whose map fills the page,
// points numbered and access points named, with its colour bar; then the tables of sample points
// per survey in recording order and of access points; every page numbered.
std::variant<QByteArray, ReportCancelled> WriteSurveyReport(ReportContents& contents,
                                                            const ReportProgress& progress);
