#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "frameproxy/FrameProxyClient.h"
#include "frameproxy/FrameProxyLocator.h"
#include "protocol/ProxyFrame.h"
#include "tests/support/FakeFrameProxyHelper.h"
#include "tests/support/QtTestSupport.h"

namespace {

constexpr MacAddress kOwn{0x02, 0, 0, 0, 0, 1};
constexpr std::uint32_t kAdapter = 9;

struct Receiver final : IFrameReceiver {
    void OnFrame(std::span<const std::uint8_t> frame) override
    {
        // A span owns nothing, so the bytes are copied for the test to look at after the callback
        // has returned.
        frames.emplace_back(frame.begin(), frame.end());
    }
    void OnSendReady() override { ++ready; }
    std::vector<std::vector<std::uint8_t>> frames;
    int ready = 0;
};

std::vector<std::uint8_t> AdapterInfoMessage()
{
    return HelperMessage(ProxyMessageType::AdapterInfo,
                         EncodeAdapterInfo({1, kAdapter, kOwn, "fake0"}));
}

ProxyFrame Frame(std::uint16_t marker)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, kBroadcastMac, kOwn, marker);
    return frame;
}

TEST(FrameProxyClient, LearnsTheAdapterThenSendsAndReceivesFrames)
{
    EnsureApplication();
    // With cat as its command the helper sends each message back unchanged, so a frame the client
    // sends returns as one it receives.
    FakeHelper helper(AdapterInfoMessage(), "exec cat");
    FrameProxyClient client({helper.Path(), {}});
    // A spy records only from its construction on, so it has to exist before the client is opened.
    QSignalSpy opened(&client, &FrameProxyClient::Opened);
    EXPECT_FALSE(client.SendFrame(kAdapter, Frame(1))) << "not open yet";
    client.ProxyOpen();
    ASSERT_TRUE(opened.wait(5000));
    ASSERT_TRUE(client.GetAdapterInfo());
    EXPECT_EQ(client.GetAdapterInfo()->mac, kOwn);
    EXPECT_EQ(client.GetAdapterInfo()->interfaceName, "fake0");

    Receiver receiver;
    client.SetReceiver(kAdapter, &receiver);
    EXPECT_FALSE(client.SendFrame(kAdapter + 1, Frame(1))) << "another adapter";
    EXPECT_TRUE(client.SendFrame(kAdapter, Frame(kMarkerBurstData)));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.frames.size(), std::size_t{1}, 5000);
    EXPECT_EQ(ProxyMarker(receiver.frames[0]), kMarkerBurstData);
}

