/*
 * Declares a settings store that keeps its values in a map and loses them when it is destroyed.
 * Each value remembers the type it was written with, and reads must ask for that same type.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "survey/settings/ISettingsStore.h"

// A settings store held in memory: the twin of the file-backed store, for tests and for runs
// that must leave the user's configuration alone.
class InMemorySettingsStore final : public ISettingsStore {
public:
    using Value = std::variant<std::int32_t, std::string, SettingsBytes>;
    using Key = std::pair<std::string, std::string>;

    std::optional<std::int32_t> ReadInt(std::string_view section,
                                        std::string_view name) const override;
    std::optional<std::string> ReadString(std::string_view section,
                                          std::string_view name) const override;
    std::optional<SettingsBytes> ReadBinary(std::string_view section,
                                            std::string_view name) const override;

    void WriteInt(std::string_view section, std::string_view name, std::int32_t value) override;
    void WriteString(std::string_view section, std::string_view name,
                     std::string_view value) override;
    void WriteBinary(std::string_view section, std::string_view name,
                     const SettingsBytes& value) override;
    void RemoveValue(std::string_view section, std::string_view name) override;

    bool Contains(std::string_view section, std::string_view name) const;
    // Refers to the live map, so later writes show through it; it must not outlive the store.
    // Entries run by section, then by name.
    const std::map<Key, Value>& Values() const { return m_values; }

private:
    // Defined in the source file, so it can only be instantiated there.
    template <typename T>
    std::optional<T> Read(std::string_view section, std::string_view name) const;

    // One entry per section and name, whatever its type. A section such as "Settings/Throughput"
    // is a plain string, not nested under "Settings".
    std::map<Key, Value> m_values;
};
