/*
 * Drives the login engine without a socket or a clock: the tests feed it text and call OnQuiet,
 * OnStalled and OnClosed themselves. Converse plays a scripted dialogue in pieces of chosen sizes,
 * Take gathers what each step sends, asks or replies, and the resulting Outcome must be the same
 * for every way of cutting. The remaining tests cover the bound on held text, the reasons for
 * failure and an answer nobody asked for.
 */
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "survey/accesspoint/core/ApTelnetEngine.h"

namespace {

constexpr const char* kBanner = "Welcome to the Corvane access point\r\n";

// What the access point sends between two things the client sends, in order, and the owner's
// answers to refused passwords.
struct Dialogue {
    const char* name;
    std::vector<std::string> turns;
    std::deque<std::optional<std::string>> answers;
    // What comes of it, whatever the cuts.
    std::string sent;
    int asked;
    std::optional<std::string> reply;
    std::int32_t state;
};

struct Outcome {
    std::string sent;
    int asked = 0;
    std::optional<std::string> reply;
    std::int32_t state = 0;
    // Compares all four members, so one EXPECT_EQ covers a whole conversation.
    bool operator==(const Outcome&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Outcome.
void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << "sent \"" << o.sent << "\", asked " << o.asked << ", reply "
         << o.reply.value_or("(none)") << ", state " << o.state;
}

// Plays the owner for one step. The step's own bytes are added before those of the password
// answer, which keeps the sent text in the order of the wire. Once the queue is empty the answer
// is nullopt, as from an owner who gives no password.
void Take(ApTelnetEngine& engine, const ApTelnetEngine::Step& step, Outcome& outcome,
          std::deque<std::optional<std::string>>& answers)
{
    outcome.sent += step.send;
    // A step without a reply leaves an earlier one in place.
    if (step.reply)
        outcome.reply = step.reply;
    if (step.askPassword) {
        ++outcome.asked;
        std::optional<std::string> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        outcome.sent += engine.OnPasswordAnswer(answer);
    }
}

// Each turn is cut into pieces of the sizes `cut` gives. An access point that got nothing back
// for a turn waits, so the client's quiet time passes; one that got an answer goes on at once.
template <typename Cut> Outcome Converse(const Dialogue& dialogue, Cut cut)
{
    ApTelnetEngine engine("brantol", "config");
    // A copy, because Take empties the queue and the same dialogue is played again with other
    // cuts.
    auto answers = dialogue.answers;
    Outcome outcome;
    for (const std::string& turn : dialogue.turns) {
        const std::size_t sentBefore = outcome.sent.size();
        for (std::size_t at = 0; at < turn.size();) {
            // The cut must be at least 1, or the loop would never advance. Too large a cut is
            // trimmed: 9 with 4 characters left gives 4.
            const std::size_t size = std::min(cut(turn.size() - at), turn.size() - at);
            Take(engine, engine.Feed(std::string_view(turn).substr(at, size)), outcome, answers);
            at += size;
        }
        if (outcome.sent.size() == sentBefore)
            Take(engine, engine.OnQuiet(), outcome, answers);
    }
    // When the last turn drew no answer this is the second quiet in a row, and it must change
    // nothing: after stars alone the state is still kLoggingIn.
    Take(engine, engine.OnQuiet(), outcome, answers);
    outcome.state = engine.State();
    return outcome;
}

const std::string k25 = "abcdefghijklmnopqrstuvwxy";

// Text after the "OK" line belongs to the reply: in OkThenReply the "AP> " that came with the OK
// opens it. Where "Welcome" stands in for the OK, the quiet after it ends the login and none of
// that turn reaches the reply. In RefusedAndNoneGiven the late "OK" meets a failed engine and
// sends nothing.
const Dialogue kDialogues[] = {
    {"OkThenReply",
     {std::string(kBanner) + "Password:", "*******\r\nOK\r\nAP> ",
      "config\r\nAP_name: Lobby\r\nAP> "},
     {},
     "brantol\r\nconfig\r\n",
     0,
     "AP> config\r\nAP_name: Lobby\r\nAP> ",
     ApTelnetEngine::kFinished},
    {"BannerAndPromptInOnePieceAndAWelcomeForOk",
     {"Welcome to Corvane\r\nPassword:", "*******\r\nWelcome\r\n", "AP_name: Lobby\r\n"},
     {},
     "brantol\r\nconfig\r\n",
     0,
     "AP_name: Lobby\r\n",
     ApTelnetEngine::kFinished},
    {"RefusedThenAcceptedAsNineteen",
     {std::string(kBanner) + "Password:", "\r\nPassword:", "*******************\r\nOK\r\n",
      "AP_name: Lobby\r\n"},
     {k25},
     "brantol\r\nabcdefghijklmnopqrs\r\nconfig\r\n",
     1,
     "AP_name: Lobby\r\n",
     ApTelnetEngine::kFinished},
    {"RefusedAndNoneGiven",
     {std::string(kBanner) + "Password:", "*******\r\nPassword:", "OK\r\n"},
     {std::nullopt},
     "brantol\r\n",
     1,
     std::nullopt,
     ApTelnetEngine::kFailed},
    {"BannerAtTheStartFails",
     {"Corvane access point\r\nPassword:"},
     {},
     "",
     0,
     std::nullopt,
     ApTelnetEngine::kFailed},
    {"NoBannerWaits",
     {"Welcome\r\nLogin:"},
     {},
     "",
     0,
     std::nullopt,
     ApTelnetEngine::kWaitingForBanner},
    {"StarsAloneAreNoLoginResult",
     {std::string(kBanner) + "Password:", "****\r\n"},
     {},
     "brantol\r\n",
     0,
     std::nullopt,
     ApTelnetEngine::kLoggingIn},
};

class ApTelnetEngineDialogue : public ::testing::TestWithParam<Dialogue> {};

} // namespace

TEST_P(ApTelnetEngineDialogue, GivesTheSameLoginAndReplyHoweverTheNetworkCutsTheText)
{
    const Dialogue& d = GetParam();
    const Outcome expected{d.sent, d.asked, d.reply, d.state};
    EXPECT_EQ(Converse(d, [](std::size_t rest) { return rest; }), expected) << "whole";
    EXPECT_EQ(Converse(d, [](std::size_t) { return std::size_t{1}; }), expected) << "byte by byte";
    // The fixed seed gives the same cuts on each run, so a failing round can be repeated. The
    // generator is shared by the rounds, which makes their cuts differ.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        // Gives sizes from 1 to 9, never the 0 that would keep Converse from advancing.
        EXPECT_EQ(Converse(d, [&](std::size_t) { return std::size_t{1} + random() % 9; }), expected)
            << "random cuts, round " << round;
    }
}

