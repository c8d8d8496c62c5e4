/*
 * Builds the wording the programs print for --version, an unknown option or a wrong command line;
 * it returns strings and prints nothing.
 */
#include "platform/CommandLineText.h"

std::string VersionText(std::string_view program)
{
    std::string text(program);
    text += " " WAVEMAP_VERSION "\n"
            "Copyright (C) 2026 The Wavemap developers\n"
            "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

std::string UnknownOptionText(std::string_view option)
{
    std::string dashes;
    // Only a bare name gets dashes: "x" becomes "-x" and "bogus" becomes "--bogus", while "-x"
    // stays as typed.
    if (option.empty() || option.front() != '-')
        dashes = option.size() == 1 ? "-" : "--";
    return "unknown option '" + dashes + std::string(option) + "'";
}

std::string UsageErrorText(std::string_view program, std::string_view error)
{
    // The text below adds its own line end, so "Bad port.\n" is trimmed to "Bad port".
    while (!error.empty() && (error.back() == '.' || error.back() == '\n'))
        error.remove_suffix(1);
    return std::string(program) + ": " + std::string(error) + "\nTry '" + std::string(program) +
           " --help' for more information.\n";
}
