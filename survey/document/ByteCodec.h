#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Damage found while reading, and where.
class FileDamaged final : public std::runtime_error {
public:
    FileDamaged(const std::string& reason, std::size_t offset)
        : std::runtime_error(reason), m_nOffset(offset)
    {
    }
    std::size_t m_nOffset;
};

// Reads little-endian fields and refuses, instead of reading past the end, whatever the bytes
// do not hold. Nothing is allocated beyond what the bytes themselves contain.
class ByteReader final {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Remaining() const { return m_bytes.size() - m_nOffset; }
    std::size_t Offset() const { return m_nOffset; }

    [[noreturn]] void Refuse(const std::string& reason) const;

    std::uint8_t Byte(const char* what);
    std::uint16_t UInt16(const char* what);
    std::int32_t Int32(const char* what);
    std::uint32_t UInt32(const char* what);
    std::uint64_t UInt64(const char* what);
    // An int32 byte count, then that many bytes.
    std::string String(const char* what);
    std::span<const std::uint8_t> Rest();

private:
    std::uint64_t Unsigned(std::size_t size, const char* what);
    void Need(std::size_t size, const char* what) const;

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_nOffset = 0;
};

void PutUInt16(std::vector<std::uint8_t>& out, std::uint16_t value);
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value);
void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value);
void PutUInt64(std::vector<std::uint8_t>& out, std::uint64_t value);
void PutString(std::vector<std::uint8_t>& out, const std::string& text);
