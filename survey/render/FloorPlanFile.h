#pragma once

#include <string>

class CDib;
class QString;

// Loads the floor plan a survey file names: the stored path (code page 1252) as it is, else its
// file name in the fallback folder, where a plan moved along with its survey is usually found.
bool LoadFloorPlan(CDib& dib, const std::string& overlayPath, const QString& fallbackFolder);
