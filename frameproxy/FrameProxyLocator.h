#pragma once

#include <QString>

#include "frameproxy/FrameProxyClient.h"

// The helper named by WAVEMAP_FRAMEPROXY, else the one beside the running program, else the
// installed one.
QString LocateFrameProxyHelper();

struct FrameProxyCheck {
    // NoLink: the helper can run, but the network offers no interface to serve right now.
    enum class State { Available, Missing, Failed, NoLink };
    State state = State::Missing;
    // Why it cannot be used, for a tool tip or a message; empty when available.
    QString reason;
};

// Runs the helper once with --check (for at most a few seconds) to learn whether Mac mode can
// work: the helper exists and can open its packet socket.
FrameProxyCheck CheckFrameProxy(const FrameProxySettings& settings);
