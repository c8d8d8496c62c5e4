/*
 * Turns a survey's optional extras into typed extension payloads and back. Writing goes through
 * EncodeExtras, which puts the values the document holds first and then appends the kept payloads
 * that none of them replaces. Reading goes through DecodeExtras, which passes payloads one by one
 * through Decode into a single SurveyExtras: known ones are parsed, unknown or newer ones are
 * stored raw, and bad ones become an ExtensionProblem. Field order is fixed only by the Put and
 * Read code agreeing, so both sides must change together.
 */
#include "survey/document/SurveyExtras.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "survey/document/ByteCodec.h"

namespace {

// Type 4, the point links, is left out on purpose: one that reaches Decode counts as unknown and
// is kept raw. A new type needs an entry here as well as a case in DecodeKnown.
bool Known(std::uint16_t type)
{
    return (type >= static_cast<std::uint16_t>(ExtensionType::Scale) &&
            type <= static_cast<std::uint16_t>(ExtensionType::SiteFacts)) ||
           type == static_cast<std::uint16_t>(ExtensionType::SignalScale);
}

// Stamps the one version shared by all types. Raising kKnownExtensionVersion moves every type at
// once, and Decode would then report payloads of version 1 as not known unless it learned to read
// them.
ExtensionPayload Payload(ExtensionType type, std::vector<std::uint8_t> bytes)
{
    return {static_cast<std::uint16_t>(type), kKnownExtensionVersion, std::move(bytes)};
}

// The order here must match ReadRange; nothing in the bytes tells the four numbers apart.
void PutRange(std::vector<std::uint8_t>& out, const GaugeRange& range)
{
    PutInt32(out, range.RangeMin);
    PutInt32(out, range.RangeMax);
    PutInt32(out, range.ThresholdMin);
    PutInt32(out, range.ThresholdMax);
}

GaugeRange ReadRange(ByteReader& in)
{
    GaugeRange range;
    range.RangeMin = in.Int32("colour scale");
    range.RangeMax = in.Int32("colour scale");
    range.ThresholdMin = in.Int32("colour scale");
    // Taken as stored: the Settings dialog, too, keeps unordered values as they were typed.
    range.ThresholdMax = in.Int32("colour scale");
    return range;
}

// The bound is checked here so that no fact longer than EncodeExtras would write gets into the
// extras.
std::string ReadFact(ByteReader& in, std::size_t bound)
{
    std::string text = in.String("site facts");
    if (text.size() > bound) {
        in.Refuse("a site fact of " + std::to_string(text.size()) + " bytes, over its bound of " +
                  std::to_string(bound));
    }
    return text;
}

void DecodeKnown(ExtensionType type, ByteReader& in, SurveyExtras& extras)
{
    switch (type) {
    case ExtensionType::Scale: {
        // The double travels as its 64-bit pattern, so it comes back exactly as written; any
        // pattern can be stored, which is why NaN and infinity have to be ruled out next.
        const auto pixelsPerMetre = std::bit_cast<double>(in.UInt64("scale"));
        if (!ValidPixelsPerMetre(pixelsPerMetre)) {
            in.Refuse("a scale outside " + std::to_string(kMinPixelsPerMetre) + " to " +
                      std::to_string(kMaxPixelsPerMetre) + " pixels per metre");
        }
        extras.m_fPixelsPerMetre = pixelsPerMetre;
        break;
    }
    case ExtensionType::ColourScale: {
        SurveyColourScale scale;
        scale.m_throughput = ReadRange(in);
        scale.m_stability = ReadRange(in);
        extras.m_colourScale = scale;
        break;
    }
    case ExtensionType::SiteFacts:
        extras.m_site.m_strSite = ReadFact(in, kMaxSiteFactBytes);
        extras.m_site.m_strFloor = ReadFact(in, kMaxSiteFactBytes);
        extras.m_site.m_strCustomer = ReadFact(in, kMaxSiteFactBytes);
        extras.m_site.m_strSurveyor = ReadFact(in, kMaxSiteFactBytes);
        extras.m_site.m_strNotes = ReadFact(in, kMaxSiteNotesBytes);
        break;
    case ExtensionType::PointLinks:
        break; // read with the surveys, never among the extras
    case ExtensionType::SignalScale:
        extras.m_signalScale = ReadRange(in);
        break;
    }
    // A payload must be used up exactly: a colour scale is 2 ranges of 4 int32 values, 32 bytes,
    // and one of 33 is refused. Adding a field therefore needs a new version, not just more bytes.
    if (in.Remaining() != 0) {
        in.Refuse(std::to_string(in.Remaining()) + " bytes after its last field");
    }
}

// Decodes into a copy, so a payload that fails half-way leaves nothing of itself behind.
void Decode(const ReadExtension& read, SurveyExtras& extras,
            std::vector<ExtensionProblem>& problems)
{
    const ExtensionPayload& payload = read.m_payload;
    // Must come before the check for older versions: an unknown type is kept whatever its version,
    // while a known type is kept only when its version is newer than this code reads.
    if (!Known(payload.m_nType) || payload.m_nVersion > kKnownExtensionVersion) {
        extras.m_kept.push_back(payload);
        return;
    }
    const std::string what = ExtensionTypeName(payload.m_nType);
    if (payload.m_nVersion < kKnownExtensionVersion) {
        problems.push_back(
            {read.m_nOffset,
             what + " of version " + std::to_string(payload.m_nVersion) + " is not known"});
        return;
    }
    SurveyExtras decoded = extras;
    ByteReader in{std::span<const std::uint8_t>(payload.m_bytes)};
    try {
        DecodeKnown(static_cast<ExtensionType>(payload.m_nType), in, decoded);
    } catch (const FileDamaged& damage) {
        problems.push_back({read.m_nOffset, what + " is damaged: " + damage.what()});
        return;
    }
    extras = std::move(decoded);
}

} // namespace

