/*
 * Builds netlink messages in memory and feeds them to ParseNl80211Message, which adds what it
 * accepts to a LinkFacts. Small builders write one kind of message each, and a table pairs a
 * message and the facts known before it with the expected kind, refusal and facts afterwards. Two
 * outcomes are kept apart: a message whose framing is wrong is refused with a problem text, while
 * a readable one with an odd value or a foreign subject just adds nothing for that part. The last
 * test passes several messages through the same facts, where their order matters.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <linux/nl80211.h>
#include <netlink/attr.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>

#include "survey/measure/link/Nl80211Parser.h"

namespace {

// Becomes the message type, so it must lie above the types below NLMSG_MIN_TYPE (0x10) that
// netlink keeps for control messages.
constexpr int kFamily = 0x1c;
constexpr MacAddress kAp{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr MacAddress kOwn{0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0xee};

// A message as nl80211 sends it, built with the library's own writers.
class Message final {
public:
    explicit Message(std::uint8_t command) : m_message(nlmsg_alloc())
    {
        genlmsg_put(m_message.get(), 0, 1, kFamily, 0, 0, command, 0);
    }
    nl_msg* get() const { return m_message.get(); }
    std::vector<std::uint8_t> Bytes() const
    {
        // nlmsg_len covers the headers and the attributes written so far, so the copy ends with
        // the message and not with the larger buffer that was allocated.
        const nlmsghdr* header = nlmsg_hdr(m_message.get());
        const auto* first = reinterpret_cast<const std::uint8_t*>(header);
        return {first, first + header->nlmsg_len};
    }

private:
    struct Free {
        void operator()(nl_msg* message) const { nlmsg_free(message); }
    };
    std::unique_ptr<nl_msg, Free> m_message;
};

void PutMac(nl_msg* message, int type, const MacAddress& mac)
{
    nla_put(message, type, static_cast<int>(mac.size()), mac.data());
}

// Signal and noise travel as a signed byte in an unsigned attribute: -61 is written as 0xC3.
void PutSigned(nl_msg* message, int type, int value)
{
    nla_put_u8(message, type, static_cast<std::uint8_t>(static_cast<std::int8_t>(value)));
}

// A station entry of the joined access point with `fill` writing inside NL80211_ATTR_STA_INFO.
std::vector<std::uint8_t> Station(const MacAddress& peer, const std::function<void(nl_msg*)>& fill)
{
    Message message(NL80211_CMD_NEW_STATION);
    PutMac(message.get(), NL80211_ATTR_MAC, peer);
    // Whatever is put between start and end lands inside the nest; nla_nest_end then writes the
    // nest's length, so leaving it out would break the message.
    nlattr* info = nla_nest_start(message.get(), NL80211_ATTR_STA_INFO);
    fill(message.get());
    nla_nest_end(message.get(), info);
    return message.Bytes();
}

void PutRate(nl_msg* message, int type, const std::function<void(nl_msg*)>& fill)
{
    nlattr* rate = nla_nest_start(message, type);
    fill(message);
    nla_nest_end(message, rate);
}

// The order of the attributes matters: the case that cuts a message short computes its offset from
// the index and the SSID coming before the MAC.
std::vector<std::uint8_t> Interface(const std::string& ssid, std::uint32_t mhz, std::uint32_t width)
{
    Message message(NL80211_CMD_NEW_INTERFACE);
    nla_put_u32(message.get(), NL80211_ATTR_IFINDEX, 3);
    // An SSID is raw bytes of a given length, so no terminating zero is sent.
    nla_put(message.get(), NL80211_ATTR_SSID, static_cast<int>(ssid.size()), ssid.data());
    PutMac(message.get(), NL80211_ATTR_MAC, kOwn);
    nla_put_u32(message.get(), NL80211_ATTR_WIPHY_FREQ, mhz);
    nla_put_u32(message.get(), NL80211_ATTR_CHANNEL_WIDTH, width);
    return message.Bytes();
}

std::vector<std::uint8_t> Scan(std::uint32_t status, std::uint32_t mhz)
{
    Message message(NL80211_CMD_NEW_SCAN_RESULTS);
    nlattr* bss = nla_nest_start(message.get(), NL80211_ATTR_BSS);
    PutMac(message.get(), NL80211_BSS_BSSID, kAp);
    nla_put_u32(message.get(), NL80211_BSS_FREQUENCY, mhz);
    nla_put_u32(message.get(), NL80211_BSS_STATUS, status);
    nla_nest_end(message.get(), bss);
    return message.Bytes();
}

std::vector<std::uint8_t> Survey(bool inUse, int noise)
{
    Message message(NL80211_CMD_NEW_SURVEY_RESULTS);
    nlattr* info = nla_nest_start(message.get(), NL80211_ATTR_SURVEY_INFO);
    // The frequency is the same whether the channel is in use or not, so only the flag can tell
    // the two survey cases apart.
    nla_put_u32(message.get(), NL80211_SURVEY_INFO_FREQUENCY, 5180);
    PutSigned(message.get(), NL80211_SURVEY_INFO_NOISE, noise);
    if (inUse) {
        nla_put_flag(message.get(), NL80211_SURVEY_INFO_IN_USE);
    }
    nla_nest_end(message.get(), info);
    return message.Bytes();
}

// Sets the bytes present and the length the header claims independently, so the two can disagree.
// At least the netlink header must be kept, since its length field is written after the cut.
std::vector<std::uint8_t> WithLength(std::vector<std::uint8_t> bytes, std::size_t kept,
                                     std::uint32_t declared)
{
    bytes.resize(kept);
    auto* header = reinterpret_cast<nlmsghdr*>(bytes.data());
    header->nlmsg_len = declared;
    return bytes;
}

LinkFacts Joined(const std::function<void(LinkFacts&)>& fill)
{
    LinkFacts facts;
    facts.m_bssid = kAp;
    fill(facts);
    return facts;
}

// The message is a function, so its bytes are built when the case runs; `after` holds the complete
// facts, so anything added by mistake fails too.
struct ParserCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> message;
    LinkFacts before;
    Nl80211Message kind;
    bool refused;
    LinkFacts after;
};

// gtest finds this by its name and argument types, and prints the case's name instead of a dump of
// its bytes.
void PrintTo(const ParserCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<ParserCase>& Cases()
{
    static const std::vector<ParserCase> cases{
        {"InterfaceGivesSsidMacChannelAndWidth",
         [] { return Interface("Office", 5180, NL80211_CHAN_WIDTH_80); },
         {},
         Nl80211Message::Interface,
         false,
         [] {
             // The message carries the enumerator NL80211_CHAN_WIDTH_80, and the parser turns it
             // into megahertz.
             LinkFacts f;
             f.m_strSsid = "Office";
             f.m_mac = kOwn;
             f.m_nFrequencyMhz = 5180;
             f.m_nWidthMhz = 80;
             return f;
         }()},
        {"InterfaceOutOfBoundsLeavesThoseOut",
         [] { return Interface(std::string(33, 'x'), 900, 99); },
         {},
         Nl80211Message::Interface,
         false,
         [] {
             // An SSID has at most 32 bytes, so 33 is dropped, and so are 900 MHz and the unknown
             // width 99. Each value is judged alone: the MAC of the same message is kept.
             LinkFacts f;
             f.m_mac = kOwn;
             return f;
         }()},
        {"StationWithVhtAndLegacyRates",
         [] {
             return Station(kAp, [](nl_msg* m) {
                 PutSigned(m, NL80211_STA_INFO_SIGNAL, -61);
                 PutSigned(m, NL80211_STA_INFO_SIGNAL_AVG, -60);
                 PutRate(m, NL80211_STA_INFO_TX_BITRATE, [](nl_msg* r) {
                     // Both attributes count in units of 100 kbit/s, so 8667 is 866.7 Mbit/s; the
                     // 16-bit one is the older form of the same rate.
                     nla_put_u32(r, NL80211_RATE_INFO_BITRATE32, 8667);
                     nla_put_u16(r, NL80211_RATE_INFO_BITRATE, 8667);
                     nla_put_u8(r, NL80211_RATE_INFO_VHT_MCS, 9);
                     nla_put_u8(r, NL80211_RATE_INFO_VHT_NSS, 2);
                     nla_put_flag(r, NL80211_RATE_INFO_80_MHZ_WIDTH);
                     nla_put_flag(r, NL80211_RATE_INFO_SHORT_GI);
                 });
                 PutRate(m, NL80211_STA_INFO_RX_BITRATE,
                         [](nl_msg* r) { nla_put_u16(r, NL80211_RATE_INFO_BITRATE, 540); });
                 nla_put_u32(m, NL80211_STA_INFO_CONNECTED_TIME, 3600);
                 nla_put_u32(m, NL80211_STA_INFO_TX_RETRIES, 12);
                 nla_put_u32(m, NL80211_STA_INFO_TX_FAILED, 1);
             });
         },
         {},
         Nl80211Message::Station,
         false,
         Joined([](LinkFacts& f) {
             f.m_nSignalDbm = -61;
             f.m_nSignalAvgDbm = -60;
             f.m_tx = LinkRate{8667, 9, 2, 80, true};
             // A rate without MCS attributes leaves index and streams empty, and without a width
             // flag the width is 20 MHz.
             f.m_rx = LinkRate{540, std::nullopt, std::nullopt, 20, false};
             f.m_nConnectedSeconds = 3600;
             f.m_nTxRetries = 12;
             f.m_nTxFailed = 1;
         })},
        {"StationHtMcsTellsStreams",
         [] {
             return Station(kAp, [](nl_msg* m) {
                 PutRate(m, NL80211_STA_INFO_TX_BITRATE, [](nl_msg* r) {
                     nla_put_u16(r, NL80211_RATE_INFO_BITRATE, 3000);
                     // HT has no attribute for streams; its index counts eight per stream, so 15
                     // means 15 / 8 + 1 = 2 streams.
                     nla_put_u8(r, NL80211_RATE_INFO_MCS, 15);
                     nla_put_flag(r, NL80211_RATE_INFO_40_MHZ_WIDTH);
                 });
             });
         },
         {},
         Nl80211Message::Station,
         false,
         Joined([](LinkFacts& f) {
             f.m_tx = LinkRate{3000, 15, 2, 40, false};
         })},
        {"StationHeAndEhtRates",
         [] {
             return Station(kAp, [](nl_msg* m) {
                 PutRate(m, NL80211_STA_INFO_TX_BITRATE, [](nl_msg* r) {
                     // EHT and HE have MCS and stream attributes of their own; the two rates in
                     // this message must not mix.
                     nla_put_u32(r, NL80211_RATE_INFO_BITRATE32, 28823);
                     nla_put_u8(r, NL80211_RATE_INFO_EHT_MCS, 13);
                     nla_put_u8(r, NL80211_RATE_INFO_EHT_NSS, 2);
                     nla_put_flag(r, NL80211_RATE_INFO_320_MHZ_WIDTH);
                 });
                 PutRate(m, NL80211_STA_INFO_RX_BITRATE, [](nl_msg* r) {
                     nla_put_u32(r, NL80211_RATE_INFO_BITRATE32, 12010);
                     nla_put_u8(r, NL80211_RATE_INFO_HE_MCS, 11);
                     nla_put_u8(r, NL80211_RATE_INFO_HE_NSS, 2);
                     nla_put_flag(r, NL80211_RATE_INFO_80_MHZ_WIDTH);
                 });
             });
         },
         {},
         Nl80211Message::Station,
         false,
         Joined([](LinkFacts& f) {
             f.m_tx = LinkRate{28823, 13, 2, 320, false};
             f.m_rx = LinkRate{12010, 11, 2, 80, false};
         })},
        {"StationAbsurdValuesLeftOut",
         [] {
             return Station(kAp, [](nl_msg* m) {
                 PutSigned(m, NL80211_STA_INFO_SIGNAL, 20);
                 // The low byte 0xc4 would read as a plausible -60, but the attribute is two bytes
                 // where one belongs, so it is left out for its size.
                 nla_put_u16(m, NL80211_STA_INFO_SIGNAL_AVG, 0xffc4);
                 // A bit rate of zero drops the whole rate, so m_tx stays empty.
                 PutRate(m, NL80211_STA_INFO_TX_BITRATE,
                         [](nl_msg* r) { nla_put_u32(r, NL80211_RATE_INFO_BITRATE32, 0); });
                 // Here the bit rate is usable, so the rate stays and only the MCS of 200 and the
                 // zero streams are left out.
                 PutRate(m, NL80211_STA_INFO_RX_BITRATE, [](nl_msg* r) {
                     nla_put_u32(r, NL80211_RATE_INFO_BITRATE32, 2000);
                     nla_put_u8(r, NL80211_RATE_INFO_VHT_MCS, 200);
                     nla_put_u8(r, NL80211_RATE_INFO_VHT_NSS, 0);
                 });
                 nla_put_u32(m, NL80211_STA_INFO_CONNECTED_TIME, 0xffffffff);
                 // 7 is a believable count, but the attribute has 16 bits instead of 32 and is
                 // dropped like the average above.
                 nla_put_u16(m, NL80211_STA_INFO_TX_RETRIES, 7);
             });
         },
         {},
         Nl80211Message::Station,
         false,
         Joined([](LinkFacts& f) {
             f.m_rx = LinkRate{2000, std::nullopt, std::nullopt, 20, false};
         })},
        {"StationRateBeyondAnyRadioLeftOut",
         [] {
             return Station(kAp, [](nl_msg* m) {
                 // The lowest value a signed byte can hold is no believable signal, so only the
                 // BSSID remains of this message.
                 PutSigned(m, NL80211_STA_INFO_SIGNAL, -128);
                 PutRate(m, NL80211_STA_INFO_TX_BITRATE, [](nl_msg* r) {
                     nla_put_u32(r, NL80211_RATE_INFO_BITRATE32, 0xffffffff);
                 });
             });
         },
         {},
         Nl80211Message::Station,
         false,
         Joined([](LinkFacts&) {})},
        {"StationWithoutInfoAddsNothing",
         [] {
             // Not even the BSSID is taken from a station entry that has no information nested in
             // it.
             Message message(NL80211_CMD_NEW_STATION);
             PutMac(message.get(), NL80211_ATTR_MAC, kAp);
             return message.Bytes();
         },
         {},
         Nl80211Message::Station,
         false,
         {}},
        {"AnotherStationThanTheBssidAddsNothing",
         [] {
             // The facts already name kAp as the BSSID, so the signal of a different station must
             // not be taken for the link's.
             return Station(kOwn, [](nl_msg* m) { PutSigned(m, NL80211_STA_INFO_SIGNAL, -40); });
         },
         Joined([](LinkFacts&) {}), Nl80211Message::Station, false, Joined([](LinkFacts&) {})},
        {"ScanOfTheAssociatedBss",
         [] { return Scan(NL80211_BSS_STATUS_ASSOCIATED, 2437); },
         {},
         Nl80211Message::Scan,
         false,
         Joined([](LinkFacts& f) { f.m_nFrequencyMhz = 2437; })},
        {"ScanOfAnotherBssAddsNothing",
         [] { return Scan(NL80211_BSS_STATUS_AUTHENTICATED, 2437); },
         {},
         Nl80211Message::Scan,
         false,
         {}},
        {"SurveyOfTheChannelInUseGivesNoise",
         [] { return Survey(true, -95); },
         {},
         Nl80211Message::Survey,
         false,
         [] {
             LinkFacts f;
             f.m_nNoiseDbm = -95;
             return f;
         }()},
        {"SurveyOfAnotherChannelAddsNothing",
         [] { return Survey(false, -95); },
         {},
         Nl80211Message::Survey,
         false,
         {}},
        {"SurveyAbsurdNoiseLeftOut",
         [] { return Survey(true, 5); },
         {},
         Nl80211Message::Survey,
         false,
         {}},
        {"CutInsideAnAttributeKeepsThoseBefore",
         [] {
             // The MAC follows the SSID: cut half-way through it, the length told as it arrived.
             const auto whole = Interface("Office", 5180, NL80211_CHAN_WIDTH_20);
             // The index takes 8 bytes and the SSID 4 + 6, padded to 12; then come the MAC's
             // 4-byte header and 3 of its 6 bytes. With the 16 and 4 bytes of headers the cut
             // falls at 47.
             const std::size_t cut = NLMSG_HDRLEN + GENL_HDRLEN + 8 + 12 + 4 + 3;
             // Declared and present length agree, so the message is accepted and the attributes
             // before the cut count.
             return WithLength(whole, cut, static_cast<std::uint32_t>(cut));
         },
         {},
         Nl80211Message::Interface,
         false,
         [] {
             LinkFacts f;
             f.m_strSsid = "Office";
             return f;
         }()},
        {"TruncatedMessageRefused",
         [] {
             const auto whole = Interface("Office", 5180, NL80211_CHAN_WIDTH_20);
             // Here the header still claims the full size while six bytes are gone, so the whole
             // message is refused, the intact SSID included.
             return WithLength(whole, whole.size() - 6, static_cast<std::uint32_t>(whole.size()));
         },
         {},
         Nl80211Message::Other,
         true,
         {}},
        {"ShorterThanItsHeadersRefused",
         [] { return std::vector<std::uint8_t>(NLMSG_HDRLEN + 2, 0); },
         {},
         Nl80211Message::Other,
         true,
         {}},
        {"LengthBelowItsHeadersRefused",
         [] { return WithLength(Interface("Office", 5180, 0), NLMSG_HDRLEN + GENL_HDRLEN, 8); },
         {},
         Nl80211Message::Other,
         true,
         {}},
        {"ControlMessageRefused",
         [] {
             auto bytes = Interface("Office", 5180, 0);
             // The content stays a well-formed interface answer; the type alone must cause the
             // refusal.
             reinterpret_cast<nlmsghdr*>(bytes.data())->nlmsg_type = NLMSG_ERROR;
             return bytes;
         },
         {},
         Nl80211Message::Other,
         true,
         {}},
        {"OversizedMessageRefused",
         [] {
             auto bytes = Interface("Office", 5180, 0);
             const auto size = kMaxNl80211MessageBytes + 4;
             // Resized before the header is written, because growing the vector can move its
             // bytes. The declared length matches, so the size over the limit is the only reason
             // to refuse.
             bytes.resize(size);
             reinterpret_cast<nlmsghdr*>(bytes.data())->nlmsg_len =
                 static_cast<std::uint32_t>(size);
             return bytes;
         },
         {},
         Nl80211Message::Other,
         true,
         {}},
        {"OtherCommandAddsNothing",
         [] {
             // A readable message of a command the parser does not use: the kind is Other as in
             // the refused cases, but there is no problem text, and its valid frequency is
             // ignored.
             Message message(NL80211_CMD_NEW_WIPHY);
             nla_put_u32(message.get(), NL80211_ATTR_WIPHY_FREQ, 2412);
             return message.Bytes();
         },
         {},
         Nl80211Message::Other,
         false,
         {}},
    };
    // The table is a function-local static, built on the first call, and the reference stays valid
    // for the rest of the program.
    return cases;
}

class Nl80211ParserTest : public testing::TestWithParam<ParserCase> {};

TEST_P(Nl80211ParserTest, ReadsWhatIsWithinBounds)
{
    const ParserCase& c = GetParam();
    // Works on a copy, since the parser changes the facts in place and the table is shared.
    LinkFacts facts = c.before;
    const std::vector<std::uint8_t> bytes = c.message();
    const Nl80211Result result = ParseNl80211Message(bytes, facts);
    EXPECT_EQ(result.m_kind, c.kind);
    // A refusal is recognised by its problem text alone; the kind cannot show it, as Other is also
    // returned for accepted messages.
    EXPECT_EQ(!result.m_strProblem.empty(), c.refused) << result.m_strProblem;
    EXPECT_EQ(facts, c.after);
}

INSTANTIATE_TEST_SUITE_P(Messages, Nl80211ParserTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ParserCase>& param) {
                             return param.param.name;
                         });

// A whole conversation in the order the reader asks, one message after another.
TEST(Nl80211Parser, AnswersAddUpToOneLink)
{
    // The same facts go through the five messages. The scan sets the BSSID first, which is why the
    // station kOwn with -30 is passed over and -61 from kAp counts. With no BSSID known, the first
    // station entry would supply it.
    LinkFacts facts;
    for (const auto& bytes :
         {Interface("Office", 5180, NL80211_CHAN_WIDTH_80),
          Scan(NL80211_BSS_STATUS_ASSOCIATED, 5180),
          Station(kOwn, [](nl_msg* m) { PutSigned(m, NL80211_STA_INFO_SIGNAL, -30); }),
          Station(kAp, [](nl_msg* m) { PutSigned(m, NL80211_STA_INFO_SIGNAL, -61); }),
          Survey(true, -92)}) {
        ASSERT_TRUE(ParseNl80211Message(bytes, facts).m_strProblem.empty());
    }
    EXPECT_EQ(facts.m_strSsid, "Office");
    EXPECT_EQ(facts.m_bssid, kAp);
    EXPECT_EQ(facts.m_nSignalDbm, -61);
    EXPECT_EQ(facts.m_nNoiseDbm, -92);
    // Channel 36 follows from the frequency: (5180 - 5000) / 5. The width comes from the interface
    // answer.
    EXPECT_EQ(ChannelText(facts), "36 (5180 MHz, 80 MHz wide)");
}

} // namespace
