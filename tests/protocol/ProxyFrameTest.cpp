/*
 * Checks the raw frames exchanged with peers and the message stream that carries them between
 * client and helper. The frame tests compare bytes at fixed offsets and then read them back with
 * the matching accessors. The stream tests write messages as a two-byte little-endian length, a
 * type byte and a payload, where the length counts the type byte too. Adapter information and
 * refusals are payloads with encodings of their own, tested as round trips and with wrong sizes.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/FrameProxyCodec.h"
#include "protocol/ProxyFrame.h"

namespace {

constexpr MacAddress kPeer{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr MacAddress kOwn{0x02, 0x66, 0x77, 0x88, 0x99, 0xAA};

TEST(ProxyFrame, HeaderBytesSitAtTheirOffsets)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, kPeer, kOwn, kMarkerBurstData);
    const std::vector<std::uint8_t> header(frame.begin(), frame.begin() + 32);
    // 05 DC at offset 12 is the 802.3 length, 1500, high byte first; the marker at offset 30 is
    // stored low byte first.
    const std::vector<std::uint8_t> expected{
        0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 0x66, 0x77, 0x88, 0x99, 0xAA, // addresses
        0x05, 0xDC, 0xAA, 0xAA, 0x03, 0x0A, 0x3C, 0x71, 0x00, 0x00, 0xDC, 0x05, // 802.3, SNAP
        0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCA, 0x05};                        // type, marker
    EXPECT_EQ(header, expected);
    for (std::size_t i = 32; i < frame.size(); ++i)
        ASSERT_EQ(frame[i], 0) << "payload byte " << i;
    EXPECT_TRUE(HasMacModeSnap(frame));
    EXPECT_EQ(SourceMac(frame), kOwn);
    EXPECT_EQ(DestinationMac(frame), kPeer);
}

TEST(ProxyFrame, SequenceNumberSitsLittleEndianInBytesTheLayoutLeavesZero)
{
    ProxyFrame frame{};
    WriteProxyAnswer(frame, kPeer, kOwn, kMarkerBurstData, true, 0x04030201);
    // Byte 24 is the type, 25 to 28 hold the number, 30 and 31 the marker, and 32 the flag passed
    // as true.
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin() + 24, frame.begin() + 33),
              (std::vector<std::uint8_t>{0x0C, 0x01, 0x02, 0x03, 0x04, 0x00, 0xCA, 0x05, 0x01}));
    EXPECT_EQ(ProxySequence(frame), 0x04030201u);
    // The first 28 bytes end at offset 27, one short of the number's last byte.
    EXPECT_EQ(ProxySequence(std::span(frame).first(28)), 0u) << "too short to hold one";
    WriteProxyAnswer(frame, kPeer, kOwn, kMarkerBurstData, true);
    EXPECT_EQ(ProxySequence(frame), 0u) << "an answer without a number clears the old one";
}

TEST(ProxyFrame, BurstAnswersAreType12WithAnyMarkerButDiscovery)
{
    struct Case {
        std::uint8_t type;
        std::uint16_t marker;
        std::size_t length;
        bool counted;
    };
    // 33 bytes are the least that counts, since byte 32 holds an answer's flag; the last row is
    // one byte shorter. Marker 7 shows that an ordinary number counts like the named markers.
    for (const Case& c :
         {Case{12, kMarkerBurstData, 1514, true}, Case{12, kMarkerEndOfBurst, 1514, true},
          Case{12, 7, 33, true}, Case{12, kMarkerDiscovery, 1514, false},
          Case{13, kMarkerBurstData, 1514, false}, Case{12, 7, 32, false}}) {
        ProxyFrame frame{};
        WriteProxyHeader(frame, kPeer, kOwn, c.marker);
        // Must come after WriteProxyHeader, which writes type 12 itself.
        frame[kProxyTypeOffset] = c.type;
        EXPECT_EQ(IsBurstAnswer(std::span(frame).first(c.length)), c.counted)
            << "type " << int{c.type} << " marker " << c.marker << " length " << c.length;
    }
}

TEST(ProxyFrame, OtherFramesLackTheSnapIdentifier)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, kPeer, kOwn, 0);
    // Each copy breaks one thing only: the length field, the last byte of the organization code at
    // offset 19, or the SNAP control byte at offset 16.
    ProxyFrame ethernetII = frame;
    ethernetII[12] = 0x08; // an EtherType, not a length
    ethernetII[13] = 0x00;
    ProxyFrame otherOui = frame;
    otherOui[19] = 0x72;
    ProxyFrame noSnap = frame;
    noSnap[16] = 0x13;
    for (const ProxyFrame* bad : {&ethernetII, &otherOui, &noSnap})
        EXPECT_FALSE(HasMacModeSnap(*bad));
    // The SNAP header takes bytes 14 to 21, so 21 bytes stop just before its end.
    EXPECT_FALSE(HasMacModeSnap(std::span(frame).first(21)));
}

std::vector<std::uint8_t> Stream(std::initializer_list<std::vector<std::uint8_t>> payloads)
{
    std::vector<std::uint8_t> out;
    for (const auto& payload : payloads)
        AppendProxyMessage(out, ProxyMessageType::Frame, payload);
    return out;
}

TEST(FrameProxyCodec, MessagesSurviveAnySplitOfTheStream)
{
    const std::vector<std::uint8_t> first(1514, 0x5A);
    const std::vector<std::uint8_t> second{1, 2, 3};
    const std::vector<std::uint8_t> stream = Stream({first, second});
    // Pieces of one byte split even the length prefix, while the last size hands over both
    // messages in a single Feed.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, stream.size()}) {
        ProxyMessageReader reader;
        std::vector<std::vector<std::uint8_t>> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const auto part = std::span(stream).subspan(at, std::min(piece, stream.size() - at));
            ASSERT_TRUE(reader.Feed(part, [&](const ProxyMessageView& m) {
                EXPECT_EQ(m.type, ProxyMessageType::Frame);
                got.emplace_back(m.payload.begin(), m.payload.end());
            }));
        }
        EXPECT_EQ(got, (std::vector<std::vector<std::uint8_t>>{first, second})) << piece;
    }
}

TEST(FrameProxyCodec, HostileStreamsAreRefusedWithoutDelivering)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // F6 05 is a length of 1,526, so the largest body allowed is 1,525. That row has no type byte
    // at all: the length alone must be refused, before a body is waited for.
    const Case cases[] = {
        {"empty body", {0x00, 0x00, 0x02}},
        {"body larger than a frame message", {0xFF, 0xFF, 0x02, 0x00}},
        {"one byte over the largest body", {0xF6, 0x05}},
        {"unknown type", {0x02, 0x00, 0x09, 0x00}},
        {"type zero", {0x01, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        ProxyMessageReader reader;
        int delivered = 0;
        EXPECT_FALSE(reader.Feed(c.bytes, [&](const ProxyMessageView&) { ++delivered; })) << c.what;
        EXPECT_EQ(delivered, 0) << c.what;
        // Once refused, nothing more is read from the stream.
        EXPECT_FALSE(reader.Feed(Stream({{1}}), [&](const ProxyMessageView&) { ++delivered; }));
        EXPECT_EQ(delivered, 0) << c.what;
    }
}

TEST(FrameProxyCodec, AdapterInfoRoundTripsAndRejectsBadSizes)
{
    const ProxyAdapterInfo info{1, 7, kOwn, "veth0"};
    const auto decoded = DecodeAdapterInfo(EncodeAdapterInfo(info));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->adapterCount, 1u);
    EXPECT_EQ(decoded->adapterId, 7u);
    EXPECT_EQ(decoded->mac, kOwn);
    EXPECT_EQ(decoded->interfaceName, "veth0");
    // 13 bytes are one short of the fixed part of 14; 30 bytes leave 16 for the name, one more
    // than a Linux interface name can have.
    EXPECT_FALSE(DecodeAdapterInfo(std::vector<std::uint8_t>(13)));
    EXPECT_FALSE(DecodeAdapterInfo(std::vector<std::uint8_t>(14 + 16)));
}

TEST(FrameProxyCodec, RefusalRoundTripsAndRejectsUnknownReasonsAndSizes)
{
    // 70,000 does not fit in 16 bits; a count cut to that width would come back as 4,464.
    const auto decoded = DecodeRefusal(EncodeRefusal({FrameRefusal::UnicastRate, 70'000}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->reason, FrameRefusal::UnicastRate);
    EXPECT_EQ(decoded->count, 70'000u);
    // Reasons 0 and 5 are unknown at the right size of five bytes; the other two have a known
    // reason but four and six bytes.
    for (const auto& bad :
         {std::vector<std::uint8_t>{0, 1, 0, 0, 0}, std::vector<std::uint8_t>{5, 1, 0, 0, 0},
          std::vector<std::uint8_t>{1, 1, 0, 0}, std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0}})
        EXPECT_FALSE(DecodeRefusal(bad)) << bad.size();
}

} // namespace
