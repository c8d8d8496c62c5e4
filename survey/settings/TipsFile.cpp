/*
 * Hands out the tips of a text file one at a time and remembers in the settings store where it
 * stopped. The constructor opens the file, picks the starting offset and reads the first tip at
 * once; each ReadNextTip goes on from the stream's own position, which the destructor saves. The
 * store is held by reference and written in the destructor, so it must outlive the reader.
 */
#include "survey/settings/TipsFile.h"

#include <array>
#include <chrono>
#include <ctime>
#include <system_error>

#include "survey/settings/ISettingsStore.h"
#include "survey/settings/SettingsSections.h"

namespace {

constexpr std::size_t kLineLimit = 999;

bool IsTipLine(const char* line)
{
    const char first = line[0];
    return first != '\0' && first != ' ' && first != '\t' && first != '\n' && first != ';';
}

} // namespace

// Linux keeps no creation time that every file system reports; the modification time serves,
// and it also restarts the tips when the file is edited in place.
std::string TipsFile::StampOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    // An unreadable time gives an empty stamp, which equals a stored stamp that is absent.
    if (error) {
        return {};
    }
    // File times count on a clock of their own, so they are converted to system time before the C
    // functions can format them.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(written)));
    std::array<char, 64> text{};
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr ||
        std::strftime(text.data(), text.size(), "%a %b %e %H:%M:%S %Y", &local) == 0) {
        return {};
    }
    std::string stamp(text.data());
    stamp.erase(stamp.find_last_not_of(" \t\r\n") + 1);
    return stamp;
}

// When fopen fails the handle is null, fclose is not called and the status stays Missing.
TipsFile::TipsFile(ISettingsStore& store, const std::filesystem::path& path)
    : m_store(store), m_file(std::fopen(path.c_str(), "r"), &std::fclose)
{
    if (!m_file) {
        return;
    }
    m_status = Status::Ready;
    long position = m_store.ReadInt(kTipSection, "FilePos").value_or(0);
    const std::string stamp = StampOf(path);
    // The new stamp is stored at once, so the next reader finds it equal and keeps the saved
    // offset.
    if (stamp != m_store.ReadString(kTipSection, "TimeStamp").value_or(std::string())) {
        m_store.WriteString(kTipSection, "TimeStamp", stamp);
        position = 0;
    }
    // A negative offset is refused here. One past the end passes fseek; the first read then hits
    // the end and wraps.
    if (!SeekTo(position)) {
        SeekTo(0);
    }
    ReadNextTip();
}

TipsFile::~TipsFile()
{
    if (m_file) {
        const long offset = std::ftell(m_file.get());
        if (offset >= 0) {
            m_store.WriteInt(kTipSection, "FilePos", static_cast<std::int32_t>(offset));
        }
    }
}

bool TipsFile::SeekTo(long offset)
{
    if (offset < 0 || std::fseek(m_file.get(), offset, SEEK_SET) != 0) {
        m_bTrouble = true;
        return false;
    }
    return true;
}

// One wrap from the end back to the start covers the whole file; a second end without a tip
// means there is none.
void TipsFile::ReadNextTip()
{
    if (!m_file || m_status == Status::NoTips) {
        return;
    }
    // One byte more than the limit, for the terminator fgets writes.
    std::array<char, kLineLimit + 1> line{};
    bool wrapped = false;
    for (;;) {
        if (std::fgets(line.data(), static_cast<int>(line.size()), m_file.get()) != nullptr) {
            if (IsTipLine(line.data())) {
                m_strTip = line.data();
                return;
            }
            continue;
        }
        // A file with a single tip gets here only once per call: the read after the wrap finds the
        // same tip again.
        if (wrapped) {
            m_status = Status::NoTips;
            m_strTip.clear();
            return;
        }
        wrapped = true;
        // Drops the end-of-file and error flags before the second pass.
        std::clearerr(m_file.get());
        if (!SeekTo(0)) {
            m_status = Status::NoTips;
            return;
        }
    }
}
