/*
 * Turns the program's arguments into a CommandLine value and supplies the help text. Nothing is
 * printed and the program is not ended here; the caller acts on the flags, the file name or the
 * error. The options are listed in ParseCommandLine and again in CommandLineHelp, so a new one
 * must go into both.
 */
#include "survey/shell/CommandLine.h"

#include <QCommandLineParser>

#include "platform/CommandLineText.h"

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("help"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("version"));
    QCommandLineParser parser;
    parser.addOptions({help, version});
    // The parser takes the first word as the program name and skips it, so one is put in front.
    QStringList words{QStringLiteral("wavemap")};
    for (const std::string& argument : arguments)
        words << QString::fromLocal8Bit(argument);

    CommandLine result;
    // Unlike process(), parse() returns false on a bad option and does not end the program.
    if (!parser.parse(words)) {
        const QStringList unknown = parser.unknownOptionNames();
        result.error = unknown.isEmpty() ? parser.errorText().toStdString()
                                         : UnknownOptionText(unknown.first().toStdString());
        return result;
    }
    result.showHelp = parser.isSet(help);
    result.showVersion = parser.isSet(version);
    const QStringList files = parser.positionalArguments();
    // With two or more files only the error is set and surveyFile stays empty.
    if (files.size() > 1)
        result.error = "more than one survey file given ('" + files[0].toLocal8Bit().toStdString() +
                       "' and '" + files[1].toLocal8Bit().toStdString() + "')";
    else if (!files.isEmpty())
        result.surveyFile = files[0].toLocal8Bit().toStdString();
    return result;
}

std::string CommandLineHelp()
{
    return "Usage: wavemap [OPTION]... [FILE]\n"
           "Survey the radio coverage of a wireless LAN on a floor plan.\n"
           "\n"
           "  FILE           survey file (.dat) to open at start; after --, a FILE may\n"
           "                 begin with -\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and the licence, and exit\n"
           "\n"
           "Settings are kept in ~/.config/Corvane Lumo Applications/Wavemap.conf.\n";
}
