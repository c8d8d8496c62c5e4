#pragma once

#include <QLoggingCategory>

// The map view's log: files that failed to open or save, plans that were refused.
Q_DECLARE_LOGGING_CATEGORY(lcView)
