/*
 * Splits an extension payload into marked blocks that are stored as names, and joins such blocks
 * into payloads again. Each block repeats the payload's type, version, part count and total
 * length, which lets the assembler check that parts belong together. The assembler holds at most
 * one unfinished payload, so AddBlock needs the blocks in file order with the parts of a payload
 * next to each other. Finish comes last: it reports a payload still unfinished and hands over the
 * complete ones.
 */
#include "survey/document/SurveyExtensions.h"

#include <algorithm>
#include <span>

#include "survey/document/ByteCodec.h"

namespace {

std::string TypeText(std::uint16_t type)
{
    return "extension type " + std::to_string(type);
}

} // namespace

bool IsExtensionName(std::string_view name)
{
    // The substring of a shorter name is just that name, so it compares unequal instead of
    // throwing.
    return name.substr(0, kExtensionMarker.size()) == kExtensionMarker;
}

std::vector<std::string> ExtensionBlockNames(const ExtensionPayload& payload)
{
    const std::size_t size = payload.m_bytes.size();
    // Rounds up, so one byte more than two full parts gives three. The minimum of 1 gives an empty
    // payload a block of its own, without which it would vanish from the file.
    const std::size_t parts =
        std::max<std::size_t>(1, (size + kMaxExtensionPartBytes - 1) / kMaxExtensionPartBytes);
    std::vector<std::string> names;
    for (std::size_t index = 0; index < parts; ++index) {
        std::vector<std::uint8_t> block(kExtensionMarker.begin(), kExtensionMarker.end());
        block.push_back(kExtensionLayoutVersion);
        block.push_back(payload.m_nVersion);
        PutUInt16(block, payload.m_nType);
        // Index and count have 16 bits and the length 32, so the payload must be small enough for
        // these fields.
        PutUInt16(block, static_cast<std::uint16_t>(index));
        PutUInt16(block, static_cast<std::uint16_t>(parts));
        PutUInt32(block, static_cast<std::uint32_t>(size));
        const auto first =
            payload.m_bytes.begin() + static_cast<std::ptrdiff_t>(index * kMaxExtensionPartBytes);
        const auto end =
            payload.m_bytes.begin() +
            static_cast<std::ptrdiff_t>(std::min(size, (index + 1) * kMaxExtensionPartBytes));
        block.insert(block.end(), first, end);
        names.emplace_back(block.begin(), block.end());
    }
    return names;
}

// Skips the marker without comparing it, so the caller must have recognised the name with
// IsExtensionName. The header is checked in full before Start or Continue stores anything from the
// block.
void ExtensionAssembler::AddBlock(std::string_view name, std::size_t offset)
{
    if (name.size() < kExtensionHeaderBytes) {
        Drop(offset, "extension block of " + std::to_string(name.size()) +
                         " bytes is shorter than its header");
        return;
    }
    if (name.size() > kMaxExtensionBlockBytes) {
        Drop(offset, "extension block of " + std::to_string(name.size()) + " bytes is over the " +
                         std::to_string(kMaxExtensionBlockBytes) + "-byte bound");
        return;
    }
    ByteReader in(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size())
                      .subspan(kExtensionMarker.size()));
    Header header;
    header.layout = in.Byte("extension header");
    header.version = in.Byte("extension header");
    header.type = in.UInt16("extension header");
    header.index = in.UInt16("extension header");
    header.count = in.UInt16("extension header");
    header.length = in.UInt32("extension header");
    const auto rest = in.Rest();
    const std::string_view part(reinterpret_cast<const char*>(rest.data()), rest.size());
    if (header.layout != kExtensionLayoutVersion) {
        Drop(offset, "extension block layout " + std::to_string(header.layout) + " is not known");
    } else if (header.count == 0 || header.index >= header.count) {
        Drop(offset, TypeText(header.type) + ": part " + std::to_string(header.index) + " of " +
                         std::to_string(header.count));
    } else if (header.length > kMaxExtensionPayloadBytes) {
        Drop(offset, TypeText(header.type) + " declares " + std::to_string(header.length) +
                         " bytes, more than the " + std::to_string(kMaxExtensionPayloadBytes) +
                         " an extension may hold");
    } else if (header.index == 0) {
        Start(header, part, offset);
    } else {
        Continue(header, part, offset);
    }
}

// Reports at the offset of the payload's first block. If parts 0 and 1 of 4 arrived, the text says
// that the parts after part 1 are lacking.
void ExtensionAssembler::AbandonPending()
{
    if (m_bPending) {
        m_problems.push_back({m_nPendingOffset, TypeText(m_pending.type) +
                                                    " lacks the parts after part " +
                                                    std::to_string(m_pending.index)});
        m_bPending = false;
    }
}

// A bad block also ends the payload in progress, whose problem is listed first.
void ExtensionAssembler::Drop(std::size_t offset, const std::string& reason)
{
    AbandonPending();
    m_problems.push_back({offset, reason});
}

void ExtensionAssembler::Start(const Header& header, std::string_view part, std::size_t offset)
{
    // Must come before m_pending is overwritten, as the report on the older payload is made from
    // it.
    AbandonPending();
    m_bPending = true;
    m_nPendingOffset = offset;
    m_pending = header;
    m_assembling = {header.type, header.version, {}};
    // Reserves one part at most, so a large declared length does not by itself claim memory.
    m_assembling.m_bytes.reserve(std::min<std::size_t>(header.length, kMaxExtensionPartBytes));
    m_assembling.m_bytes.insert(m_assembling.m_bytes.end(), part.begin(), part.end());
    CompleteIfLast();
}

void ExtensionAssembler::Continue(const Header& header, std::string_view part, std::size_t offset)
{
    // m_pending keeps its old values after a payload ends, so m_bPending has to be tested as well.
    const bool follows = m_bPending && header.type == m_pending.type &&
                         header.version == m_pending.version && header.count == m_pending.count &&
                         header.length == m_pending.length && header.index == m_pending.index + 1;
    if (!follows) {
        Drop(offset, TypeText(header.type) + ": part " + std::to_string(header.index) +
                         " does not follow the part before it");
        return;
    }
    m_pending.index = header.index;
    m_assembling.m_bytes.insert(m_assembling.m_bytes.end(), part.begin(), part.end());
    CompleteIfLast();
}

// Runs after each part and closes the payload at its last part, or sooner once it holds too much.
// If two parts are declared with 100 bytes and the first brings 120, the payload is reported at
// once; its second part then finds nothing pending and is reported by Continue.
void ExtensionAssembler::CompleteIfLast()
{
    const bool overlong = m_assembling.m_bytes.size() > m_pending.length;
    if (m_pending.index + 1 < m_pending.count && !overlong) {
        return;
    }
    m_bPending = false;
    if (m_assembling.m_bytes.size() != m_pending.length) {
        m_problems.push_back(
            {m_nPendingOffset, TypeText(m_pending.type) + " declares " +
                                   std::to_string(m_pending.length) + " bytes but its " +
                                   (overlong ? "parts so far hold " : "parts hold ") +
                                   std::to_string(m_assembling.m_bytes.size())});
        return;
    }
    m_payloads.push_back({std::move(m_assembling), m_nPendingOffset});
}

std::vector<ReadExtension> ExtensionAssembler::Finish(std::vector<ExtensionProblem>& problems)
{
    // A complete payload is no longer pending, so whatever is left here lacks parts.
    AbandonPending();
    problems.insert(problems.end(), m_problems.begin(), m_problems.end());
    m_problems.clear();
    return std::move(m_payloads);
}
