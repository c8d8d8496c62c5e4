#include <gtest/gtest.h>

#include "survey/accesspoint/core/ApTelnetEngine.h"

namespace {

ApTelnetEngine LoggingIn()
{
    ApTelnetEngine engine("brantol", "config");
    engine.Feed("Welcome to Corvane\r\n");
    EXPECT_EQ(engine.Feed("Password:").send, "brantol\r\n");
    return engine;
}

} // namespace

// The owner's answer is cut to what a 20-byte buffer holds, and giving none fails the login.
TEST(ApTelnetEngine, AnsweredPasswordIsCutAndNoAnswerFails)
{
    ApTelnetEngine engine = LoggingIn();
    ASSERT_TRUE(engine.Feed("\r\nPassword:").askPassword);
    EXPECT_EQ(engine.OnPasswordAnswer(std::string(25, 'p')), std::string(19, 'p') + "\r\n");
    EXPECT_EQ(engine.State(), ApTelnetEngine::kLoggingIn);
    ASSERT_TRUE(engine.Feed("Password:").askPassword);
    EXPECT_EQ(engine.OnPasswordAnswer(std::nullopt), "");
    EXPECT_EQ(engine.State(), ApTelnetEngine::kFailed);
    EXPECT_TRUE(engine.Feed("OK\r\n").send.empty()) << "a failed login stays failed";
}

TEST(ApTelnetEngine, AnAnswerOutsideTheLoginSendsNothing)
{
    ApTelnetEngine engine("brantol", "config");
    EXPECT_EQ(engine.OnPasswordAnswer(std::string("x")), "");
    EXPECT_EQ(engine.State(), ApTelnetEngine::kWaitingForBanner);
}
