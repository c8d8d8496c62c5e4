/*
 * Checks which frames the proxy lets out and in, the socket filter, the send rates and the report
 * of refused frames. The tests build a valid frame with WriteProxyHeader and then spoil one
 * property at a time, so a refusal points to that property. Times are passed to SendPolicy as
 * numbers, so the rate tests need no waiting.
 */
#include <vector>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "PacketLink.h"
#include "ProxyLoop.h"
#include "SendPolicy.h"
#include "SnapFilter.h"
#include "protocol/FrameProxyCodec.h"
#include "protocol/ProxyFrame.h"

namespace {

constexpr MacAddress kOwn{0x02, 0, 0, 0, 0, 1};
constexpr MacAddress kPeer{0x02, 0, 0, 0, 0, 2};

TEST(InterfaceName, OnlyKernelStyleNamesPass)
{
    for (const char* good : {"eth0", "veth-mac.1", "wlp2s0", "br_0"})
        EXPECT_TRUE(IsValidInterfaceName(good)) << good;
    // Linux interface names hold at most 15 characters, so the name of 16 is just too long. The
    // others fail for being empty, a path component, or holding a slash, a space or a newline.
    for (const char* bad : {"", ".", "..", "a/b", "eth0 ", "sixteen_chars_xx", "-x\n"})
        EXPECT_FALSE(IsValidInterfaceName(bad)) << bad;
}

TEST(FramePolicy, OnlyOwnMacModeFramesLeaveAndOnlyMacModeFramesEnter)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, kPeer, kOwn, kMarkerBurstData);
    EXPECT_TRUE(MayLeave(frame, kOwn));
    EXPECT_TRUE(MayEnter(frame));
    EXPECT_FALSE(MayLeave(frame, kPeer)) << "forged source address";
    EXPECT_FALSE(MayLeave(std::span(frame).first(32), kOwn)) << "too short";
    std::vector<std::uint8_t> longer(frame.begin(), frame.end());
    longer.push_back(0);
    EXPECT_FALSE(MayLeave(longer, kOwn)) << "longer than a frame";
    // Bytes 12 and 13 are the type or length field of the Ethernet header. Byte 17, changed
    // further down, is the first organisation byte of the SNAP header.
    ProxyFrame ip = frame;
    ip[12] = 0x08; // IPv4 EtherType
    ip[13] = 0x00;
    EXPECT_FALSE(MayLeave(ip, kOwn));
    EXPECT_FALSE(MayEnter(ip));
    ProxyFrame otherSnap = frame;
    otherSnap[17] = 0x00;
    EXPECT_FALSE(MayLeave(otherSnap, kOwn));
    EXPECT_FALSE(MayEnter(otherSnap));
}

// The kernel runs the same filter on a datagram socket as on the packet socket, without privileges.
TEST(SnapFilter, PassesOnlyMacModeFramesToTheSocket)
{
    // Datagram sockets keep message borders, so one send is one frame for the filter on the
    // receiving end, fds[1].
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, fds), 0);
    ASSERT_EQ(AttachSnapFilter(fds[1]), "");
    ProxyFrame macMode{};
    WriteProxyHeader(macMode, kPeer, kOwn, kMarkerBurstData);
    const auto changed = [&](std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> frame(macMode.begin(), macMode.end());
        frame[offset] = value;
        return frame;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> frame;
        bool passes;
    };
    // The header needs 20 bytes: 12 of addresses, 2 of length, 3 of LLC and 3 of organisation. A
    // cut at 19 loses the last organisation byte. The cases that pass must stay first, because
    // arrivals are named by their position.
    const Case cases[] = {
        {"a Mac-mode frame", {macMode.begin(), macMode.end()}, true},
        {"the shortest that holds the header", {macMode.begin(), macMode.begin() + 20}, true},
        {"cut inside the identifier", {macMode.begin(), macMode.begin() + 19}, false},
        {"an EtherType (IPv4)", changed(12, 0x08), false},
        {"another LLC", changed(14, 0x42), false},
        {"another organisation", changed(19, 0x72), false},
        {"another first organisation byte", changed(17, 0x00), false},
    };
    // A datagram the filter drops still counts as sent, so the full size is expected for refused
    // frames as well.
    for (const Case& c : cases)
        ASSERT_EQ(send(fds[0], c.frame.data(), c.frame.size(), 0),
                  static_cast<ssize_t>(c.frame.size()));
    std::vector<std::string> passed;
    std::array<std::uint8_t, 2000> buffer{};
    // MSG_DONTWAIT ends the loop once the queue is empty. The nth arrival takes the name of the
    // nth case, so a third one would be named "cut inside the identifier" and fail the comparison.
    while (recv(fds[1], buffer.data(), buffer.size(), MSG_DONTWAIT) >= 0)
        passed.emplace_back(cases[passed.size()].what);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.passes)
            expected.emplace_back(c.what);
    EXPECT_EQ(passed, expected);
    close(fds[0]);
    close(fds[1]);
}

