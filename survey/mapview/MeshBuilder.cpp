/*
 * Runs triangulations on a thread pool and delivers the results on the thread this object lives
 * in. Request either starts a build or parks the request in the survey's job; the pool task posts
 * its result back to Finished, which starts the parked request or removes the job. m_jobs is used
 * only on the object's own thread and so needs no lock. The task works on copied vertices and
 * passes the survey pointer along purely as a key.
 */
#include "survey/mapview/MeshBuilder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <QThread>

#include "survey/mapview/PoolHandOver.h"
#include "survey/mesh/ColourMesh.h"

MeshBuilder::MeshBuilder(QObject* parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

MeshBuilder::~MeshBuilder()
{
    // The tasks hold a pointer to this object, so it must outlive them. Asking all builds to stop
    // first shortens the wait.
    for (auto& [survey, job] : m_jobs) {
        job.stop.request_stop();
    }
    m_pool.waitForDone();
}

void MeshBuilder::SetStyle(MeshStyle style)
{
    if (style != m_style) {
        m_style = style;
        CancelAll();
    }
}

std::uint64_t MeshBuilder::Request(const Survey& survey, Supersede how)
{
    Pending request{m_nextGeneration++, m_style, VerticesOf(survey)};
    const std::uint64_t generation = request.generation;
    // Must be read before the next line, since m_jobs[&survey] adds a job and makes IsBuilding
    // true.
    const bool wasBuilding = IsBuilding();
    Job& job = m_jobs[&survey];
    // Generations start at 1, so 0 marks a new job with no build running.
    if (job.running == 0) {
        Start(&survey, job, std::move(request));
    } else {
        if (how == Supersede::StopRunning) {
            job.stop.request_stop();
        }
        // Replaces a request already waiting: with 5 running and 6 waiting, request 7 takes the
        // place of 6, which is never built.
        job.waiting = std::move(request);
    }
    if (!wasBuilding) {
        Q_EMIT BuildingChanged(true);
    }
    return generation;
}

void MeshBuilder::Cancel(const Survey* survey)
{
    const auto job = m_jobs.find(survey);
    if (job != m_jobs.end()) {
        // The job stays in the map until its task reports back, so IsBuilding remains true for a
        // while after a cancel.
        job->second.stop.request_stop();
        job->second.waiting.reset();
    }
}

void MeshBuilder::CancelAll()
{
    for (auto& [survey, job] : m_jobs) {
        job.stop.request_stop();
        job.waiting.reset();
    }
}

void MeshBuilder::Start(const Survey* survey, Job& job, Pending request)
{
    job.running = request.generation;
    // A stop request cannot be withdrawn, so each build needs a source of its own; a reused one
    // would stop the new build at once.
    job.stop = std::stop_source();
    // Shared, so the work and the delivery back to this thread copy no point arrays. The task
    // gives its references up to the delivery: what it drops last after the queued call goes
    // under Qt's reference count, which the thread sanitizer cannot see.
    auto vertices = std::make_shared<const std::vector<TriVertex>>(std::move(request.vertices));
    std::function<void()> task = [this, survey, generation = request.generation,
                                  style = request.style, vertices = std::move(vertices),
                                  stop = job.stop.get_token()]() mutable {
        MarkTaskStarted();
        auto triangles = std::make_shared<const std::optional<std::vector<GradientTriangle>>>(
            TriangulateVertices(*vertices, style, stop));
        QMetaObject::invokeMethod(
            this,
            [this, survey, generation, vertices = std::move(vertices),
             triangles = std::move(triangles)] {
                Finished(survey, generation, *vertices, *triangles);
            },
            Qt::QueuedConnection);
    };
    MarkTaskQueued();
    m_pool.start(std::move(task));
}

void MeshBuilder::Finished(const Survey* survey, std::uint64_t generation,
                           const std::vector<TriVertex>& vertices,
                           const std::optional<std::vector<GradientTriangle>>& triangles)
{
    Job& job = m_jobs.at(survey);
    // Read before Start replaces the stop source. It also discards a mesh that was completed
    // before the stop request took effect.
    const bool stopped = job.stop.stop_requested();
    job.running = 0;
    if (job.waiting) {
        Start(survey, job, *std::exchange(job.waiting, std::nullopt));
    } else {
        m_jobs.erase(survey);
    }
    if (triangles && !stopped) {
        Q_EMIT MeshBuilt(survey, generation, vertices, *triangles);
    }
    // Asked after MeshBuilt, since a slot connected to it may have requested another build.
    if (!IsBuilding()) {
        Q_EMIT BuildingChanged(false);
    }
}
