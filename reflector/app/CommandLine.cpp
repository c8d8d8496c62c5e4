/*
 * Turns the arguments into a CommandLine that holds either options to run with or an action and
 * its text. Outcomes are tried in a fixed order and the first that fits wins: syntax error, help,
 * version, stray argument, bad value. ApplyValues fills the options only when none of the earlier
 * ones applied. WantsWindow stands apart and scans the raw argv without the parser.
 */
#include "reflector/app/CommandLine.h"

#include <limits>
#include <string_view>

#include <QCommandLineParser>

#include "protocol/LinkDetection.h"

namespace {

const QCommandLineOption kHeadless(QStringLiteral("headless"),
                                   QStringLiteral("Run without a window; print each status line on stdout."));
const QCommandLineOption kTarget(QStringLiteral("target"),
                                 QStringLiteral("Send beacons to HOST (address or name) instead of the subnet "
                                                "broadcast address a.b.c.255."),
                                 QStringLiteral("HOST"));
const QCommandLineOption kLink(QStringLiteral("link"),
                               QStringLiteral("Announce the link as wired or wireless instead of detecting it."),
                               QStringLiteral("wired|wireless"));
const QCommandLineOption kMaxBlock(QStringLiteral("max-block"),
                                   QStringLiteral("Close a connection that announces a block longer than BYTES "
                                                  "(default 67108864)."),
                                   QStringLiteral("BYTES"));

// An empty string means success. The first bad value ends the work, and options already applied
// stay set, so the caller must go by the error and not by the options.
QString ApplyValues(const QCommandLineParser& parser, EchomatOptions& options)
{
    options.headless = parser.isSet(kHeadless);
    if (parser.isSet(kTarget)) {
        // Trimmed first, so a target of blanks alone is refused like an empty one.
        const QString target = parser.value(kTarget).trimmed();
        if (target.isEmpty())
            return QStringLiteral("--target needs a host name or address.");
        options.target = target.toStdString();
    }
    if (parser.isSet(kLink)) {
        options.wireless = ParseLinkChoice(parser.value(kLink).toStdString());
        // An empty result means the word was not accepted, which is different from a choice of
        // wired.
        if (!options.wireless)
            return QStringLiteral("--link takes 'wired' or 'wireless', not '%1'.").arg(parser.value(kLink));
    }
    if (parser.isSet(kMaxBlock)) {
        bool ok = false;
        // Parsed as 64 bits so that 3000000000 is read whole and fails the range test, instead of
        // being cut to fit the 32-bit maxBlockSize.
        const qlonglong bytes = parser.value(kMaxBlock).toLongLong(&ok);
        if (!ok || bytes < 1 || bytes > std::numeric_limits<std::int32_t>::max())
            return QStringLiteral("--max-block takes a number of bytes from 1 to 2147483647, not '%1'.")
                .arg(parser.value(kMaxBlock));
        options.maxBlockSize = static_cast<std::int32_t>(bytes);
    }
    return {};
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The port numbers are ECHO_PORT (0x1234) and BEACON_PORT (0x4444) in decimal, typed by hand:
    // a change there must be repeated here.
    parser.setApplicationDescription(
        QStringLiteral("Reflector of the Wavemap survey suite: echoes the blocks a survey program sends to "
                       "TCP port 4660 and announces itself with a beacon to UDP port 17476 once a second."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({kHeadless, kTarget, kLink, kMaxBlock});

    CommandLine result;
    // Unlike process(), parse() neither prints nor exits, so the caller decides what to do with
    // the result. An unknown option fails here, even beside --help.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.text = parser.errorText();
    } else if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.text = parser.helpText();
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
    } else if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first());
    } else if (QString error = ApplyValues(parser, result.options); !error.isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.text = error;
    }
    return result;
}

// One of these words anywhere after the program name is enough for false; an empty command line
// gives true. The match is on the whole argument, and --help-all is listed because addHelpOption
// brings it along.
bool WantsWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless" || arg == "--help" || arg == "-h" || arg == "--help-all" ||
            arg == "--version" || arg == "-v")
            return false;
    }
    return true;
}