TEST(SendPolicy, OnlyOwnFramesAndEachKindOfDestinationAtItsRate)
{
    SendPolicy policy(kOwn, 0);
    ProxyFrame unicast{};
    WriteProxyHeader(unicast, kPeer, kOwn, kMarkerBurstData);
    ProxyFrame group{};
    WriteProxyHeader(group, kBroadcastMac, kOwn, kMarkerDiscovery);
    ProxyFrame forged{};
    WriteProxyHeader(forged, kPeer, kPeer, kMarkerBurstData);
    EXPECT_EQ(policy.Check(forged, 0), FrameRefusal::NotOwnMacModeFrame);
    // Counts how many frames pass at one moment until the first refusal, which drains that bucket.
    // The cap keeps the loop finite if nothing is ever refused.
    const auto sendable = [&](const ProxyFrame& frame, std::uint64_t nowUs) {
        std::uint64_t taken = 0;
        while (!policy.Check(frame, nowUs) && taken < 1'000'000)
            ++taken;
        return taken;
    };
    EXPECT_EQ(sendable(group, 0), SendPolicy::kGroupBurst);
    EXPECT_EQ(policy.Check(group, 0), FrameRefusal::GroupRate);
    // The full burst is still there after the forged frame and the drained group bucket, so
    // neither took anything from the unicast allowance.
    EXPECT_EQ(sendable(unicast, 0), SendPolicy::kUnicastBurst) << "its own bucket";
    EXPECT_EQ(policy.Check(unicast, 0), FrameRefusal::UnicastRate);
    EXPECT_EQ(sendable(unicast, 1'000'000), SendPolicy::kUnicastBurst)
        << "refilled, never past full";
    // The group bucket was emptied at time 0, so one second later it holds just one second's worth
    // of frames.
    EXPECT_EQ(sendable(group, 1'000'000), SendPolicy::kGroupFramesPerSecond);
}

TEST(RefusalTally, SaysEachReasonOnceWithItsCountThenStartsAgain)
{
    RefusalTally tally;
    for (int i = 0; i < 3; ++i)
        tally.Count(FrameRefusal::UnicastRate);
    tally.Count(FrameRefusal::NotOwnMacModeFrame);
    std::vector<std::uint8_t> out;
    tally.Flush(out);
    std::vector<std::pair<FrameRefusal, std::uint32_t>> said;
    ProxyMessageReader reader;
    // The assertions inside the callback return only from the callback, so the comparison of the
    // whole list afterwards is what catches a message that was skipped.
    ASSERT_TRUE(reader.Feed(out, [&](const ProxyMessageView& message) {
        ASSERT_EQ(message.type, ProxyMessageType::Refused);
        const auto refusal = DecodeRefusal(message.payload);
        ASSERT_TRUE(refusal);
        said.emplace_back(refusal->reason, refusal->count);
    }));
    // The reason counted last is expected first, so the order of the messages is not the order of
    // counting.
    EXPECT_EQ(said, (std::vector<std::pair<FrameRefusal, std::uint32_t>>{
                        {FrameRefusal::NotOwnMacModeFrame, 1}, {FrameRefusal::UnicastRate, 3}}));
    out.clear();
    tally.Flush(out);
    EXPECT_TRUE(out.empty());
}

} // namespace
