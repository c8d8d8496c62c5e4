#include "survey/shell/CommandLine.h"

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.showHelp = true;
        } else if (!optionsEnded && (argument == "--version" || argument == "-v")) {
            result.showVersion = true;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            result.error = "unknown option '" + argument + "'";
        } else if (result.surveyFile) {
            result.error = "more than one survey file given ('" + *result.surveyFile + "' and '" +
                           argument + "')";
        } else {
            result.surveyFile = argument;
        }
        if (!result.error.empty()) {
            break;
        }
    }
    return result;
}

std::string CommandLineHelp()
{
    return "Usage: wavemap [OPTION]... [FILE]\n"
           "Survey the radio coverage of a wireless LAN on a floor plan.\n"
           "\n"
           "  FILE           survey file (.dat) to open at start\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "Settings are kept in ~/.config/Corvane Lumo Applications/Wavemap.conf.\n";
}
