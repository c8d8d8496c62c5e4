/*
 * Reads the bytes of a survey file into a SurveyFileContents and writes a SurveyDocument back in
 * the current layout. Reading runs front to back through one ByteReader: the header, then block
 * after block, with extension payloads collected on the way and decoded only after the last block.
 * A FileDamaged thrown during that pass discards the contents, and the leading bytes then help
 * decide whether the file is called damaged or no survey file. The writing side must keep to the
 * field order the reading side expects.
 */
#include "survey/document/SurveyFile.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "survey/document/ByteCodec.h"
#include "survey/document/PointLinks.h"
#include "survey/document/SurveyDocument.h"

namespace {

// The earlier layout has no location and no time stamp, so these keep their defaults there.
// Reading them anyway would shift every later field of the file.
MapPoint ReadPoint(ByteReader& in, bool currentLayout)
{
    MapPoint point;
    point.m_strName = in.String("point name");
    if (currentLayout) {
        point.m_strLocation = in.String("point location");
    }
    point.m_nKind = in.Int32("point kind");
    if (point.m_nKind == PK_ACCESS_POINT) {
        point.m_cbAddress = in.Byte("address count");
        // Checked before the loop, which would otherwise write past the end of m_abAddress; this
        // relies on Refuse not returning.
        if (point.m_cbAddress > kMaxAddressBytes) {
            in.Refuse("address count " + std::to_string(point.m_cbAddress) + " is above 11");
        }
        for (std::size_t i = 0; i < point.m_cbAddress; ++i) {
            point.m_abAddress[i] = in.Byte("address");
        }
    } else if (point.m_nKind == PK_SAMPLE_POINT) {
        if (currentLayout) {
            point.m_tLogged = in.Int32("time stamp");
        }
        point.m_nThroughput = in.Int32("throughput");
        point.m_nStability = in.Int32("stability");
    } else {
        // The kind decides which fields follow, so after an unknown one neither the position nor
        // the next record could be found.
        in.Refuse("unknown point kind " + std::to_string(point.m_nKind));
    }
    point.m_x = in.Int32("point position");
    point.m_y = in.Int32("point position");
    return point;
}

// Fills `contents` in place rather than returning a value: when a later header field fails,
// NotSurveyFile still needs to see whether the marker was found.
void ReadHeader(ByteReader& in, SurveyFileContents& contents)
{
    contents.m_bCurrentLayout = in.Int32("header") == FILE_MARKER;
    contents.m_strTitle = in.String("title");
    if (in.Remaining() == 0) {
        return; // a file of the title alone keeps the default size
    }
    contents.m_nWidth = in.Int32("floor-plan size");
    contents.m_nHeight = in.Int32("floor-plan size");
    contents.m_strOverlayPath = in.String("overlay path");
}

// State carried from one block to the next within a single reading. `baseName` is a view, so the
// caller's text must outlive it.
struct BlockReading {
    std::string_view baseName;
    int unnamedCounter = 0;
    // Null when extension blocks are read as the layout's rules alone read them.
    ExtensionAssembler* extensions = nullptr;
};

// One block: its survey is kept only when it received a sample point.
void ReadBlock(ByteReader& in, SurveyFileContents& contents, BlockReading& reading)
{
    // Taken before anything is read, so that problems name the start of the block.
    const std::size_t offset = in.Offset();
    const std::int32_t first = in.Int32("block header");
    const bool named = first == BLOCK_NAMED;
    // A named block starts with -1, its count and its name; an unnamed one starts with the count
    // itself. So -1, 3, "Attic" and a bare 3 both announce three records, while a first value of
    // -2 ends as a negative count and is refused.
    const std::int32_t count = named ? in.Int32("block header") : first;
    if (count < 0) {
        in.Refuse("negative record count " + std::to_string(count));
    }
    Survey survey;
    if (named) {
        survey.m_strName = in.String("survey name");
        // The count must be zero: a survey with points stays a survey even if its name begins with
        // the extension marker.
        if (count == 0 && reading.extensions != nullptr && IsExtensionName(survey.m_strName)) {
            reading.extensions->AddBlock(survey.m_strName, offset);
            return;
        }
    }
    // Nothing is reserved for `count`, which comes straight from the file; an oversized one runs
    // into the end of the data instead of asking for a huge allocation.
    for (std::int32_t i = 0; i < count; ++i) {
        MapPoint point = ReadPoint(in, contents.m_bCurrentLayout);
        // Access points go to one common list whichever block holds them, so a block of access
        // points alone leaves its survey empty and is dropped below.
        if (point.m_nKind == PK_ACCESS_POINT) {
            contents.m_accessPoints.push_back(std::move(point));
        } else {
            survey.AppendSample(point);
        }
    }
    // Has to precede the naming, so that a dropped block uses up no number.
    if (survey.m_points.empty()) {
        return;
    }
    if (!named) {
        survey.m_strName = std::string(reading.baseName);
        // With the base name "attic", the unnamed surveys kept become "attic", "attic1" and
        // "attic2".
        if (reading.unnamedCounter > 0) {
            survey.m_strName += std::to_string(reading.unnamedCounter);
        }
        ++reading.unnamedCounter;
    }
    contents.m_surveys.push_back(std::move(survey));
}

// Mirrors ReadPoint for the current layout, so location and time stamp are always part of what it
// writes for a sample point.
void PutPoint(std::vector<std::uint8_t>& out, const MapPoint& point)
{
    PutString(out, point.m_strName);
    PutString(out, point.m_strLocation);
    PutInt32(out, point.m_nKind);
    if (point.m_nKind == PK_SAMPLE_POINT) {
        PutInt32(out, point.m_tLogged);
        PutInt32(out, point.m_nThroughput);
        PutInt32(out, point.m_nStability);
    } else if (point.m_nKind == PK_ACCESS_POINT) {
        // Capped because ReadPoint refuses a larger count, and with it the whole file; it also
        // keeps the copy inside the address array.
        const auto count = std::min<std::uint8_t>(point.m_cbAddress, kMaxAddressBytes);
        out.push_back(count);
        out.insert(out.end(), point.m_abAddress.begin(), point.m_abAddress.begin() + count);
    }
    PutInt32(out, point.m_x);
    PutInt32(out, point.m_y);
}

// Matches the known version exactly. Point links of another version go to DecodeExtras, which
// keeps them raw.
bool IsPointLinks(const ExtensionPayload& payload)
{
    return payload.m_nType == static_cast<std::uint16_t>(ExtensionType::PointLinks) &&
           payload.m_nVersion == kKnownExtensionVersion;
}

// The document's own point link facts replace any kept unread from a newer version.
std::vector<ExtensionPayload> Extensions(const SurveyDocument& document)
{
    std::vector<ExtensionPayload> payloads = EncodeExtras(document.m_extras);
    std::vector<ExtensionPayload> links = EncodePointLinks(document.m_surveys);
    // Without links of its own the document leaves the kept ones in place, so point links of a
    // newer version survive being opened and saved.
    if (!links.empty()) {
        std::erase_if(payloads, [](const ExtensionPayload& kept) {
            return kept.m_nType == static_cast<std::uint16_t>(ExtensionType::PointLinks);
        });
        payloads.insert(payloads.end(), links.begin(), links.end());
    }
    return payloads;
}

// The leading bytes of the files most often opened by mistake.
struct Signature {
    std::string_view bytes;
    std::size_t offset;
    const char* kind;
};

using namespace std::string_view_literals;

// The sv suffix matters: it keeps the NUL bytes inside the TIFF entries, where a plain C string
// would end early. WEBP sits at offset 8, after the container's own tag and length.
constexpr std::array kSignatures = {
    Signature{"\x89PNG\r\n\x1a\n"sv, 0, "a PNG image"},
    Signature{"\xff\xd8\xff"sv, 0, "a JPEG image"},
    Signature{"GIF8"sv, 0, "a GIF image"},
    Signature{"BM"sv, 0, "a BMP image"},
    Signature{"II*\0"sv, 0, "a TIFF image"},
    Signature{"MM\0*"sv, 0, "a TIFF image"},
    Signature{"WEBP"sv, 8, "a WebP image"},
    Signature{"%PDF"sv, 0, "a PDF document"},
    Signature{"PK\x03\x04"sv, 0, "a ZIP archive or an office document"},
    Signature{"\x1f\x8b"sv, 0, "a gzip archive"},
};

constexpr std::size_t kTextProbeBytes = 512;

// Bytes from 0x80 up pass, so text in a code page or in UTF-8 counts; a NUL or another control
// byte within the probe does not.
bool LooksLikeText(std::span<const std::uint8_t> bytes)
{
    const auto probe = bytes.first(std::min(bytes.size(), kTextProbeBytes));
    return std::all_of(probe.begin(), probe.end(), [](std::uint8_t byte) {
        return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
    });
}

// Signatures are tried before the text test, because a PDF, for one, can begin with nothing but
// printable characters and would be called text.
std::optional<std::string> ForeignKind(std::span<const std::uint8_t> bytes)
{
    for (const Signature& signature : kSignatures) {
        const std::size_t end = signature.offset + signature.bytes.size();
        // The length is checked first so that the comparison stays inside the file; WebP, for
        // example, needs 12 bytes. The cast is needed where char is signed: '\x89' would be
        // negative there and never equal the byte 0x89.
        if (bytes.size() >= end &&
            std::equal(signature.bytes.begin(), signature.bytes.end(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(signature.offset),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
            return signature.kind;
        }
    }
    if (LooksLikeText(bytes)) {
        return "text";
    }
    return std::nullopt;
}

// Only a file that failed to read is judged, so a survey file of the earlier layout whose marker
// happens to look like another format still opens.
std::optional<SurveyFileError> NotSurveyFile(std::span<const std::uint8_t> bytes,
                                             const SurveyFileContents& contents, bool headerRead)
{
    // With the marker present the file is a survey file, so its damage is reported with the
    // offset.
    if (contents.m_bCurrentLayout) {
        return std::nullopt;
    }
    const std::optional<std::string> kind = ForeignKind(bytes);
    // A readable header and no foreign signature means a damaged file of the earlier layout; an
    // unreadable header is enough on its own to call it no survey file.
    if (!kind && headerRead) {
        return std::nullopt;
    }
    std::string reason = "it is not a survey file";
    if (kind) {
        reason += " (it looks like " + *kind + ")";
    }
    return SurveyFileError{reason, 0, true};
}

} // namespace

SurveyFileResult ReadSurveyFile(std::span<const std::uint8_t> bytes, std::string_view baseName,
                                ExtensionSupport support)
{
    ByteReader in(bytes);
    SurveyFileContents contents;
    ExtensionAssembler extensions;
    bool headerRead = false;
    try {
        ReadHeader(in, contents);
        headerRead = true;
        // The earlier layout predates extensions: its blocks are read by the layout's rules alone.
        const bool withExtensions = support == ExtensionSupport::On && contents.m_bCurrentLayout;
        BlockReading reading{baseName, 0, withExtensions ? &extensions : nullptr};
        // Fewer than 4 bytes cannot start a block: the format stops reading there.
        while (in.Remaining() >= 4) {
            ReadBlock(in, contents, reading);
        }
    } catch (const FileDamaged& damage) {
        if (auto foreign = NotSurveyFile(bytes, contents, headerRead)) {
            return *std::move(foreign);
        }
        return SurveyFileError{damage.what(), damage.m_nOffset};
    }
    std::vector<ReadExtension> links;
    std::vector<ReadExtension> others;
    // Finish may run only after the last block, since only then is it certain that parts are
    // missing. Its problems come first in the list, followed by those found while decoding.
    for (ReadExtension& read : extensions.Finish(contents.m_extensionProblems)) {
        (IsPointLinks(read.m_payload) ? links : others).push_back(std::move(read));
    }
    // Needs the complete list of surveys, so it cannot run while blocks are still being read.
    AttachPointLinks(links, contents.m_surveys, contents.m_extensionProblems);
    contents.m_extras = DecodeExtras(others, contents.m_extensionProblems);
    return contents;
}

std::vector<std::uint8_t> WriteSurveyFile(const SurveyDocument& document)
{
    std::vector<std::uint8_t> out;
    PutInt32(out, FILE_MARKER);
    PutString(out, document.m_strTitle);
    PutInt32(out, document.m_nWidth);
    PutInt32(out, document.m_nHeight);
    PutString(out, document.m_strOverlayPath);
    for (const Survey& survey : document.m_surveys) {
        PutInt32(out, BLOCK_NAMED);
        PutInt32(out, static_cast<std::int32_t>(survey.m_points.size()));
        PutString(out, survey.m_strName);
        for (const MapPoint& point : survey.m_points) {
            PutPoint(out, point);
        }
    }
    // Written even when there are no access points: ReadBlock takes a count of 0 as an empty block
    // and keeps nothing of it.
    PutInt32(out, static_cast<std::int32_t>(document.m_accessPoints.size()));
    for (const MapPoint& point : document.m_accessPoints) {
        PutPoint(out, point);
    }
    for (const ExtensionPayload& payload : Extensions(document)) {
        for (const std::string& name : ExtensionBlockNames(payload)) {
            PutInt32(out, BLOCK_NAMED);
            // The zero count is what makes ReadBlock test the name for the extension marker, and
            // what lets other readers pass over the block.
            PutInt32(out, 0);
            PutString(out, name);
        }
    }
    return out;
}

// The dot is looked for only behind the last separator: "maps.old/floor.2.dat" gives "floor.2",
// and "maps.old/floor" gives "floor". A name whose only dot comes first gives an empty string.
std::string SurveyBaseName(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}
