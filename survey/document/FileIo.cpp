#include "survey/document/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Opens a temporary file that did not exist before ("x": exclusive creation).
std::FILE* CreateTemporaryBeside(const fs::path& target, fs::path& temporary)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000);
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) {
            return file;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

bool WriteAndSync(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    return std::fclose(file) == 0 && written;
}

// Keeps the access rights of the file being replaced.
void CopyPermissions(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    const fs::file_status status = fs::status(from, error);
    if (!error && fs::exists(status)) {
        fs::permissions(to, status.permissions(), error);
    }
}

// Makes the rename itself durable.
void SyncDirectory(const fs::path& directory)
{
    const fs::path name = directory.empty() ? fs::path(".") : directory;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileResult<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return FileError{std::string("cannot open it: ") + std::strerror(errno)};
    }
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    if (in.bad()) {
        return FileError{std::string("cannot read it: ") + std::strerror(errno)};
    }
    return bytes;
}

std::optional<FileError> WriteFileAtomically(const std::string& path,
                                             std::span<const std::uint8_t> bytes)
{
    const fs::path target(path);
    fs::path temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary);
    if (file == nullptr) {
        return FileError{std::string("cannot create a file beside it: ") + std::strerror(errno)};
    }
    if (!WriteAndSync(file, bytes)) {
        FileError failure{std::string("cannot write it: ") + std::strerror(errno)};
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure;
    }
    CopyPermissions(target, temporary);
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return FileError{"cannot replace it: " + error.message()};
    }
    SyncDirectory(target.parent_path());
    return std::nullopt;
}
