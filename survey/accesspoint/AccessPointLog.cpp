/*
 * Defines the access point log category, silent below info level by default.
 */
#include "survey/accesspoint/AccessPointLog.h"

Q_LOGGING_CATEGORY(lcAccessPoint, "wavemap.accesspoint", QtInfoMsg)
