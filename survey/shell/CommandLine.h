#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program was asked to do on its command line.
struct CommandLine {
    bool showHelp = false;
    bool showVersion = false;
    std::optional<std::string> surveyFile;
    std::string error; // empty when the command line is valid
};

// Reads "wavemap [--help] [--version] [FILE]" from the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string CommandLineHelp();
