#include "survey/shell/MacModeAvailability.h"

// Mac mode has no raw-frame back end in this build, so it is never offered.
bool IsMacModeAvailable()
{
    return false;
}
