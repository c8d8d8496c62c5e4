/*
 * Defines the "wavemap.view" category, the name that logging filter rules match.
 */
#include "survey/mapview/ViewLog.h"

Q_LOGGING_CATEGORY(lcView, "wavemap.view")
