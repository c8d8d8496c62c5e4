#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using SettingsBytes = std::vector<std::uint8_t>;

// Where the program's settings live: named values grouped in sections ("Settings",
// "Settings/Throughput", ...). Integers are 32-bit as stored; a value that is missing reads as
// nothing, and the caller applies its default.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual std::optional<std::int32_t> ReadInt(std::string_view section,
                                                std::string_view name) const = 0;
    virtual std::optional<std::string> ReadString(std::string_view section,
                                                  std::string_view name) const = 0;
    virtual std::optional<SettingsBytes> ReadBinary(std::string_view section,
                                                    std::string_view name) const = 0;

    virtual void WriteInt(std::string_view section, std::string_view name, std::int32_t value) = 0;
    virtual void WriteString(std::string_view section, std::string_view name,
                             std::string_view value) = 0;
    virtual void WriteBinary(std::string_view section, std::string_view name,
                             const SettingsBytes& value) = 0;
    virtual void RemoveValue(std::string_view section, std::string_view name) = 0;
};
