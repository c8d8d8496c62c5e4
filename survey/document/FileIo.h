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

// A value, or the error that kept it from being had; tested and dereferenced as std::optional is.
template <typename T> class [[nodiscard]] FileResult final {
public:
    // Implicit, so a function returns either a value or an error as it stands.
    FileResult(T value) : m_result(std::move(value)) {}
    FileResult(FileError error) : m_result(std::move(error)) {}

    explicit operator bool() const { return std::holds_alternative<T>(m_result); }
    T& operator*() { return std::get<T>(m_result); }
    const T& operator*() const { return std::get<T>(m_result); }
    const FileError& error() const { return std::get<FileError>(m_result); }

private:
    std::variant<T, FileError> m_result;
};

// The whole file, or why it cannot be opened or read.
FileResult<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Writes to a fresh temporary file beside `path` and renames it over `path` only once every byte
// is on disk, so the previous file survives any failure. Nothing on success.
[[nodiscard]] std::optional<FileError> WriteFileAtomically(const std::string& path,
                                                           std::span<const std::uint8_t> bytes);
