/*
 * Defines the logging category that the measurement code writes to.
 */
#include "survey/measure/MeasureLog.h"

Q_LOGGING_CATEGORY(lcMeasure, "wavemap.measure")
