#pragma once

#include <string>
#include <string_view>

// The texts every program of the suite answers its command line with, so that they read alike.

// What --version prints: the program and its version, then the licence, in the GNU tools' words.
std::string VersionText(std::string_view program);

// "unknown option '--bogus'", for the option as typed or for its bare name ("bogus", "x") as
// QCommandLineParser reports it.
std::string UnknownOptionText(std::string_view option);

// What a wrong command line gets on stderr before exit status 2: "PROGRAM: ERROR", then where
// the options are told.
std::string UsageErrorText(std::string_view program, std::string_view error);
