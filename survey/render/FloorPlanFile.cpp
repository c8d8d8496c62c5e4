#include "survey/render/FloorPlanFile.h"

#include <QDir>
#include <QString>

#include "survey/render/CDib.h"
#include "survey/render/SurveyText.h"

bool LoadFloorPlan(CDib& dib, const std::string& overlayPath, const QString& fallbackFolder)
{
    dib.Clear();
    if (overlayPath.empty()) {
        return false;
    }
    const QString stored = FromCp1252(overlayPath);
    if (dib.LoadFromFile(stored)) {
        return true;
    }
    const QString name = stored.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    return !fallbackFolder.isEmpty() && !name.isEmpty() &&
           dib.LoadFromFile(QDir(fallbackFolder).filePath(name));
}
