#pragma once

// Whether raw link-layer frames can be used for measuring (Mac mode). Start-up asks this once;
// the answer enables the filter bar's "Mac" choice for the whole run.
bool IsMacModeAvailable();
