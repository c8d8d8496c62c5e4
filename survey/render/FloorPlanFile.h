#pragma once

#include <string>

class CDib;
class QString;
enum class PlanLoad;

// Loads the floor plan a survey file names: the stored path (code page 1252) as it is, else its
// file name in the fallback folder, where a plan moved along with its survey is usually found.
// A plan found in neither place reports why the stored path failed.
PlanLoad LoadFloorPlanFile(CDib& dib, const std::string& overlayPath,
                           const QString& fallbackFolder);

// The same, for callers that need only whether it loaded.
bool LoadFloorPlan(CDib& dib, const std::string& overlayPath, const QString& fallbackFolder);
