#pragma once

#include <QLoggingCategory>

// What access point discovery found; debug messages, off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(lcAccessPoint)