bool SiteFacts::Empty() const
{
    return *this == SiteFacts{};
}

// The pointers lead into `site` itself, so the list may be used only while that object lives.
std::array<std::pair<const char*, const std::string*>, 5> SiteFactList(const SiteFacts& site)
{
    return {{{"Site", &site.m_strSite},
             {"Floor", &site.m_strFloor},
             {"Customer", &site.m_strCustomer},
             {"Surveyor", &site.m_strSurveyor},
             {"Notes", &site.m_strNotes}}};
}

std::array<std::pair<const char*, std::string*>, 5> EditableSiteFactList(SiteFacts& site)
{
    std::array<std::pair<const char*, std::string*>, 5> facts;
    // Built from the const list so that labels and order exist once. Casting const away is allowed
    // because the pointers lead into `site`, which was passed as non-const.
    const auto list = SiteFactList(site);
    for (std::size_t i = 0; i < list.size(); ++i) {
        facts[i] = {list[i].first, const_cast<std::string*>(list[i].second)};
    }
    return facts;
}

// Both bounds are inclusive, so 0.01 and 100000 pass; zero, negative values, NaN and infinity do
// not.
bool ValidPixelsPerMetre(double pixelsPerMetre)
{
    return std::isfinite(pixelsPerMetre) && pixelsPerMetre >= kMinPixelsPerMetre &&
           pixelsPerMetre <= kMaxPixelsPerMetre;
}

std::string ExtensionTypeName(std::uint16_t type)
{
    // Any uint16 may be cast, as the enum has a fixed underlying type; values without a case fall
    // through to "unknown".
    switch (static_cast<ExtensionType>(type)) {
    case ExtensionType::Scale:
        return "scale";
    case ExtensionType::ColourScale:
        return "colour scale";
    case ExtensionType::SiteFacts:
        return "site facts";
    case ExtensionType::PointLinks:
        return "point link facts";
    case ExtensionType::SignalScale:
        return "signal scale";
    }
    return "unknown";
}

// Unset optionals and empty site facts give no payload, which lets a kept payload of that type be
// written instead.
std::vector<ExtensionPayload> EncodeExtras(const SurveyExtras& extras)
{
    std::vector<ExtensionPayload> payloads;
    if (extras.m_fPixelsPerMetre) {
        std::vector<std::uint8_t> bytes;
        PutUInt64(bytes, std::bit_cast<std::uint64_t>(*extras.m_fPixelsPerMetre));
        payloads.push_back(Payload(ExtensionType::Scale, std::move(bytes)));
    }
    if (extras.m_colourScale) {
        std::vector<std::uint8_t> bytes;
        PutRange(bytes, extras.m_colourScale->m_throughput);
        PutRange(bytes, extras.m_colourScale->m_stability);
        payloads.push_back(Payload(ExtensionType::ColourScale, std::move(bytes)));
    }
    if (extras.m_signalScale) {
        std::vector<std::uint8_t> bytes;
        PutRange(bytes, *extras.m_signalScale);
        payloads.push_back(Payload(ExtensionType::SignalScale, std::move(bytes)));
    }
    if (!extras.m_site.Empty()) {
        std::vector<std::uint8_t> bytes;
        const SiteFacts& site = extras.m_site;
        for (const std::string* fact :
             {&site.m_strSite, &site.m_strFloor, &site.m_strCustomer, &site.m_strSurveyor}) {
            // Cut to the bound ReadFact enforces, else the whole payload would be refused on the
            // next reading: a 300-byte site name is stored as its first 255 bytes.
            PutString(bytes, fact->substr(0, kMaxSiteFactBytes));
        }
        PutString(bytes, site.m_strNotes.substr(0, kMaxSiteNotesBytes));
        payloads.push_back(Payload(ExtensionType::SiteFacts, std::move(bytes)));
    }
    // Only the document's own payloads replace kept ones: a kept type may span several payloads.
    const auto own = static_cast<std::ptrdiff_t>(payloads.size());
    // Two kept payloads of type 9 are both written, since the search stops at `own` and never sees
    // the first one appended. The iterators are taken anew on each pass because push_back may move
    // the array.
    for (const ExtensionPayload& kept : extras.m_kept) {
        const bool replaced = std::any_of(
            payloads.begin(), payloads.begin() + own,
            [&kept](const ExtensionPayload& mine) { return mine.m_nType == kept.m_nType; });
        if (!replaced) {
            payloads.push_back(kept);
        }
    }
    return payloads;
}

// Payloads are applied in file order, so of two good ones of the same known type the later
// replaces the earlier.
SurveyExtras DecodeExtras(const std::vector<ReadExtension>& read,
                          std::vector<ExtensionProblem>& problems)
{
    SurveyExtras extras;
    for (const ReadExtension& extension : read) {
        Decode(extension, extras, problems);
    }
    return extras;
}
