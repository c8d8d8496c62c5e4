/*
 * Stores copies of points in a survey, new samples first and appended ones last.
 */
#include "survey/document/Survey.h"

MapPoint& Survey::AddSample(const MapPoint& point)
{
    return m_points.emplace_front(point);
}

void Survey::AppendSample(const MapPoint& point)
{
    m_points.push_back(point);
}
