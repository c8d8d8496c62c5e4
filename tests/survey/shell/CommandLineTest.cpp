/*
 * Checks how argument lists become the parsed fields: the help and version flags, one optional
 * survey file, and the error text for what is refused.
 */
#include "survey/shell/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ReadsOptionsAndOneFile)
{
    EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({"-h"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({"--version"}).showVersion);

    const CommandLine file = ParseCommandLine({"site.dat"});
    EXPECT_EQ(file.surveyFile, "site.dat");
    EXPECT_TRUE(file.error.empty());

    // After "--" a leading dash no longer marks an option, so the name is taken as the file.
    EXPECT_EQ(ParseCommandLine({"--", "-odd-name.dat"}).surveyFile, "-odd-name.dat");
    EXPECT_FALSE(ParseCommandLine({}).surveyFile);
}

TEST(CommandLine, RefusesUnknownOptionsAndSecondFiles)
{
    EXPECT_EQ(ParseCommandLine({"--frobnicate"}).error, "unknown option '--frobnicate'");
    EXPECT_EQ(ParseCommandLine({"a.dat", "b.dat"}).error,
              "more than one survey file given ('a.dat' and 'b.dat')");
}
