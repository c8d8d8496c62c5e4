/*
 * Finds a survey's floor plan by trying the stored path, then the same file name in the survey's
 * folder.
 */
#include "survey/mapview/render/FloorPlanFile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "survey/document/Cp1252.h"
#include "survey/mapview/render/CDib.h"

bool LoadFloorPlan(CDib& dib, const std::string& overlayPath, const std::string& surveyPath)
{
    dib.Clear();
    if (overlayPath.empty()) {
        return false;
    }
    const QString stored = QString::fromStdString(Cp1252ToUtf8(overlayPath));
    if (dib.LoadFromFile(stored)) {
        return true;
    }
    // Cuts at both kinds of separator, so "C:\plans\ground.bmp" gives "ground.bmp" on systems
    // where a backslash separates nothing.
    const QString name = stored.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    if (surveyPath.empty() || name.isEmpty()) {
        return false;
    }
    const QDir folder = QFileInfo(QString::fromStdString(surveyPath)).absoluteDir();
    return dib.LoadFromFile(folder.filePath(name));
}
