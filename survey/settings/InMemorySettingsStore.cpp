/*
 * Implements the settings store on one map from section and name to a typed value. The typed reads
 * all go through Read, and every access builds its key with MakeKey, so reads and writes agree on
 * it.
 */
#include "survey/settings/InMemorySettingsStore.h"

namespace {

// Copies both views into strings the map can own; they are compared exactly, including case.
InMemorySettingsStore::Key MakeKey(std::string_view section, std::string_view name)
{
    return {std::string(section), std::string(name)};
}

} // namespace

template <typename T>
std::optional<T> InMemorySettingsStore::Read(std::string_view section, std::string_view name) const
{
    const auto it = m_values.find(MakeKey(section, name));
    // A value of another type reads as missing: after WriteInt, ReadString on the same name gives
    // nothing, and the caller applies its default.
    if (it == m_values.end() || !std::holds_alternative<T>(it->second)) {
        return std::nullopt;
    }
    return std::get<T>(it->second);
}

std::optional<std::int32_t> InMemorySettingsStore::ReadInt(std::string_view section,
                                                           std::string_view name) const
{
    return Read<std::int32_t>(section, name);
}

std::optional<std::string> InMemorySettingsStore::ReadString(std::string_view section,
                                                             std::string_view name) const
{
    return Read<std::string>(section, name);
}

std::optional<SettingsBytes> InMemorySettingsStore::ReadBinary(std::string_view section,
                                                               std::string_view name) const
{
    return Read<SettingsBytes>(section, name);
}

// Like the other writes, this replaces an earlier value even if it had another type.
void InMemorySettingsStore::WriteInt(std::string_view section, std::string_view name,
                                     std::int32_t value)
{
    m_values[MakeKey(section, name)] = value;
}

void InMemorySettingsStore::WriteString(std::string_view section, std::string_view name,
                                        std::string_view value)
{
    m_values[MakeKey(section, name)] = std::string(value);
}

void InMemorySettingsStore::WriteBinary(std::string_view section, std::string_view name,
                                        const SettingsBytes& value)
{
    m_values[MakeKey(section, name)] = value;
}

// True for a value of any type, even where a typed read would give nothing.
bool InMemorySettingsStore::Contains(std::string_view section, std::string_view name) const
{
    return m_values.contains(MakeKey(section, name));
}

// Removing a name that is not there does nothing.
void InMemorySettingsStore::RemoveValue(std::string_view section, std::string_view name)
{
    m_values.erase(MakeKey(section, name));
}
