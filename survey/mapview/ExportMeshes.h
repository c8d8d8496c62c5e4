#pragma once

#include <vector>

#include "survey/document/Survey.h"

class QProgressDialog;

// Gives copies of surveys, made for an export, their colour meshes in the style. A copy whose
// mesh is of that style and still matches its points keeps it; the others are built by a mesh
// builder off the window thread, while the window thread runs the progress dialog, which repaints,
// counts the meshes done and stops the builds on Cancel. False once cancelled.
bool BuildExportMeshes(std::vector<Survey>& surveys, MeshStyle style, QProgressDialog& progress);
