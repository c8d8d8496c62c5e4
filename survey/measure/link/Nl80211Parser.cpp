/*
 * Turns one nl80211 netlink message into entries of a LinkFacts. ParseNl80211Message checks the
 * sizes, copies the message to aligned storage, indexes its attributes by number and passes them
 * to the reader for its kind. The readers fetch values through small helpers that yield nothing
 * for a missing, missized or out-of-range attribute, so damage costs a single fact rather than the
 * whole message. Facts gather over several calls, and some readers depend on what earlier messages
 * left: the station reader on the BSSID, the scan reader on the frequency.
 */
#include "survey/measure/link/Nl80211Parser.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <linux/genetlink.h>
#include <linux/nl80211.h>
#include <netlink/attr.h>
#include <netlink/msg.h>

namespace {

// Indexed by attribute number, hence Max + 1 entries; null means absent. The pointers lead into
// the parsed message, so a table must not outlive that buffer.
template <int Max> using AttributeTable = std::array<nlattr*, Max + 1>;

// Attributes numbered above Max, as a newer kernel may send, are skipped by libnl. The nested
// attribute must not be null; callers test that first.
template <int Max> AttributeTable<Max> ParseNested(nlattr* nested)
{
    AttributeTable<Max> table{};
    nla_parse_nested(table.data(), Max, nested, nullptr);
    return table;
}

// Every attribute is taken only at its exact size: a shorter or longer one is damage.
template <typename T> std::optional<T> Fixed(const nlattr* attribute)
{
    if (attribute == nullptr || nla_len(attribute) != static_cast<int>(sizeof(T))) {
        return std::nullopt;
    }
    // Copied bytewise, so the payload needs no alignment for T.
    T value{};
    std::memcpy(&value, nla_data(attribute), sizeof value);
    return value;
}

std::optional<std::uint32_t> U32(const nlattr* attribute)
{
    return Fixed<std::uint32_t>(attribute);
}

std::optional<std::uint16_t> U16(const nlattr* attribute)
{
    return Fixed<std::uint16_t>(attribute);
}

std::optional<std::uint8_t> U8(const nlattr* attribute)
{
    return Fixed<std::uint8_t>(attribute);
}

std::optional<MacAddress> Mac(const nlattr* attribute)
{
    return Fixed<MacAddress>(attribute);
}

// Signals travel as a signed byte in an 8-bit attribute.
std::optional<std::int8_t> Dbm(const nlattr* attribute)
{
    const auto raw = U8(attribute);
    if (!raw) {
        return std::nullopt;
    }
    // The byte 196 becomes 196 - 256 = -60 dBm. Values outside the valid range count as absent.
    const auto dbm = static_cast<std::int8_t>(*raw);
    return ValidSignalDbm(dbm) ? std::optional<std::int8_t>(dbm) : std::nullopt;
}

std::optional<std::uint32_t> Frequency(const nlattr* attribute)
{
    const auto mhz = U32(attribute);
    return mhz && ValidFrequencyMhz(*mhz) ? mhz : std::nullopt;
}

// Maps the kernel's width code, which is not itself a number of MHz. 80+80 counts as 160, the sum
// of its halves, and an unknown code gives nothing rather than a guess.
std::optional<std::uint16_t> ChannelWidthMhz(std::uint32_t width)
{
    switch (width) {
    case NL80211_CHAN_WIDTH_20_NOHT:
    case NL80211_CHAN_WIDTH_20:
        return 20;
    case NL80211_CHAN_WIDTH_40:
        return 40;
    case NL80211_CHAN_WIDTH_80:
        return 80;
    case NL80211_CHAN_WIDTH_80P80:
    case NL80211_CHAN_WIDTH_160:
        return 160;
    case NL80211_CHAN_WIDTH_320:
        return 320;
    case NL80211_CHAN_WIDTH_5:
        return 5;
    case NL80211_CHAN_WIDTH_10:
        return 10;
    default:
        return std::nullopt;
    }
}

// The widths arrive as flags whose mere presence counts, so only null is tested and no payload is
// read. With no flag at all the rate is a 20 MHz one.
std::uint16_t RateWidthMhz(const AttributeTable<NL80211_RATE_INFO_MAX>& rate)
{
    constexpr std::array<std::pair<int, std::uint16_t>, 6> kWidths{{
        {NL80211_RATE_INFO_320_MHZ_WIDTH, 320},
        {NL80211_RATE_INFO_160_MHZ_WIDTH, 160},
        {NL80211_RATE_INFO_80P80_MHZ_WIDTH, 160},
        {NL80211_RATE_INFO_80_MHZ_WIDTH, 80},
        {NL80211_RATE_INFO_40_MHZ_WIDTH, 40},
        {NL80211_RATE_INFO_10_MHZ_WIDTH, 10},
    }};
    for (const auto& [flag, mhz] : kWidths) {
        if (rate[flag] != nullptr) {
            return mhz;
        }
    }
    return rate[NL80211_RATE_INFO_5_MHZ_WIDTH] != nullptr ? 5 : 20;
}

// The newest generation's MCS and streams the rate names; HT tells streams through its MCS.
void ReadModulation(const AttributeTable<NL80211_RATE_INFO_MAX>& table, LinkRate& rate)
{
    constexpr std::array<std::pair<int, int>, 3> kMcsAndNss{{
        {NL80211_RATE_INFO_EHT_MCS, NL80211_RATE_INFO_EHT_NSS},
        {NL80211_RATE_INFO_HE_MCS, NL80211_RATE_INFO_HE_NSS},
        {NL80211_RATE_INFO_VHT_MCS, NL80211_RATE_INFO_VHT_NSS},
    }};
    for (const auto& [mcs, nss] : kMcsAndNss) {
        if (table[mcs] != nullptr) {
            // A wrongly sized MCS leaves the field empty even though the loop stops here, and the
            // HT attribute below is then tried.
            rate.m_nMcs = U8(table[mcs]);
            rate.m_nNss = U8(table[nss]);
            break;
        }
    }
    if (!rate.m_nMcs && table[NL80211_RATE_INFO_MCS] != nullptr) {
        rate.m_nMcs = U8(table[NL80211_RATE_INFO_MCS]);
        // HT numbers its MCS in groups of eight per stream: 7 gives 7 / 8 + 1 = 1 stream, 15 gives
        // 2, 31 gives 4. From 32 on the pattern ends, so the streams stay unknown.
        if (rate.m_nMcs && *rate.m_nMcs < 32) {
            rate.m_nNss = static_cast<std::uint8_t>(*rate.m_nMcs / 8 + 1);
        }
    }
    // The bounds come after the stream count is worked out, so dropping the MCS here does not lose
    // the streams.
    if (rate.m_nMcs && *rate.m_nMcs > kMaxMcs) {
        rate.m_nMcs.reset();
    }
    if (rate.m_nNss && (*rate.m_nNss == 0 || *rate.m_nNss > kMaxNss)) {
        rate.m_nNss.reset();
    }
}

std::optional<LinkRate> Rate(nlattr* nested)
{
    if (nested == nullptr) {
        return std::nullopt;
    }
    const auto table = ParseNested<NL80211_RATE_INFO_MAX>(nested);
    // The 32-bit attribute is preferred because the 16-bit one, in units of 100 kbit/s, ends at
    // 6553.5 Mbit/s.
    std::optional<std::uint32_t> bitrate = U32(table[NL80211_RATE_INFO_BITRATE32]);
    if (!bitrate) {
        bitrate = U16(table[NL80211_RATE_INFO_BITRATE]);
    }
    // Without a usable bitrate the whole rate is dropped, modulation and width included.
    if (!bitrate || *bitrate == 0 || *bitrate > kMaxBitrate100Kbps) {
        return std::nullopt;
    }
    LinkRate rate;
    rate.m_nBitrate100Kbps = *bitrate;
    ReadModulation(table, rate);
    rate.m_nWidthMhz = RateWidthMhz(table);
    rate.m_bShortGuard = table[NL80211_RATE_INFO_SHORT_GI] != nullptr;
    return rate;
}

// Leaves the field as it was when the value is absent or above max, unlike a plain assignment,
// which would clear it.
template <typename T> void Bounded(std::optional<T>& field, std::optional<T> value, T max)
{
    if (value && *value <= max) {
        field = value;
    }
}

void ReadInterface(const AttributeTable<NL80211_ATTR_MAX>& attrs, LinkFacts& facts)
{
    // An SSID is raw bytes without a terminating zero, so its length comes from the attribute, and
    // zero bytes inside it are kept. An empty or overlong one leaves the earlier value.
    if (const nlattr* ssid = attrs[NL80211_ATTR_SSID];
        ssid != nullptr && nla_len(ssid) > 0 &&
        static_cast<std::size_t>(nla_len(ssid)) <= kMaxSsidBytes) {
        facts.m_strSsid.assign(static_cast<const char*>(nla_data(ssid)),
                               static_cast<std::size_t>(nla_len(ssid)));
    }
    if (const auto mac = Mac(attrs[NL80211_ATTR_MAC])) {
        facts.m_mac = mac;
    }
    if (const auto mhz = Frequency(attrs[NL80211_ATTR_WIPHY_FREQ])) {
        facts.m_nFrequencyMhz = mhz;
    }
    if (const auto width = U32(attrs[NL80211_ATTR_CHANNEL_WIDTH])) {
        // A width code that is present but unknown clears an earlier width; a missing attribute
        // leaves it.
        facts.m_nWidthMhz = ChannelWidthMhz(*width);
    }
}

void ReadStation(const AttributeTable<NL80211_ATTR_MAX>& attrs, LinkFacts& facts)
{
    // In a station message this address is the peer's. Once a BSSID is known, entries for other
    // peers are ignored; if none is known, the first station with info sets it and so shuts out
    // the rest.
    const auto peer = Mac(attrs[NL80211_ATTR_MAC]);
    if (!peer || attrs[NL80211_ATTR_STA_INFO] == nullptr ||
        (facts.m_bssid && *facts.m_bssid != *peer)) {
        return;
    }
    facts.m_bssid = peer;
    const auto info = ParseNested<NL80211_STA_INFO_MAX>(attrs[NL80211_ATTR_STA_INFO]);
    // These plain assignments clear a value this message lacks, so signal and rates always come
    // from the same station entry.
    facts.m_nSignalDbm = Dbm(info[NL80211_STA_INFO_SIGNAL]);
    facts.m_nSignalAvgDbm = Dbm(info[NL80211_STA_INFO_SIGNAL_AVG]);
    facts.m_tx = Rate(info[NL80211_STA_INFO_TX_BITRATE]);
    facts.m_rx = Rate(info[NL80211_STA_INFO_RX_BITRATE]);
    Bounded(facts.m_nConnectedSeconds, U32(info[NL80211_STA_INFO_CONNECTED_TIME]),
            kMaxConnectedSeconds);
    facts.m_nTxRetries = U32(info[NL80211_STA_INFO_TX_RETRIES]);
    facts.m_nTxFailed = U32(info[NL80211_STA_INFO_TX_FAILED]);
}

void ReadScan(const AttributeTable<NL80211_ATTR_MAX>& attrs, LinkFacts& facts)
{
    if (attrs[NL80211_ATTR_BSS] == nullptr) {
        return;
    }
    const auto bss = ParseNested<NL80211_BSS_MAX>(attrs[NL80211_ATTR_BSS]);
    const auto status = U32(bss[NL80211_BSS_STATUS]);
    const auto bssid = Mac(bss[NL80211_BSS_BSSID]);
    // A scan dump lists every BSS heard; only the one this interface is associated with describes
    // the link.
    if (!status || *status != NL80211_BSS_STATUS_ASSOCIATED || !bssid) {
        return;
    }
    facts.m_bssid = bssid;
    // The interface's own frequency takes precedence; the scan's only fills a gap.
    if (!facts.m_nFrequencyMhz) {
        facts.m_nFrequencyMhz = Frequency(bss[NL80211_BSS_FREQUENCY]);
    }
}

void ReadSurvey(const AttributeTable<NL80211_ATTR_MAX>& attrs, LinkFacts& facts)
{
    if (attrs[NL80211_ATTR_SURVEY_INFO] == nullptr) {
        return;
    }
    const auto survey = ParseNested<NL80211_SURVEY_INFO_MAX>(attrs[NL80211_ATTR_SURVEY_INFO]);
    // A survey has one message per channel, and the noise of channels not in use must not replace
    // that of the link's own.
    if (survey[NL80211_SURVEY_INFO_IN_USE] != nullptr) {
        facts.m_nNoiseDbm = Dbm(survey[NL80211_SURVEY_INFO_NOISE]);
    }
}

// The kernel answers a GET command with the matching NEW command, so these are the codes to expect
// in replies.
Nl80211Message KindOf(std::uint8_t command)
{
    switch (command) {
    case NL80211_CMD_NEW_INTERFACE:
        return Nl80211Message::Interface;
    case NL80211_CMD_NEW_STATION:
        return Nl80211Message::Station;
    case NL80211_CMD_NEW_SCAN_RESULTS:
        return Nl80211Message::Scan;
    case NL80211_CMD_NEW_SURVEY_RESULTS:
        return Nl80211Message::Survey;
    default:
        return Nl80211Message::Other;
    }
}

// A copy on 4-byte boundaries, as the attribute walk reads its headers in place.
std::vector<std::uint32_t> Aligned(std::span<const std::uint8_t> message)
{
    // Rounded up to whole words, with the spare bytes zero: 61 bytes take (61 + 3) / 4 = 16 words,
    // or 64 bytes.
    std::vector<std::uint32_t> words((message.size() + 3) / 4, 0);
    std::memcpy(words.data(), message.data(), message.size());
    return words;
}

} // namespace

