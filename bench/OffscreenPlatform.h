#pragma once

#include <QtGlobal>

// Benchmarks draw without a display unless the caller names a platform.
inline void PreferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}
