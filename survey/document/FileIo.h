#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Writes to a fresh temporary file beside `path` and renames it over `path` only once every byte
// is on disk, so the previous file survives any failure. Returns the reason on failure, else "".
std::string WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
