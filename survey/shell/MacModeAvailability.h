#pragma once

#include <string>

#include <QString>

#include "frameproxy/FrameProxyLocator.h"

// Whether Mac mode can measure here: the frame-proxy helper is installed and can open its
// packet socket, and the network offers an interface for it. Start-up asks this once; the answer
// enables the filter bar's "Mac" for the run.
struct MacModeAvailability {
    FrameProxySettings proxy;
    FrameProxyCheck check;

    bool Available() const { return check.state == FrameProxyCheck::State::Available; }
    // The helper can run; a network without an interface for it now may have one later.
    bool Selectable() const { return Available() || check.state == FrameProxyCheck::State::NoLink; }
    // Only a helper that is installed but cannot run is worth a message before the window: a
    // condition of the network is no fault of the installation and may pass.
    bool ReportAtStartup() const { return check.state == FrameProxyCheck::State::Failed; }
    // The "Mac" button's tool tip: what it does, or why it cannot be chosen or cannot measure.
    QString ToolTip() const;
};

// interfaceName: the setting that names the interface; empty for the one of the default route.
MacModeAvailability CheckMacModeAvailability(const std::string& interfaceName);

// Shown at start-up when the helper is installed but cannot serve.
QString MacModeFailureText();