// Facts are touched only after all size checks have passed; a refused message returns Other with
// the reason. The family number is not checked here, so the caller must pass only nl80211
// messages, as LinkReader::Collect does.
Nl80211Result ParseNl80211Message(std::span<const std::uint8_t> message, LinkFacts& facts)
{
    constexpr std::size_t kHeaders = NLMSG_HDRLEN + GENL_HDRLEN;
    if (message.size() > kMaxNl80211MessageBytes) {
        return {Nl80211Message::Other,
                "a message of " + std::to_string(message.size()) + " bytes, over the bound"};
    }
    // Must come before the header is read, since nlmsg_len itself lies within these bytes.
    if (message.size() < kHeaders) {
        return {Nl80211Message::Other, "truncated before its headers"};
    }
    std::vector<std::uint32_t> words = Aligned(message);
    auto* header = reinterpret_cast<nlmsghdr*>(words.data());
    // The lower bound keeps the attribute length computed below from going under zero, the upper
    // one keeps the walk inside the copy. Extra bytes after nlmsg_len are allowed and ignored.
    if (header->nlmsg_len < kHeaders || header->nlmsg_len > message.size()) {
        return {Nl80211Message::Other, "truncated: its header says " +
                                           std::to_string(header->nlmsg_len) + " bytes, " +
                                           std::to_string(message.size()) + " arrived"};
    }
    // Types below this are reserved for netlink itself, such as errors and the end of a dump, and
    // carry no generic netlink header.
    if (header->nlmsg_type < NLMSG_MIN_TYPE) {
        return {Nl80211Message::Other, "a netlink control message"};
    }
    const auto* genl = reinterpret_cast<const genlmsghdr*>(nlmsg_data(header));
    const Nl80211Message kind = KindOf(genl->cmd);
    AttributeTable<NL80211_ATTR_MAX> attrs{};
    auto* first = reinterpret_cast<nlattr*>(reinterpret_cast<std::uint8_t*>(header) + kHeaders);
    nla_parse(attrs.data(), NL80211_ATTR_MAX, first, static_cast<int>(header->nlmsg_len - kHeaders),
              nullptr);
    switch (kind) {
    case Nl80211Message::Interface:
        ReadInterface(attrs, facts);
        break;
    case Nl80211Message::Station:
        ReadStation(attrs, facts);
        break;
    case Nl80211Message::Scan:
        ReadScan(attrs, facts);
        break;
    case Nl80211Message::Survey:
        ReadSurvey(attrs, facts);
        break;
    case Nl80211Message::Other:
        break;
    }
    // An empty text means the message was well formed, even when its kind is Other and nothing was
    // taken from it.
    return {kind, {}};
}
