#pragma once

#include <string>

class CDib;

// Loads the floor plan a survey file names: the stored path (code page 1252) as it is, else its
// file name beside the survey file, since plans usually travel in the same folder as the survey.
bool LoadFloorPlan(CDib& dib, const std::string& overlayPath, const std::string& surveyPath);
