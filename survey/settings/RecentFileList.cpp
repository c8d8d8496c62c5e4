/*
 * Keeps a bounded list of distinct paths, newest first, and shortens them for display. ReadList
 * fills the list from numbered values in a settings section, Add moves or puts a path at the
 * front, and WriteList stores the result. Nothing is saved until WriteList is called, and ReadList
 * discards whatever the list held before.
 */
#include "survey/settings/RecentFileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "survey/settings/ISettingsStore.h"

namespace {

constexpr std::string_view kEllipsis = "...";

std::string EntryName(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

std::string CutName(std::string_view name, std::size_t maxLength)
{
    if (name.size() <= maxLength) {
        return std::string(name);
    }
    // With three characters or fewer there is no room for a letter beside the dots, so the name is
    // cut bare.
    if (maxLength <= kEllipsis.size()) {
        return std::string(name.substr(0, maxLength));
    }
    return std::string(name.substr(0, maxLength - kEllipsis.size())) + std::string(kEllipsis);
}

// Two spellings of one existing file (relative and absolute, through a link) are one entry.
bool SameFile(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // The error_code overload does not throw. When the files cannot be compared, for instance
    // because both are gone, the entries count as different.
    std::error_code error;
    const bool same =
        std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), error);
    return same && !error;
}

} // namespace

std::string AbbreviatePath(std::string_view path, std::size_t maxLength)
{
    if (path.size() <= maxLength) {
        return std::string(path);
    }
    const std::size_t lastSlash = path.rfind('/');
    if (lastSlash == std::string_view::npos) {
        return CutName(path, maxLength);
    }
    // The root runs through the first slash: "/" for an absolute path, "maps/" for "maps/a/b".
    // With a limit of 20, "/home/maps/north/site.map" fails with the tail "/maps/north/site.map"
    // (24 in all) and becomes "/.../north/site.map" (19).
    const std::string_view root = path.substr(0, path.find('/') + 1);
    // Try each tail that starts at a separator, longest first, after "root...".
    for (std::size_t cut = path.find('/', root.size()); cut != std::string_view::npos;
         cut = path.find('/', cut + 1)) {
        const std::string_view tail = path.substr(cut);
        if (root.size() + kEllipsis.size() + tail.size() <= maxLength) {
            return std::string(root) + std::string(kEllipsis) + std::string(tail);
        }
    }
    return CutName(path.substr(lastSlash + 1), maxLength);
}

RecentFileList::RecentFileList(std::size_t size, std::size_t maxDisplayLength)
    : m_size(size), m_maxDisplayLength(maxDisplayLength)
{
}

void RecentFileList::Add(std::string_view path)
{
    if (path.empty()) {
        return;
    }
    // Removing the match first moves a reopened file to the front, in its newest spelling, instead
    // of listing it twice.
    std::erase_if(m_entries, [path](const std::string& entry) { return SameFile(entry, path); });
    m_entries.insert(m_entries.begin(), std::string(path));
    if (m_entries.size() > m_size) {
        m_entries.resize(m_size);
    }
}

std::string RecentFileList::DisplayName(std::size_t index) const
{
    // Entry throws std::out_of_range for an index at or past Count().
    return AbbreviatePath(Entry(index), m_maxDisplayLength);
}

void RecentFileList::ReadList(const ISettingsStore& store, std::string_view section)
{
    m_entries.clear();
    for (std::size_t i = 0; i < m_size; ++i) {
        std::string path = store.ReadString(section, EntryName(i)).value_or(std::string());
        // Only equal text counts as a duplicate here, so loading does not touch the files
        // themselves. Skipped values leave no gap: if File1 is empty, File2 becomes entry 0.
        if (!path.empty() &&
            std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end()) {
            m_entries.push_back(std::move(path));
        }
    }
}

void RecentFileList::WriteList(ISettingsStore& store, std::string_view section) const
{
    for (std::size_t i = 0; i < m_size; ++i) {
        if (i < m_entries.size()) {
            store.WriteString(section, EntryName(i), m_entries[i]);
        } else {
            // Clears what a longer list stored earlier; with 3 entries and a size of 10, File4 to
            // File10 go.
            store.RemoveValue(section, EntryName(i));
        }
    }
}
