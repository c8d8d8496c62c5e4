#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Facts the survey layout has no field for travel as extension blocks: named blocks with no point
// records, so every reader that follows the layout's rules skips them as surveys without points.
// The block's name string carries a 16-byte header and a piece of a typed, versioned payload:
//   0   4  marker 00 57 4D 58, a NUL first so no typed survey name can start with it
//   4   1  block layout version, 1
//   5   1  payload version, counted per type
//   6   2  payload type, uint16 little-endian
//   8   2  part index, from 0
//   10  2  part count, at least 1
//   12  4  payload length over all parts, uint32 little-endian
//   16  ... this part's bytes
// A name string is at most 1024 bytes, well within the 2048-byte buffers readers keep names in,
// so a part carries at most 1008 payload bytes; the parts of a payload follow each other in order.
inline constexpr std::string_view kExtensionMarker{"\0WMX", 4};
inline constexpr std::uint8_t kExtensionLayoutVersion = 1;
inline constexpr std::size_t kExtensionHeaderBytes = 16;
inline constexpr std::size_t kMaxExtensionBlockBytes = 1024;
inline constexpr std::size_t kMaxExtensionPartBytes =
    kMaxExtensionBlockBytes - kExtensionHeaderBytes;
// Far beyond what any extension holds; a larger declared length is damage, refused unread.
inline constexpr std::uint32_t kMaxExtensionPayloadBytes = 1u << 20;

// One extension's payload, whole.
struct ExtensionPayload {
    std::uint16_t m_nType = 0;
    std::uint8_t m_nVersion = 0;
    std::vector<std::uint8_t> m_bytes;

    bool operator==(const ExtensionPayload&) const = default;
};

// A payload read from the file, with the offset of its first block.
struct ReadExtension {
    ExtensionPayload m_payload;
    std::size_t m_nOffset = 0;
};

// A block or payload that was skipped, and the file offset of its block.
struct ExtensionProblem {
    std::size_t m_nOffset = 0;
    std::string m_strReason;

    bool operator==(const ExtensionProblem&) const = default;
};

// Whether a survey name of a block without point records is an extension block.
bool IsExtensionName(std::string_view name);

// The name strings of the blocks that carry `payload`, in order.
std::vector<std::string> ExtensionBlockNames(const ExtensionPayload& payload);

// Puts the parts read from the file back together. A damaged block drops the payload it belongs
// to and is reported; the blocks around it are not affected.
class ExtensionAssembler final {
public:
    // `name` is an extension block's name string; `offset` is where its block starts.
    void AddBlock(std::string_view name, std::size_t offset);
    // The complete payloads in file order; problems include parts missing at the end.
    std::vector<ReadExtension> Finish(std::vector<ExtensionProblem>& problems);

private:
    struct Header {
        std::uint8_t layout = 0;
        std::uint8_t version = 0;
        std::uint16_t type = 0;
        std::uint16_t index = 0;
        std::uint16_t count = 0;
        std::uint32_t length = 0;
    };
    void AbandonPending();
    void Drop(std::size_t offset, const std::string& reason);
    void Continue(const Header& header, std::string_view part, std::size_t offset);
    void Start(const Header& header, std::string_view part, std::size_t offset);
    void CompleteIfLast();

    std::vector<ReadExtension> m_payloads;
    std::vector<ExtensionProblem> m_problems;
    bool m_bPending = false;
    std::size_t m_nPendingOffset = 0;
    Header m_pending;
    ExtensionPayload m_assembling;
};
