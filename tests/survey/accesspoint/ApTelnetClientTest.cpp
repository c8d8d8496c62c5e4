/*
 * Runs the telnet client over loopback connections against a scripted peer, while a sink in the
 * owner's place records what the client tells or asks it. The parameterized test sends one piece,
 * waits for pieceTaken, checks the state and goes on; bytes sent, replies, questions and failures
 * are compared only after a closing quiet time. A second test covers connections that end early,
 * where the owner must hear nothing, and a reply completed by the peer's close.
 */
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "TelnetPeer.h"
#include "survey/accesspoint/CApTelnetClient.h"
#include "survey/accesspoint/IApTelnetSink.h"

namespace {

constexpr const char* kBanner = "Welcome to the Corvane access point\r\n";

// An owner that answers password questions from a queue and records every call.
struct RecordingSink final : IApTelnetSink {
    void OnTelnetFailed(CApTelnetClient&, const std::string& host) override
    {
        failures.push_back(host);
    }
    void OnTelnetReply(CApTelnetClient&, const std::string& host, const std::string& text) override
    {
        replies.push_back(host + "|" + text);
    }
    // Writes at most size - 1 characters and a terminator, so size must be at least 1. With size
    // 20, the 25 letters of k25 become 19, and the terminator lands in buffer[19].
    bool GetTelnetPassword(const std::string& host, char* buffer, std::size_t size) override
    {
        // Recorded before the answer is chosen, so a question that gets no password counts too.
        asked.push_back(host + "|" + std::to_string(size));
        // An empty queue and a queued nullopt both mean that the owner gives none. Clearing the
        // queue makes that final: later questions are declined as well.
        if (passwords.empty() || !passwords.front()) {
            passwords.clear();
            return false;
        }
        const std::string password = passwords.front()->substr(0, size - 1);
        passwords.pop_front();
        std::copy(password.begin(), password.end(), buffer);
        buffer[password.size()] = '\0';
        return true;
    }

    std::deque<std::optional<std::string>> passwords;
    std::vector<std::string> failures;
    std::vector<std::string> replies;
    std::vector<std::string> asked;
};

struct Piece {
    const char* data;
    const char* sent; // what the client answers to it
    // Expected right after the piece is read, before any quiet time has passed. The test takes -1
    // and 4 as the end of the dialogue.
    int state;
};

struct Dialogue {
    const char* name;
    std::vector<Piece> pieces;
    std::deque<std::optional<std::string>> passwords;
    std::vector<std::string> replies;
    int asked;
    int failures;
};

// Cases are named by their name alone.
void PrintTo(const Dialogue& dialogue, std::ostream* out)
{
    *out << dialogue.name;
}

// 25 letters, more than the 19 that fit a 20-byte buffer beside the terminator.
const std::string k25 = "abcdefghijklmnopqrstuvwxy";

// Quiet well above the gap between two pieces the peer sends at once, even on a busy machine.
constexpr TelnetTimes kTimes{300, 5000};

class ApTelnetClientTest : public ::testing::TestWithParam<Dialogue> {};

} // namespace

// Each piece reaches the client alone: the peer sends the next only once the client has read
// the last.
TEST_P(ApTelnetClientTest, FollowsTheLoginPieceByPiece)
{
    const Dialogue& dialogue = GetParam();
    TelnetPeer peer;
    RecordingSink sink;
    sink.passwords = dialogue.passwords;
    CApTelnetClient client("127.0.0.1", sink, "config", "brantol", peer.Port(), kTimes);
    ASSERT_TRUE(peer.WaitForClient());
    EXPECT_EQ(client.State(), 0);

    QByteArray expected;
    // Set up before the first Send, so that no pieceTaken is missed.
    QSignalSpy taken(&client, &CApTelnetClient::pieceTaken);
    bool finished = false;
    for (const Piece& piece : dialogue.pieces) {
        SCOPED_TRACE(piece.data);
        // A piece listed after a final state is never sent; it is there to have the closed
        // connection checked, as the second piece of BannerAtTheStartFails does.
        if (finished) {
            // What a peer sends after the end meets a closed connection, not a busy reader.
            EXPECT_TRUE(peer.WaitForClosed());
            break;
        }
        peer.Send(piece.data);
        // The wait runs the event loop in which the client reads. It is fatal on timeout, because
        // sending on would let two pieces run together and make the later states meaningless.
        ASSERT_TRUE(taken.wait(5000));
        expected += piece.sent;
        EXPECT_EQ(client.State(), piece.state);
        finished = piece.state == -1 || piece.state == 4;
    }
    // The last piece is followed by quiet, which ends a reply or a login that said no "OK".
    QTest::qWait(2 * kTimes.quietMs);
    EXPECT_EQ(peer.Received(expected.size()), expected);
    // A reply is handed over by the quiet time and not by its last piece: LoginAndReply is still
    // in state 3 when its last piece has been read.
    EXPECT_EQ(sink.replies, dialogue.replies);
    EXPECT_EQ(static_cast<int>(sink.asked.size()), dialogue.asked);
    EXPECT_EQ(static_cast<int>(sink.failures.size()), dialogue.failures);
    for (const std::string& asked : sink.asked) {
        EXPECT_EQ(asked, "127.0.0.1|20") << "the host as given, and a 20-byte buffer";
    }
}