// gtest needs the names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Dialogues, ApTelnetEngineDialogue, ::testing::ValuesIn(kDialogues),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ApTelnetEngine, AReplyEndsWhenTheConnectionClosesOrFillsTheBound)
{
    ApTelnetEngine closing("brantol", "config");
    closing.Feed(std::string(kBanner) + "Password:");
    ASSERT_EQ(closing.Feed("OK\r\n").send, "config\r\n");
    EXPECT_FALSE(closing.Feed("AP_name: Lobby\r\n").reply) << "more may come";
    EXPECT_EQ(closing.OnClosed().reply, "AP_name: Lobby\r\n");

    ApTelnetEngine flooded("brantol", "config");
    flooded.Feed(std::string(kBanner) + "Password:");
    flooded.Feed("OK\r\n");
    // Ten characters more than the bound: the reply is cut to kMaxHeldText and the dialogue
    // finishes. Before the login is through, too much text is a failure instead, as the next test
    // shows.
    const auto step = flooded.Feed(std::string(ApTelnetEngine::kMaxHeldText + 10, 'x'));
    ASSERT_TRUE(step.reply);
    EXPECT_EQ(step.reply->size(), ApTelnetEngine::kMaxHeldText);
    EXPECT_EQ(flooded.State(), ApTelnetEngine::kFinished);
}

TEST(ApTelnetEngine, ALoginThatStallsClosesOrFloodsFailsWithItsReason)
{
    struct Case {
        const char* fed;
        void (*end)(ApTelnetEngine&);
        // Only a part of FailureReason(), looked for with find, so the words around it may change.
        const char* reason;
    };
    // In the last case kMaxHeldText characters come on top of the 9 of "Welcome" and its line end,
    // which takes the held text past the bound.
    const Case cases[] = {
        {"Welcome to Corvane\r\n", [](ApTelnetEngine& e) { e.OnStalled(); },
         "did not send the password prompt within 10 s"},
        {"", [](ApTelnetEngine& e) { e.OnStalled(); }, "did not send its banner"},
        {"Welcome to Corvane\r\nPassword:", [](ApTelnetEngine& e) { e.OnClosed(); },
         "closed the connection"},
        {"Welcome\r\n",
         [](ApTelnetEngine& e) { e.Feed(std::string(ApTelnetEngine::kMaxHeldText, 'x')); },
         "more than 65536 bytes"},
    };
    for (const Case& c : cases) {
        ApTelnetEngine engine("brantol", "config");
        engine.Feed(c.fed);
        c.end(engine);
        EXPECT_EQ(engine.State(), ApTelnetEngine::kFailed) << c.reason;
        EXPECT_NE(engine.FailureReason().find(c.reason), std::string::npos)
            << engine.FailureReason();
        EXPECT_TRUE(engine.Feed("OK\r\n").send.empty()) << "a failed login stays failed";
    }
}

TEST(ApTelnetEngine, AnAnswerOutsideTheLoginSendsNothing)
{
    ApTelnetEngine engine("brantol", "config");
    // Nothing has been fed, so no password was asked for. The answer is dropped and the engine
    // goes on waiting for the banner.
    EXPECT_EQ(engine.OnPasswordAnswer(std::string("x")), "");
    EXPECT_EQ(engine.State(), ApTelnetEngine::kWaitingForBanner);
}
