/*
 * Brings the meshes of a set of surveys up to date and returns only when all are done or the user
 * cancels. Surveys with outdated meshes are collected and handed to a MeshBuilder, and a local
 * event loop then runs while each MeshBuilt signal copies its result into the survey. The vector
 * must not grow or shrink meanwhile, because pointers to its elements identify the results.
 */
#include "survey/mapview/ExportMeshes.h"

#include <algorithm>
#include <cstddef>

#include <QEventLoop>
#include <QProgressDialog>

#include "survey/mapview/MeshBuilder.h"

namespace {

// The mesh depends on the style and the points' positions alone.
bool MeshMatchesPoints(const Survey& survey, MeshStyle style)
{
    // Vertices and points are compared pairwise and in order, so a point moved, added, removed or
    // reordered makes the mesh outdated.
    return survey.m_meshStyle == style &&
           std::equal(survey.m_pVertices.begin(), survey.m_pVertices.end(), survey.m_points.begin(),
                      survey.m_points.end(), [](const TriVertex& v, const MapPoint& p) {
                          return v.x == p.m_x && v.y == p.m_y;
                      });
}

} // namespace

bool BuildExportMeshes(std::vector<Survey>& surveys, MeshStyle style, QProgressDialog& progress)
{
    std::vector<Survey*> stale;
    for (Survey& survey : surveys) {
        if (!MeshMatchesPoints(survey, style)) {
            stale.push_back(&survey);
        }
    }
    progress.setMaximum(static_cast<int>(surveys.size()));
    // Meshes that can stay count as done: with 5 surveys and 2 outdated, the bar starts at 3 of 5.
    progress.setValue(static_cast<int>(surveys.size() - stale.size()));
    if (stale.empty()) {
        return !progress.wasCanceled();
    }
    MeshBuilder builder;
    builder.SetStyle(style);
    QEventLoop loop;
    std::size_t left = stale.size();
    QObject::connect(&builder, &MeshBuilder::MeshBuilt, &loop,
                     [&](const Survey* built, quint64, const std::vector<TriVertex>& vertices,
                         const std::vector<GradientTriangle>& triangles) {
                         // The pointer is only a key here; a result for a survey not on the list
                         // is ignored and does not lower the count.
                         const auto it = std::find(stale.begin(), stale.end(), built);
                         if (it == stale.end()) {
                             return;
                         }
                         (*it)->m_pVertices = vertices;
                         (*it)->m_pTriangles = triangles;
                         (*it)->m_meshStyle = style;
                         --left;
                         progress.setValue(progress.value() + 1);
                         if (left == 0) {
                             loop.quit();
                         }
                     });
    // Connected before the first request, so that neither a result nor a Cancel is missed once the
    // builds start.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    for (Survey* survey : stale) {
        builder.Request(*survey);
    }
    // A quit sent before exec starts has no effect, so a Cancel that came earlier must be caught
    // here or the loop would run on.
    if (!progress.wasCanceled()) {
        loop.exec();
    }
    // The builder stops what still runs as it goes.
    return left == 0 && !progress.wasCanceled();
}