// The constructor's password goes out at the first prompt without a question; the sink is asked
// only when the prompt comes back. In RefusedAsksOncePerPromptAndSendsNineteen the second prompt
// takes k25, cut to 19 letters, the stars draw nothing, and the third prompt meets nullopt: two
// questions, one failure, state -1. In StarsAreIgnored the state is still 2 when "Welcome" is
// read, and "config" may follow during the quiet time, since the sent bytes are compared after it.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, ApTelnetClientTest,
    ::testing::Values(
        Dialogue{"LoginAndReply",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"OK\r\n", "config\r\n", 3},
                  {"AP_name: Lobby\r\n", "", 3}},
                 {},
                 {"127.0.0.1|AP_name: Lobby\r\n"},
                 0,
                 0},
        Dialogue{"BannerAtTheStartFails",
                 {{"Corvane access point\r\n", "", -1}, {"Password:", "", -1}},
                 {},
                 {},
                 0,
                 0},
        Dialogue{"OtherBannerWaits", {{"Welcome\r\n", "", 0}}, {}, {}, 0, 0},
        Dialogue{
            "NoPromptAfterTheBannerWaits", {{kBanner, "", 1}, {"Login:", "", 1}}, {}, {}, 0, 0},
        Dialogue{"BannerAndPromptInOnePiece",
                 {{"Welcome to Corvane\r\nPassword:", "brantol\r\n", 2}},
                 {},
                 {},
                 0,
                 0},
        Dialogue{"StarsAreIgnored",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"*******\r\n", "", 2},
                  {"Welcome\r\n", "config\r\n", 2}},
                 {},
                 {},
                 0,
                 0},
        Dialogue{"StarsWithOkAreTheLogin",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"****\r\nOK\r\n", "config\r\n", 3}},
                 {},
                 {},
                 0,
                 0},
        Dialogue{"RefusedAsksOncePerPromptAndSendsNineteen",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"\r\nPassword:", "abcdefghijklmnopqrs\r\n", 2},
                  {"*******************\r\n", "", 2},
                  {"Password:", "", -1},
                  {"OK\r\n", "", -1}},
                 {k25, std::nullopt},
                 {},
                 2,
                 1},
        Dialogue{"TheWholeReply",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"OK\r\n", "config\r\n", 3},
                  {"AP_name: Lob", "", 3},
                  {"by\r\n", "", 3}},
                 {},
                 {"127.0.0.1|AP_name: Lobby\r\n"},
                 0,
                 0}),
    [](const ::testing::TestParamInfo<Dialogue>& param) { return std::string(param.param.name); });

// A connection nobody accepts, one the peer closes before the reply, or a login that stalls
// ends the dialogue without a word to the owner; a reply the closing peer sent is whole.
TEST(ApTelnetClientSilence, RefusedClosedAndStalledConnectionsEndWithoutAWord)
{
    RecordingSink sink;
    // The peer lives just long enough to be given a port. After the block nothing listens there,
    // so a connection to it is refused.
    quint16 closedPort = 0;
    {
        TelnetPeer gone;
        closedPort = gone.Port();
    }
    CApTelnetClient refused("127.0.0.1", sink, "arp", "brantol", closedPort, kTimes);
    TelnetPeer stalling;
    // This peer accepts and then says nothing. The 200 ms in place of 5000 makes the login stall
    // well within the 5 s allowed below.
    CApTelnetClient stalled("127.0.0.1", sink, "arp", "brantol", stalling.Port(), {300, 200});
    ASSERT_TRUE(stalling.WaitForClient());
    TelnetPeer closing;
    CApTelnetClient closed("127.0.0.1", sink, "arp", "brantol", closing.Port(), kTimes);
    ASSERT_TRUE(closing.WaitForClient());
    closing.Send(kBanner);
    closing.Close();
    // All three clients run in the same event loop, so the order of these waits does not matter.
    // The sink is shared and looked at only after the last has failed, so a word from any of them
    // would show.
    QTRY_COMPARE_WITH_TIMEOUT(refused.State(), ApTelnetEngine::kFailed, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(closed.State(), ApTelnetEngine::kFailed, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(stalled.State(), ApTelnetEngine::kFailed, 5000);
    EXPECT_TRUE(sink.failures.empty());
    EXPECT_TRUE(sink.replies.empty());

    TelnetPeer replying;
    // With 5 s of quiet time, a reply that arrives promptly can only have been completed by the
    // close.
    CApTelnetClient client("127.0.0.1", sink, "arp", "brantol", replying.Port(), {5000, 20000});
    ASSERT_TRUE(replying.WaitForClient());
    replying.Send(QByteArray(kBanner) + "Password:");
    QTRY_COMPARE_WITH_TIMEOUT(client.State(), ApTelnetEngine::kLoggingIn, 5000);
    replying.Send("OK\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(client.State(), ApTelnetEngine::kWaitingForReply, 5000);
    // The text and the close go out back to back, so the client has to deliver what it holds when
    // the connection ends.
    replying.Send("AP_name: Lobby\r\n");
    replying.Close();
    QTRY_COMPARE_WITH_TIMEOUT(sink.replies.size(), std::size_t{1}, 5000);
    EXPECT_EQ(sink.replies[0], "127.0.0.1|AP_name: Lobby\r\n") << "long before the quiet time";
}
