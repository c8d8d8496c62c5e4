/*
 * Reads regular files within a size bound and replaces files without exposing a half-written one.
 * Reading opens the path, checks the opened descriptor, then counts the bytes as they arrive.
 * Writing follows a fixed order: fill and sync a temporary file in the target's directory, copy
 * the old access rights, rename it over the target, then sync the directory. A failure up to the
 * rename removes the temporary file and leaves the target as it was.
 */
#include "survey/document/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErrorText.h"

namespace fs = std::filesystem;

namespace {

// Opens a temporary file that did not exist before ("x": exclusive creation).
std::FILE* CreateTemporaryBeside(const fs::path& target, fs::path& temporary)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Starts again from the target name, because the suffix is appended in place and would
        // otherwise pile up with each attempt.
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000);
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) {
            return file;
        }
        // Only a name collision is worth another try; a missing directory or denied access would
        // fail the same way again.
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

bool WriteAndSync(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    // The order matters: fwrite fills the stdio buffer, fflush hands it to the kernel, and fsync
    // waits for the device.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose stands first so that the file is closed even when the write failed.
    return std::fclose(file) == 0 && written;
}

// Keeps the access rights of the file being replaced.
void CopyPermissions(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    const fs::file_status status = fs::status(from, error);
    // With no file to replace, the temporary file keeps the rights it was created with. Errors
    // here do not fail the write.
    if (!error && fs::exists(status)) {
        fs::permissions(to, status.permissions(), error);
    }
}

// Makes the rename itself durable.
void SyncDirectory(const fs::path& directory)
{
    // A bare file name has an empty parent path, which open would reject.
    const fs::path name = directory.empty() ? fs::path(".") : directory;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The bound holds even for a file that grows while it is read.
std::variant<std::vector<std::uint8_t>, FileRefusal> ReadUpTo(int fd, std::uint64_t maxBytes)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            return bytes;
        }
        // A read interrupted by a signal falls through both tests and is tried again.
        if (count < 0 && errno != EINTR) {
            return FileRefusal::Unreadable;
        }
        if (count > 0) {
            // Tested before appending, so the vector never holds more than maxBytes.
            if (bytes.size() + static_cast<std::size_t>(count) > maxBytes) {
                return FileRefusal::TooLarge;
            }
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
    }
}

} // namespace

std::string DescribeRefusal(FileRefusal refusal, std::uint64_t maxBytes)
{
    switch (refusal) {
    case FileRefusal::NotFound:
        return "it does not exist";
    case FileRefusal::NotAFile:
        return "it is not a regular file (a folder, device or pipe)";
    case FileRefusal::TooLarge:
        // The shift turns bytes into whole MiB: 67108864 >> 20 is 64.
        return "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    case FileRefusal::Unreadable:
        break;
    }
    return "it cannot be read (check its access rights)";
}

std::variant<int, FileRefusal> OpenRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileRefusal::NotFound
                                                   : FileRefusal::Unreadable;
    }
    struct stat status {};
    // Stands when fstat or fcntl fails; the branches below replace it when they know a more exact
    // reason.
    FileRefusal refusal = FileRefusal::Unreadable;
    // Asks about the open descriptor, not the path, so the answer holds even if the path is
    // changed to name another file meanwhile.
    if (::fstat(fd, &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            refusal = FileRefusal::NotAFile;
        } else if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
            refusal = FileRefusal::TooLarge;
        } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
            // Ownership passes to the caller, with blocking reads restored; every other way out
            // closes the descriptor.
            return fd;
        }
    }
    ::close(fd);
    return refusal;
}

std::variant<std::vector<std::uint8_t>, FileRefusal> ReadWholeFile(const std::string& path,
                                                                   std::uint64_t maxBytes)
{
    const auto opened = OpenRegularFile(path, maxBytes);
    if (const auto* refusal = std::get_if<FileRefusal>(&opened)) {
        return *refusal;
    }
    const int fd = std::get<int>(opened);
    auto result = ReadUpTo(fd, maxBytes);
    ::close(fd);
    return result;
}

std::optional<FileError> WriteFileAtomically(const std::string& path,
                                             std::span<const std::uint8_t> bytes)
{
    const fs::path target(path);
    fs::path temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary);
    if (file == nullptr) {
        return FileError{std::string("cannot create a file beside it: ") + ErrorText(errno)};
    }
    if (!WriteAndSync(file, bytes)) {
        // Built before the removal below, which may change errno.
        FileError failure{std::string("cannot write it: ") + ErrorText(errno)};
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure;
    }
    // Done before the rename, so the new file does not appear under the target's name with other
    // rights.
    CopyPermissions(target, temporary);
    std::error_code error;
    // Both names are in one directory, so this is a plain rename that replaces the target in a
    // single step.
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return FileError{"cannot replace it: " + error.message()};
    }
    SyncDirectory(target.parent_path());
    return std::nullopt;
}
