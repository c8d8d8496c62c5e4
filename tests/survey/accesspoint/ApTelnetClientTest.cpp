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
    bool GetTelnetPassword(const std::string& host, char* buffer, std::size_t size) override
    {
        asked.push_back(host + "|" + std::to_string(size));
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

const std::string k25 = "abcdefghijklmnopqrstuvwxy";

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
    CApTelnetClient client("127.0.0.1", sink, "config", "brantol", peer.Port());
    ASSERT_TRUE(peer.WaitForClient());
    EXPECT_EQ(client.State(), 0);

    QByteArray expected;
    QSignalSpy taken(&client, &CApTelnetClient::pieceTaken);
    bool finished = false;
    for (const Piece& piece : dialogue.pieces) {
        SCOPED_TRACE(piece.data);
        if (finished) {
            // What a peer sends after the end meets a closed connection, not a busy reader.
            EXPECT_TRUE(peer.WaitForClosed());
            break;
        }
        peer.Send(piece.data);
        ASSERT_TRUE(taken.wait(5000));
        expected += piece.sent;
        EXPECT_EQ(client.State(), piece.state);
        finished = piece.state == -1 || piece.state == 4;
    }
    QTest::qWait(20);
    EXPECT_EQ(peer.Received(expected.size()), expected);
    EXPECT_EQ(sink.replies, dialogue.replies);
    EXPECT_EQ(static_cast<int>(sink.asked.size()), dialogue.asked);
    EXPECT_EQ(static_cast<int>(sink.failures.size()), dialogue.failures);
    for (const std::string& asked : sink.asked) {
        EXPECT_EQ(asked, "127.0.0.1|20") << "the host as given, and a 20-byte buffer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, ApTelnetClientTest,
    ::testing::Values(
        Dialogue{"LoginAndReply",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"OK\r\n", "config\r\n", 3},
                  {"AP_name: Lobby\r\n", "", 4}},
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
        Dialogue{"OtherBannerFails", {{"Welcome\r\n", "", -1}}, {}, {}, 0, 0},
        Dialogue{
            "NoPromptAfterTheBannerFails", {{kBanner, "", 1}, {"Login:", "", -1}}, {}, {}, 0, 0},
        Dialogue{"BannerAndPromptTogetherStall",
                 {{"Welcome to Corvane\r\nPassword:", "", 1}},
                 {},
                 {},
                 0,
                 0},
        Dialogue{"StarsAreIgnored",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"*******\r\n", "", 2},
                  {"Welcome\r\n", "config\r\n", 3}},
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
        Dialogue{"OnlyTheFirstPieceOfTheReply",
                 {{kBanner, "", 1},
                  {"Password:", "brantol\r\n", 2},
                  {"OK\r\n", "config\r\n", 3},
                  {"AP_name: Lob", "", 4},
                  {"by\r\n", "", 4}},
                 {},
                 {"127.0.0.1|AP_name: Lob"},
                 0,
                 0}),
    [](const ::testing::TestParamInfo<Dialogue>& param) { return std::string(param.param.name); });

// A connection nobody accepts, or one the peer closes, is not reported.
TEST(ApTelnetClientSilence, RefusedAndClosedConnectionsStayQuiet)
{
    RecordingSink sink;
    quint16 closedPort = 0;
    {
        TelnetPeer gone;
        closedPort = gone.Port();
    }
    CApTelnetClient refused("127.0.0.1", sink, "arp", "brantol", closedPort);
    TelnetPeer peer;
    {
        CApTelnetClient client("127.0.0.1", sink, "arp", "brantol", peer.Port());
        ASSERT_TRUE(peer.WaitForClient());
        peer.Send(kBanner);
        QSignalSpy taken(&client, &CApTelnetClient::pieceTaken);
        ASSERT_TRUE(taken.wait(5000));
    }
    QTest::qWait(100);
    EXPECT_EQ(refused.State(), 0);
    EXPECT_TRUE(sink.failures.empty());
    EXPECT_TRUE(sink.replies.empty());
}
