/*
 * Tries the stored path first, then the bare file name in the fallback folder.
 */
#include "survey/render/FloorPlanFile.h"

#include <QDir>
#include <QString>

#include "survey/render/CDib.h"
#include "survey/render/SurveyText.h"

PlanLoad LoadFloorPlanFile(CDib& dib, const std::string& overlayPath, const QString& fallbackFolder)
{
    dib.Clear();
    if (overlayPath.empty()) {
        return PlanLoad::NotFound;
    }
    const QString stored = FromCp1252(overlayPath);
    const PlanLoad atStoredPath = dib.LoadFromFile(stored);
    // Cutting at both separators handles Windows paths on any platform: C:\plans\a.png gives
    // a.png.
    const QString name = stored.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    if (atStoredPath == PlanLoad::Loaded || fallbackFolder.isEmpty() || name.isEmpty()) {
        return atStoredPath;
    }
    const PlanLoad beside = dib.LoadFromFile(QDir(fallbackFolder).filePath(name));
    // A plan found beside the survey but not loaded reports its own failure.
    return beside == PlanLoad::NotFound ? atStoredPath : beside;
}

bool LoadFloorPlan(CDib& dib, const std::string& overlayPath, const QString& fallbackFolder)
{
    return LoadFloorPlanFile(dib, overlayPath, fallbackFolder) == PlanLoad::Loaded;
}
