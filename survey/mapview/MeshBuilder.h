#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <vector>

#include <QObject>
#include <QThreadPool>

#include "survey/document/Survey.h"

// Builds colour meshes away from the window thread. A request copies the survey's point
// positions at once; the mesh comes back on the window thread with the request's generation.
// A newer request for a survey supersedes an older one: a request still waiting is dropped, and
// a build already running is stopped, or, for a point being dragged, left to finish so the map
// keeps showing the newest finished mesh. One build runs per survey at a time.
class MeshBuilder final : public QObject {
    Q_OBJECT

public:
    enum class Supersede {
        StopRunning,  // another file, an added or removed point: the older mesh is of no use
        AfterRunning, // a drag: the running build's mesh is still the freshest the map can get
    };

    explicit MeshBuilder(QObject* parent = nullptr);
    ~MeshBuilder() override;

    // Meshes of the other style are of no use once the map changes style: the builds still to
    // come for them deliver nothing, so every mesh that arrives from now on is of this style.
    void SetStyle(MeshStyle style);
    MeshStyle Style() const { return m_style; }
    // The generation of this request; later requests have higher ones.
    std::uint64_t Request(const Survey& survey, Supersede how = Supersede::StopRunning);
    // Nothing more comes for this survey, say because it is gone.
    void Cancel(const Survey* survey);
    // Nothing more comes for any survey: another file replaces them all.
    void CancelAll();
    bool IsBuilding() const { return !m_jobs.empty(); }
    // A build of this survey is running or waiting.
    bool IsBuilding(const Survey* survey) const { return m_jobs.contains(survey); }

Q_SIGNALS:
    // A finished mesh; `survey` is only the key of the request and may be gone by now.
    void MeshBuilt(const Survey* survey, quint64 generation, const std::vector<TriVertex>& vertices,
                   const std::vector<GradientTriangle>& triangles);
    // True when the first build starts, false when the last one ends: the frame shows it.
    void BuildingChanged(bool building);

private:
    struct Pending {
        std::uint64_t generation = 0;
        MeshStyle style = MeshStyle::Classic;
        std::vector<TriVertex> vertices;
    };
    struct Job {
        std::uint64_t running = 0;
        std::stop_source stop;
        std::optional<Pending> waiting;
    };

    void Start(const Survey* survey, Job& job, Pending request);
    void Finished(const Survey* survey, std::uint64_t generation,
                  const std::vector<TriVertex>& vertices,
                  const std::optional<std::vector<GradientTriangle>>& triangles);

    QThreadPool m_pool;
    std::map<const Survey*, Job> m_jobs;
    std::uint64_t m_nextGeneration = 1;
    MeshStyle m_style = MeshStyle::Classic;
};
