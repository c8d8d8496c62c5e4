/*
 * Copies a survey document into a value for undo, compares and measures such copies, and
 * translates between pointers and positions. TakeSnapshot turns the current survey and the
 * selection into indices, because pointers would not survive the document being rebuilt.
 * ResolvePoint and SurveyAtIndex turn indices back into pointers. In both directions -1 stands for
 * nothing found, and it comes back as null.
 */
#include "survey/mapview/DocumentSnapshot.h"

#include <algorithm>
#include <iterator>

#include "survey/document/SurveyDocument.h"

namespace {

// Compares addresses, not contents, so two points with equal values stay distinct. A null item
// matches nothing and gives -1.
template <typename T> int IndexOf(const std::list<T>& items, const T* item)
{
    int index = 0;
    for (const T& candidate : items) {
        if (&candidate == item) {
            return index;
        }
        ++index;
    }
    return -1;
}

template <typename T> T* AtIndex(std::list<T>& items, int index)
{
    // Stepping an iterator past the end of a list is undefined, so the range is checked first:
    // with 3 items, 2 gives the last one, while 3 and -1 give null.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return nullptr;
    }
    return &*std::next(items.begin(), index);
}

std::size_t PointBytes(const std::list<MapPoint>& points)
{
    // A list node carries two links beside its point.
    std::size_t bytes = points.size() * (sizeof(MapPoint) + 2 * sizeof(void*));
    for (const MapPoint& point : points) {
        // Capacity is counted, not length, since that is what the string has reserved. The result
        // is an estimate: a short string held inside its own object is counted a little too high.
        bytes += point.m_strName.capacity() + point.m_strLocation.capacity();
    }
    return bytes;
}

std::size_t ExtrasBytes(const SurveyExtras& extras)
{
    std::size_t bytes = sizeof(SurveyExtras);
    for (const auto& [label, fact] : SiteFactList(extras.m_site)) {
        bytes += fact->capacity();
    }
    for (const ExtensionPayload& payload : extras.m_kept) {
        bytes += sizeof(ExtensionPayload) + payload.m_bytes.capacity();
    }
    return bytes;
}

} // namespace

DocumentSnapshot TakeSnapshot(const SurveyDocument& document, const std::vector<int>& rows)
{
    DocumentSnapshot snapshot;
    snapshot.title = document.m_strTitle;
    snapshot.width = document.m_nWidth;
    snapshot.height = document.m_nHeight;
    snapshot.overlayPath = document.m_strOverlayPath;
    snapshot.surveys.reserve(document.m_surveys.size());
    for (const Survey& survey : document.m_surveys) {
        // Surveys are copied field by field, so a field added to Survey is missing from the
        // snapshot until it is copied here too.
        Survey& copy = snapshot.surveys.emplace_back(survey.m_strName);
        copy.m_points = survey.m_points;
        copy.m_bShown = survey.m_bShown;
    }
    snapshot.rows = rows;
    snapshot.accessPoints = document.m_accessPoints;
    // The pointers must point into this very document, as the search goes by address.
    snapshot.currentSurvey = IndexOf(document.m_surveys, document.m_pCurrentSurvey);
    snapshot.selection = FindPoint(document, document.m_pSelection);
    snapshot.extras = document.m_extras;
    return snapshot;
}

std::vector<int> DocumentIndices(const SurveyDocument& document,
                                 const std::vector<const Survey*>& listed)
{
    std::vector<int> indices;
    indices.reserve(listed.size());
    for (const Survey* survey : listed) {
        indices.push_back(IndexOf(document.m_surveys, survey));
    }
    return indices;
}

// The row order counts as contents, so moving a survey in the list makes a difference. m_bShown is
// not compared: snapshots that differ only in which surveys are shown are the same.
bool SameContents(const DocumentSnapshot& a, const DocumentSnapshot& b)
{
    const auto sameSurvey = [](const Survey& s, const Survey& t) {
        return s.m_strName == t.m_strName && SamePoints(s.m_points, t.m_points);
    };
    return a.title == b.title && a.width == b.width && a.height == b.height &&
           a.overlayPath == b.overlayPath && a.rows == b.rows &&
           std::equal(a.surveys.begin(), a.surveys.end(), b.surveys.begin(), b.surveys.end(),
                      sameSurvey) &&
           SamePoints(a.accessPoints, b.accessPoints) && a.extras == b.extras;
}

// Adds the heap memory behind the strings, lists and rows to the fixed sizes of the structs. It
// walks every point, so its cost grows with the document.
std::size_t SnapshotBytes(const DocumentSnapshot& snapshot)
{
    std::size_t bytes = sizeof(DocumentSnapshot) + snapshot.title.capacity() +
                        snapshot.overlayPath.capacity() + snapshot.rows.capacity() * sizeof(int) +
                        PointBytes(snapshot.accessPoints) + ExtrasBytes(snapshot.extras);
    for (const Survey& survey : snapshot.surveys) {
        bytes += sizeof(Survey) + survey.m_strName.capacity() + PointBytes(survey.m_points);
    }
    return bytes;
}

bool SamePoints(const std::list<MapPoint>& a, const std::list<MapPoint>& b)
{
    // With both ends given, lists of different length are unequal. Order matters too: the same
    // points in another order do not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const MapPoint& p, const MapPoint& q) { return p.SameRecord(q); });
}

PointRef FindPoint(const SurveyDocument& document, const MapPoint* point)
{
    if (point == nullptr) {
        return {};
    }
    // Access points are searched first and marked by survey -1. The third point of the second
    // survey gives {1, 2}; a point the document does not hold gives {-1, -1}, just as null does.
    if (const int index = IndexOf(document.m_accessPoints, point); index >= 0) {
        return {-1, index};
    }
    int surveyIndex = 0;
    for (const Survey& survey : document.m_surveys) {
        if (const int index = IndexOf(survey.m_points, point); index >= 0) {
            return {surveyIndex, index};
        }
        ++surveyIndex;
    }
    return {};
}

MapPoint* ResolvePoint(SurveyDocument& document, PointRef ref)
{
    // An empty reference {-1, -1} also takes this branch, and AtIndex turns its index of -1 into
    // null.
    if (ref.survey < 0) {
        return AtIndex(document.m_accessPoints, ref.index);
    }
    Survey* survey = SurveyAtIndex(document, ref.survey);
    return survey == nullptr ? nullptr : AtIndex(survey->m_points, ref.index);
}

Survey* SurveyAtIndex(SurveyDocument& document, int index)
{
    return AtIndex(document.m_surveys, index);
}
