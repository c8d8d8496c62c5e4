#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

class ISettingsStore;

// The tips file and where its reader stopped. Each line (at most 999 characters; a longer one
// counts as several) is a tip unless it starts with a space, a tab, a newline or ';'. The next
// search starts at "Tip"/"FilePos", from the start again when the file's time stamp differs from
// "Tip"/"TimeStamp", and wraps at the end of the file. Destruction stores the offset after the
// last tip read, so the next reader, in this run or the next, goes on from there.
class TipsFile final {
public:
    enum class Status {
        Ready,
        // The file could not be opened.
        Missing,
        // A pass over the whole file found no tip line; the search stops there.
        NoTips,
    };

    TipsFile(ISettingsStore& store, const std::filesystem::path& path);
    ~TipsFile();
    TipsFile(const TipsFile&) = delete;
    TipsFile& operator=(const TipsFile&) = delete;

    Status GetStatus() const { return m_status; }
    bool IsOpen() const { return m_file != nullptr; }
    // The tip as read, its line end included; empty unless the status is Ready.
    const std::string& Tip() const { return m_strTip; }
    // True when seeking in the file failed at some point (the search then went on from the start).
    bool HadTrouble() const { return m_bTrouble; }

    void ReadNextTip();

    // The file's time stamp as the C library writes a time, trailing blanks removed.
    static std::string StampOf(const std::filesystem::path& path);

private:
    using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    bool SeekTo(long offset);

    ISettingsStore& m_store;
    FileHandle m_file;
    std::string m_strTip;
    Status m_status = Status::Missing;
    bool m_bTrouble = false;
};
