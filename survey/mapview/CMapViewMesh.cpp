// The colour meshes, built away from the window thread: the map is drawn with the newest
// finished mesh of each survey, or without triangles until its first one is ready.
#include <algorithm>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QTimer>

#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"

namespace {

// A build shorter than this shows nothing in the status bar, so drags and small surveys do not
// make it flicker.
constexpr int kProgressDelayMs = 400;
// While more meshes are on their way the map is redrawn at most this often: a file of thousands
// of surveys would otherwise redraw every layer once for each mesh.
constexpr int kMeshRenderIntervalMs = 250;

} // namespace

void CMapView::ConnectMeshBuilder()
{
    m_pMeshBuilder = std::make_unique<MeshBuilder>();
    m_pMeshProgressDelay = new QTimer(this);
    m_pMeshProgressDelay->setSingleShot(true);
    m_pMeshProgressDelay->setInterval(kProgressDelayMs);
    connect(m_pMeshProgressDelay, &QTimer::timeout, this, [this] {
        m_bMeshProgressShown = true;
        Q_EMIT ColourMapProgress(QStringLiteral("Building the colour map..."));
    });
    connect(m_pMeshBuilder.get(), &MeshBuilder::MeshBuilt, this,
            [this](const Survey* survey, quint64, const std::vector<TriVertex>& vertices,
                   const std::vector<GradientTriangle>& triangles) {
                OnMeshBuilt(survey, vertices, triangles);
            });
    connect(m_pMeshBuilder.get(), &MeshBuilder::BuildingChanged, this,
            &CMapView::OnMeshBuildingChanged);
    m_pMeshRenderDelay = new QTimer(this);
    m_pMeshRenderDelay->setSingleShot(true);
    m_pMeshRenderDelay->setInterval(kMeshRenderIntervalMs);
    connect(m_pMeshRenderDelay, &QTimer::timeout, this, &CMapView::RenderMap);
}

void CMapView::CreateMapStyleActions()
{
    auto* styles = new QActionGroup(this);
    for (const auto& [id, style] : {std::pair{ID_VIEW_MAP_SMOOTH, MeshStyle::Smooth},
                                    std::pair{ID_VIEW_MAP_CLASSIC, MeshStyle::Classic}}) {
        auto* action = new QAction(this);
        action->setData(id);
        action->setCheckable(true);
        styles->addAction(action);
        connect(action, &QAction::triggered, this, [this, chosen = style] { SetMapStyle(chosen); });
        m_actions[id] = action;
    }
}

// The meshes of the old style stay drawn until those of the new one arrive.
void CMapView::SetMapStyle(MeshStyle style)
{
    m_settings.MapStyle = static_cast<int>(style);
    m_actions.at(style == MeshStyle::Smooth ? ID_VIEW_MAP_SMOOTH : ID_VIEW_MAP_CLASSIC)
        ->setChecked(true);
    if (style != m_pMeshBuilder->Style()) {
        m_pMeshBuilder->SetStyle(style);
        for (Survey& survey : m_document.m_surveys) {
            RequestColourMesh(survey, MeshBuilder::Supersede::StopRunning);
        }
    }
    Q_EMIT MapStyleChanged(style);
}

void CMapView::BuildColourMesh(Survey& survey)
{
    RequestColourMesh(survey, MeshBuilder::Supersede::StopRunning);
}

// A mesh whose vertices no longer match the points one for one would colour them wrongly: it
// is dropped until the new one comes. One that still matches is drawn meanwhile.
void CMapView::RequestColourMesh(Survey& survey, MeshBuilder::Supersede how)
{
    if (survey.m_pVertices.size() != survey.m_points.size()) {
        survey.m_pVertices.clear();
        survey.m_pTriangles.clear();
    }
    m_pMeshBuilder->Request(survey, how);
}

// The survey may have gone, or changed its points, since the request.
void CMapView::OnMeshBuilt(const Survey* built, const std::vector<TriVertex>& vertices,
                           const std::vector<GradientTriangle>& triangles)
{
    const auto survey =
        std::find_if(m_document.m_surveys.begin(), m_document.m_surveys.end(),
                     [built](const Survey& candidate) { return &candidate == built; });
    if (survey == m_document.m_surveys.end() || survey->m_points.size() != vertices.size()) {
        return;
    }
    survey->m_pVertices = vertices;
    survey->m_pTriangles = triangles;
    survey->m_meshStyle = m_pMeshBuilder->Style();
    if (m_pMeshBuilder->IsBuilding()) {
        if (!m_pMeshRenderDelay->isActive()) {
            m_pMeshRenderDelay->start();
        }
        return;
    }
    m_pMeshRenderDelay->stop();
    RenderMap();
}

void CMapView::OnMeshBuildingChanged(bool building)
{
    if (building) {
        m_pMeshProgressDelay->start();
        return;
    }
    m_pMeshProgressDelay->stop();
    if (std::exchange(m_bMeshProgressShown, false)) {
        Q_EMIT ColourMapProgress(QString());
    }
}
