#pragma once

#include <string>

#include <QString>

#include "frameproxy/FrameProxyLocator.h"

// Whether Mac mode can measure here: the frame-proxy helper is installed and can open its
// packet socket. Start-up asks this once; the answer enables the filter bar's "Mac" for the run.
struct MacModeAvailability {
    FrameProxySettings proxy;
    FrameProxyCheck check;

    bool Available() const { return check.state == FrameProxyCheck::State::Available; }
    // The "Mac" button's tool tip: what it does, or why it cannot be chosen.
    QString ToolTip() const;
};

// interfaceName: the setting that names the interface; empty for the one of the default route.
MacModeAvailability CheckMacModeAvailability(const std::string& interfaceName);

// Shown at start-up when the helper is installed but cannot serve.
QString MacModeFailureText();