TEST(FrameProxyClient, CountsTheFramesTheHelperRefusedAndFailsOnAnUnreadableRefusal)
{
    EnsureApplication();
    auto output = AdapterInfoMessage();
    // The counts add up whatever the reason: three messages of 1,000 give the 3,000 expected
    // below.
    for (const auto reason :
         {FrameRefusal::UnicastRate, FrameRefusal::GroupRate, FrameRefusal::UnicastRate}) {
        const auto message =
            HelperMessage(ProxyMessageType::Refused, EncodeRefusal({reason, 1'000}));
        output.insert(output.end(), message.begin(), message.end());
    }
    // Reading on without answering keeps the helper alive; one that ended would raise Failed by
    // itself and spoil the check that refusals alone do not.
    FakeHelper helper(output, "exec cat >/dev/null");
    FrameProxyClient client({helper.Path(), {}});
    QSignalSpy failed(&client, &FrameProxyClient::Failed);
    client.ProxyOpen();
    QTRY_COMPARE_WITH_TIMEOUT(client.RefusedFrames(), std::uint64_t{3'000}, 5000);
    EXPECT_TRUE(failed.isEmpty());

    auto unreadable = AdapterInfoMessage();
    // Five bytes are the right size for a refusal, so only the unknown reason 9 can make this one
    // unreadable.
    const auto bad = HelperMessage(ProxyMessageType::Refused, {9, 0, 0, 0, 0});
    unreadable.insert(unreadable.end(), bad.begin(), bad.end());
    FakeHelper badHelper(unreadable, "exec cat >/dev/null");
    FrameProxyClient badClient({badHelper.Path(), {}});
    QSignalSpy badFailed(&badClient, &FrameProxyClient::Failed);
    badClient.ProxyOpen();
    ASSERT_TRUE(badFailed.wait(5000));
    EXPECT_TRUE(badFailed.at(0).at(0).toString().contains("unreadable refusal"));
}

TEST(FrameProxyClient, RefusesWhenItsQueueIsFullAndSaysWhenItCanTakeMore)
{
    EnsureApplication();
    // For its first second the helper reads nothing, so the frames pile up in the client; after
    // that cat drains them and room appears again.
    FakeHelper helper(AdapterInfoMessage(), "sleep 1; exec cat >/dev/null");
    FrameProxyClient client({helper.Path(), {}});
    QSignalSpy opened(&client, &FrameProxyClient::Opened);
    client.ProxyOpen();
    ASSERT_TRUE(opened.wait(5000));
    Receiver receiver;
    client.SetReceiver(kAdapter, &receiver);
    int taken = 0;
    // The refused call is not counted, so taken ends as the number of frames accepted. The bound
    // of 1000 ends the loop if the client never refuses.
    while (client.SendFrame(kAdapter, Frame(1)) && taken < 1000)
        ++taken;
    EXPECT_EQ(taken, FrameProxyClient::kQueueFrames);
    EXPECT_FALSE(client.SendFrame(kAdapter, Frame(1))) << "stays refused until ready";
    // Waiting here also runs the event loop, which lets the client write out its queue and call
    // OnSendReady.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.ready > 0, 10000);
    EXPECT_TRUE(client.SendFrame(kAdapter, Frame(1)));
}

TEST(FrameProxyClient, FailuresOfTheHelperAreReportedWithTheReason)
{
    EnsureApplication();
    // The escape sequence at the end stands for helper text that would act on a terminal if it
    // were passed on raw.
    const auto error = HelperError("cannot open a packet socket: Operation not permitted\x1b[2J");
    struct Case {
        std::vector<std::uint8_t> output;
        const char* reason;
    };
    // In turn: an error the helper reports itself, a length prefix of 65,535 that no message may
    // have, and a helper that ends with status 0 without a word. Even a clean exit is a failure,
    // because no adapter was announced.
    for (const Case& c :
         {Case{error, "Operation not permitted"}, Case{{0xFF, 0xFF, 0x02}, "malformed message"},
          Case{{}, "ended with status 0"}}) {
        FakeHelper helper(c.output, "exit 0");
        FrameProxyClient client({helper.Path(), {}});
        QSignalSpy failed(&client, &FrameProxyClient::Failed);
        client.ProxyOpen();
        ASSERT_TRUE(failed.wait(5000)) << c.reason;
        const QString reason = failed.first().first().toString();
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QChar(0x1b))) << "control characters are cleaned";
        EXPECT_FALSE(client.GetAdapterInfo());
    }
}

TEST(FrameProxyCheck, MissingHelperIsToldApartFromAFailingOneAndFromAMissingLink)
{
    EnsureApplication();
    const FrameProxyCheck missing = CheckFrameProxy({QStringLiteral("/nonexistent/helper"), {}});
    EXPECT_EQ(missing.state, FrameProxyCheck::State::Missing);
    EXPECT_TRUE(missing.reason.contains("not installed"));

    // This helper and the next both report an error; they differ in its text and in the exit
    // status, 1 here and 3 for the missing link.
    FakeHelper failing(HelperError("grant the capability with: sudo setcap cap_net_raw+ep x"),
                       "exit 1");
    const FrameProxyCheck failed = CheckFrameProxy({failing.Path(), {}});
    EXPECT_EQ(failed.state, FrameProxyCheck::State::Failed);
    EXPECT_TRUE(failed.reason.contains("setcap cap_net_raw+ep")) << failed.reason.toStdString();

    FakeHelper noRoute(HelperError("no default route to take the interface from"), "exit 3");
    const FrameProxyCheck noLink = CheckFrameProxy({noRoute.Path(), {}});
    EXPECT_EQ(noLink.state, FrameProxyCheck::State::NoLink);
    EXPECT_TRUE(noLink.reason.contains("no default route")) << noLink.reason.toStdString();

    // Ending right after the adapter message is fine for the check, though an open client needs
    // its helper to stay.
    FakeHelper working(AdapterInfoMessage(), "exit 0");
    EXPECT_EQ(CheckFrameProxy({working.Path(), {}}).state, FrameProxyCheck::State::Available);
}

} // namespace
