#pragma once

#include <QLoggingCategory>

// echomat.net: what the echo service and the beacon could not do.
Q_DECLARE_LOGGING_CATEGORY(lcEchomatNet)
