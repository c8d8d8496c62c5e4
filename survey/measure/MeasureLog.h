#pragma once

#include <QLoggingCategory>

// The measurement's own messages: the Beacon port that cannot be bound, failed connections.
Q_DECLARE_LOGGING_CATEGORY(lcMeasure)
