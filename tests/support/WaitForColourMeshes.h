#pragma once

#include <algorithm>

#include <QTest>

#include "survey/document/SurveyDocument.h"

// Meshes are built off the window thread: waits until every survey of three or more points has
// its triangles (and with them a render that draws them).
inline bool WaitForColourMeshes(const SurveyDocument& document)
{
    return QTest::qWaitFor([&document] {
        return std::all_of(document.m_surveys.begin(), document.m_surveys.end(),
                           [](const Survey& survey) {
                               return survey.m_points.size() < 3 || !survey.m_pTriangles.empty();
                           });
    });
}
