/*
 * Converts between integers or counted strings and little-endian bytes. On the reading side, the
 * integer readers funnel into Unsigned, which checks the remaining length, assembles the value and
 * moves the shared offset; a failed check throws FileDamaged with the offset reached. The Put
 * functions append to the caller's vector in the same layout, so a reader must ask for fields in
 * the order they were written.
 */
#include "survey/document/ByteCodec.h"

namespace {

void PutUnsigned(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        // Lowest byte first: 0x1234 in two bytes goes out as 0x34, 0x12.
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

void ByteReader::Refuse(const std::string& reason) const
{
    throw FileDamaged(reason, m_nOffset);
}

std::uint8_t ByteReader::Byte(const char* what)
{
    return static_cast<std::uint8_t>(Unsigned(1, what));
}

std::uint16_t ByteReader::UInt16(const char* what)
{
    return static_cast<std::uint16_t>(Unsigned(2, what));
}

std::int32_t ByteReader::Int32(const char* what)
{
    return static_cast<std::int32_t>(UInt32(what));
}

std::uint32_t ByteReader::UInt32(const char* what)
{
    return static_cast<std::uint32_t>(Unsigned(4, what));
}

std::uint64_t ByteReader::UInt64(const char* what)
{
    return Unsigned(8, what);
}

std::string ByteReader::String(const char* what)
{
    const std::int32_t count = Int32(what);
    // Checked while still signed; cast to size_t, -1 would become a huge size.
    if (count < 0) {
        Refuse(std::string("negative byte count ") + std::to_string(count) + " for the " + what);
    }
    const auto size = static_cast<std::size_t>(count);
    // Comes before the string is built, so a damaged count cannot cause a large allocation.
    if (size > Remaining()) {
        Refuse(std::string("byte count ") + std::to_string(count) + " for the " + what +
               " runs past the end of the file");
    }
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_nOffset), size);
    m_nOffset += size;
    return text;
}

std::span<const std::uint8_t> ByteReader::Rest()
{
    const auto rest = m_bytes.subspan(m_nOffset);
    m_nOffset = m_bytes.size();
    return rest;
}

std::uint64_t ByteReader::Unsigned(std::size_t size, const char* what)
{
    // Must precede the loop, which indexes the bytes without a check of its own.
    Need(size, what);
    std::uint64_t value = 0;
    // Runs from the last byte to the first, so the lowest ends up in the low bits: 0x34, 0x12
    // gives 0x12, then 0x1234.
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | m_bytes[m_nOffset + i];
    }
    m_nOffset += size;
    return value;
}

void ByteReader::Need(std::size_t size, const char* what) const
{
    if (Remaining() < size) {
        Refuse(std::string("the file ends inside the ") + what);
    }
}

void PutUInt16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    PutUnsigned(out, value, 2);
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    PutUInt32(out, static_cast<std::uint32_t>(value));
}

void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutUnsigned(out, value, 4);
}

void PutUInt64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    PutUnsigned(out, value, 8);
}

void PutString(std::vector<std::uint8_t>& out, const std::string& text)
{
    PutInt32(out, static_cast<std::int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}
