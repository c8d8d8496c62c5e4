#pragma once

#include <string>

// Has the kernel pass only Mac-mode frames (an 802.3 length, LLC AA AA 03 and the suite's
// identifier) to the socket, so the helper never sees the rest of the host's traffic. Works on
// any socket that takes a classic filter. Returns an error text, empty on success.
std::string AttachSnapFilter(int fd);
