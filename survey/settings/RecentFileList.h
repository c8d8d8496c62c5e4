#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ISettingsStore;

// Shortens a path for a menu: the whole path when it fits, else the root, "..." and as many
// trailing folders as fit before the file name, else the file name alone (cut with "..." when
// even that is too long).
std::string AbbreviatePath(std::string_view path, std::size_t maxLength);

// The most recently used survey files, newest first, kept as "File1".."FileN" in a section.
class RecentFileList final {
public:
    static constexpr std::size_t kDefaultSize = 10;
    static constexpr std::size_t kDefaultDisplayLength = 30;

    explicit RecentFileList(std::size_t size = kDefaultSize,
                            std::size_t maxDisplayLength = kDefaultDisplayLength);

    void Add(std::string_view path);
    std::size_t Count() const { return m_entries.size(); }
    std::size_t Capacity() const { return m_size; }
    const std::string& Entry(std::size_t index) const { return m_entries.at(index); }
    std::string DisplayName(std::size_t index) const;

    void ReadList(const ISettingsStore& store, std::string_view section);
    void WriteList(ISettingsStore& store, std::string_view section) const;

private:
    std::size_t m_size;
    std::size_t m_maxDisplayLength;
    std::vector<std::string> m_entries;
};
