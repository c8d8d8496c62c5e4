#pragma once

#include <filesystem>
#include <string_view>

// Whether a keyboard lock LED ("capslock", "numlock", "scrolllock") is lit, read from the
// kernel's LED class folder; false when no keyboard publishes that LED.
bool IsLockLedOn(std::string_view lock,
                 const std::filesystem::path& ledsFolder = "/sys/class/leds");
