#pragma once

// Registers the program's icons under ":/wavemap/"; safe to call more than once.
void InitWavemapResources();
