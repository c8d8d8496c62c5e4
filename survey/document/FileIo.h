#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Why a file could not be read or written: a clause about the file, e.g. "cannot open it: No such
// file or directory".
struct FileError {
    std::string message;
};

// Why a file was not read. Only regular files are read, so a device or pipe named by mistake
// can neither hang the reader nor fill memory, and every kind of file has a size bound.
enum class FileRefusal { NotFound, NotAFile, TooLarge, Unreadable };

// Survey files hold a few dozen bytes per point: 64 MiB is far beyond any real survey.
inline constexpr std::uint64_t kMaxSurveyFileBytes = std::uint64_t{64} << 20;

// What was wrong, as the end of a sentence: "it is not a regular file (...)".
std::string DescribeRefusal(FileRefusal refusal, std::uint64_t maxBytes);

// Opens `path` for reading when it is a regular file of at most `maxBytes`; the descriptor is the
// caller's to close. Opening never blocks, not even on a FIFO.
std::variant<int, FileRefusal> OpenRegularFile(const std::string& path, std::uint64_t maxBytes);

// The whole file, read by the rule of OpenRegularFile.
std::variant<std::vector<std::uint8_t>, FileRefusal> ReadWholeFile(const std::string& path,
                                                                   std::uint64_t maxBytes);

// Writes to a fresh temporary file beside `path` and renames it over `path` only once every byte
// is on disk, so the previous file survives any failure. Nothing on success.
[[nodiscard]] std::optional<FileError> WriteFileAtomically(const std::string& path,
                                                           std::span<const std::uint8_t> bytes);
