#pragma once

// How the frame-proxy helper ends, so that its client can tell a helper that cannot run here
// from a network that offers nothing to serve right now (no default route, the interface down
// or gone), which may change while the program runs.
inline constexpr int kProxyExitFailure = 1;
inline constexpr int kProxyExitUsage = 2;
inline constexpr int kProxyExitNoLink = 3;
