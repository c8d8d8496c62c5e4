#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"
#include "survey/document/SurveyExtras.h"

class SurveyDocument;

// A point named by where it sits, so it can be found again in a document rebuilt by an undo:
// `survey` is the survey's index in the document, or -1 for an access point; `index` is the
// point's place in its list, or -1 for no point.
struct PointRef {
    int survey = -1;
    int index = -1;

    bool operator==(const PointRef&) const = default;
};

// What an undo step restores: the document's contents, the order of the survey list, the
// current survey and the selection. Colour meshes are left out; they are rebuilt from the points.
struct DocumentSnapshot {
    std::string title;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string overlayPath;
    std::vector<Survey> surveys;
    // The document index of the survey shown in each row of the survey list.
    std::vector<int> rows;
    std::list<MapPoint> accessPoints;
    int currentSurvey = -1;
    PointRef selection;
    SurveyExtras extras;
};

DocumentSnapshot TakeSnapshot(const SurveyDocument& document, const std::vector<int>& rows);

// Whether two snapshots hold the same document and list; the current survey and the selection
// are where the user is, not what they changed.
bool SameContents(const DocumentSnapshot& a, const DocumentSnapshot& b);

// About how much memory a snapshot holds, so the history can be bounded by it.
std::size_t SnapshotBytes(const DocumentSnapshot& snapshot);

// The document index of each listed survey; -1 for one the document does not hold.
std::vector<int> DocumentIndices(const SurveyDocument& document,
                                 const std::vector<const Survey*>& listed);

bool SamePoints(const std::list<MapPoint>& a, const std::list<MapPoint>& b);

PointRef FindPoint(const SurveyDocument& document, const MapPoint* point);
MapPoint* ResolvePoint(SurveyDocument& document, PointRef ref);
Survey* SurveyAtIndex(SurveyDocument& document, int index);
