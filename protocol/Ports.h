#pragma once

#include <cstdint>

// Fixed ports shared by both programs; neither is configurable.
inline constexpr std::uint16_t ECHO_PORT = 0x1234;
inline constexpr std::uint16_t BEACON_PORT = 0x4444;
