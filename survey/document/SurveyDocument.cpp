/*
 * Changes the document's lists of surveys and access points while keeping the two raw pointers
 * into them valid. Each removal clears the selection or the current survey before erasing the
 * record it points at. Records are told apart by address, except in DeleteSelectedPoints, which
 * goes by position. That method is also the only one here that marks the document modified.
 */
#include "survey/document/SurveyDocument.h"

#include <algorithm>

namespace {

bool Contains(const std::list<MapPoint>& points, const MapPoint* point)
{
    return std::any_of(points.begin(), points.end(),
                       [point](const MapPoint& p) { return &p == point; });
}

bool SamePosition(const MapPoint& a, const MapPoint& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y;
}

} // namespace

Survey& SurveyDocument::AddSurvey(const std::string& name)
{
    return m_surveys.emplace_front(name);
}

Survey& SurveyDocument::AppendSurvey(const Survey& survey)
{
    return m_surveys.emplace_back(survey);
}

void SurveyDocument::RemoveSurvey(const Survey* survey)
{
    if (survey == nullptr) {
        return;
    }
    // The points die with their survey, so a selection among them has to be dropped while the list
    // can still be searched.
    if (m_pSelection != nullptr && Contains(survey->m_points, m_pSelection)) {
        m_pSelection = nullptr;
    }
    if (m_pCurrentSurvey == survey) {
        m_pCurrentSurvey = nullptr;
    }
    m_surveys.remove_if([survey](const Survey& s) { return &s == survey; });
}

// With one survey, named "Survey 2", the search starts at 2, finds it taken and returns "Survey
// 3". It ends because the surveys can occupy only as many numbers as there are surveys.
std::string SurveyDocument::UnusedSurveyName(const std::string& first) const
{
    if (m_surveys.empty()) {
        return first;
    }
    const auto taken = [this](const std::string& name) {
        return std::any_of(m_surveys.begin(), m_surveys.end(),
                           [&name](const Survey& s) { return s.m_strName == name; });
    };
    for (std::size_t number = m_surveys.size() + 1;; ++number) {
        std::string name = "Survey " + std::to_string(number);
        if (!taken(name)) {
            return name;
        }
    }
}

std::vector<std::string> SurveyDocument::SurveysNotKept() const
{
    std::vector<std::string> names;
    for (const Survey& survey : m_surveys) {
        if (survey.m_points.empty()) {
            names.push_back(survey.m_strName);
        }
    }
    return names;
}

// A selection that is not an access point is taken to be a sample, without searching the surveys.
bool SurveyDocument::SelectionIsSample() const
{
    return m_pSelection != nullptr && !Contains(m_accessPoints, m_pSelection);
}

void SurveyDocument::RemoveAllSurveys()
{
    if (SelectionIsSample()) {
        m_pSelection = nullptr;
    }
    m_pCurrentSurvey = nullptr;
    m_surveys.clear();
}

MapPoint& SurveyDocument::AddAccessPoint(const MapPoint& point)
{
    return m_accessPoints.emplace_front(point);
}

void SurveyDocument::AppendAccessPoint(const MapPoint& point)
{
    m_accessPoints.push_back(point);
}

void SurveyDocument::RemoveAllAccessPoints()
{
    if (m_pSelection != nullptr && Contains(m_accessPoints, m_pSelection)) {
        m_pSelection = nullptr;
    }
    m_accessPoints.clear();
}

void SurveyDocument::DeleteSelectedPoints()
{
    // A current survey is required even when the selected point is an access point.
    if (m_pCurrentSurvey == nullptr || m_pSelection == nullptr) {
        return;
    }
    // A copy: the selected point itself is among those removed.
    const MapPoint selected = *m_pSelection;
    m_pSelection = nullptr;
    const auto stacked = [&selected](const MapPoint& p) { return SamePosition(p, selected); };
    m_pCurrentSurvey->m_points.remove_if(stacked);
    m_accessPoints.remove_if(stacked);
    m_bModified = true;
}
