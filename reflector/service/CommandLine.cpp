/*
 * Turns the argument list into an action with its options or text, and answers the actions that
 * end the program at once. ParseCommandLine prints nothing and does not exit; it returns a
 * CommandLine, which AnswerCommandLine turns into output and an exit code, or into nothing when
 * the program is to run. Option values pass through ApplyValues and then ApplyLimits, which return
 * an empty string on success or the message for the first wrong value.
 */
#include "reflector/service/CommandLine.h"

#include <cstdio>
#include <limits>
#include <optional>

#include <QCommandLineParser>

#include "platform/CommandLineText.h"
#include "protocol/LinkDetection.h"

namespace {

// The same option objects are registered with the parser and used to look values up, so an
// option's name is spelled in one place.
const QCommandLineOption
    kHeadless(QStringLiteral("headless"),
              QStringLiteral("Run without a window; print each status line on stdout."));
// Declared without a value of its own, because QCommandLineOption has no optional values. IFACE is
// read as a positional argument instead, which may be left out.
const QCommandLineOption kFramePeer(
    QStringLiteral("frame-peer"),
    QStringLiteral("Answer Mac-mode frames through the frame proxy on the interface IFACE given "
                   "as the argument (default: the interface of the default route) instead of "
                   "echoing blocks; runs without a window and sends no beacon."));
const QCommandLineOption
    kTarget(QStringLiteral("target"),
            QStringLiteral("Send beacons to HOST (address or name) instead of the subnet "
                           "broadcast address."),
            QStringLiteral("HOST"));
const QCommandLineOption
    kLink(QStringLiteral("link"),
          QStringLiteral("Announce the link as wired or wireless instead of detecting it."),
          QStringLiteral("wired|wireless"));
const QCommandLineOption
    kMaxBlock(QStringLiteral("max-block"),
              QStringLiteral("Close a connection that announces a block longer than BYTES "
                             "(1 to 2147483647, default 67108864)."),
              QStringLiteral("BYTES"));
const QCommandLineOption kMaxMemory(
    QStringLiteral("max-memory"),
    QStringLiteral(
        "Hold at most BYTES in block buffers over all connections; a connection whose block would "
        "need more is closed (default 1 GiB or a quarter of the RAM, whichever is less, but at "
        "least twice --max-block + 4; up to 1 TiB)."),
    QStringLiteral("BYTES"));
const QCommandLineOption kIdleTimeout(
    QStringLiteral("idle-timeout"),
    QStringLiteral(
        "Close a connection that has sent nothing for SECONDS since it was accepted (1 to 86400, "
        "default 180)."),
    QStringLiteral("SECONDS"));

const QCommandLineOption kStatusEvery(
    QStringLiteral("status-every"),
    QStringLiteral("Headless: print a status line at most once per minute (default) or second, and "
                   "summarise the repeats in between."),
    QStringLiteral("minute|second"));

// 2^40 = 1099511627776 bytes, the 1 TiB that the help text of --max-memory names.
constexpr qulonglong kMaxMemoryCeiling = qulonglong{1} << 40;
constexpr qulonglong kMaxIdleSeconds = 86400;

// The option's value as a whole number from `low` to `high`; nothing when it is not one.
std::optional<qulonglong> NumberIn(const QCommandLineParser& parser,
                                   const QCommandLineOption& option, qulonglong low,
                                   qulonglong high)
{
    bool ok = false;
    // Text such as '64M' or an empty value fails the conversion, while blanks around the digits
    // are trimmed away. When the option is given twice, the parser returns the last value.
    const qulonglong value = parser.value(option).trimmed().toULongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

QString OutOfRange(const QCommandLineParser& parser, const QCommandLineOption& option,
                   const QString& range)
{
    // The three texts go in with one arg() call, so a '%1' typed by the user is shown as it is and
    // not replaced in turn.
    return QStringLiteral("--%1 takes %2, not '%3'.")
        .arg(option.names().first(), range, parser.value(option));
}

QString ApplyLimits(const QCommandLineParser& parser, EchomatOptions& options)
{
    if (parser.isSet(kMaxBlock)) {
        // The upper bound is the largest std::int32_t, 2147483647, so the cast below loses
        // nothing.
        const auto bytes = NumberIn(parser, kMaxBlock, 1, std::numeric_limits<std::int32_t>::max());
        if (!bytes)
            return OutOfRange(parser, kMaxBlock,
                              QStringLiteral("a number of bytes from 1 to 2147483647"));
        options.maxBlockSize = static_cast<std::int32_t>(*bytes);
    }
    if (parser.isSet(kIdleTimeout)) {
        const auto seconds = NumberIn(parser, kIdleTimeout, 1, kMaxIdleSeconds);
        if (!seconds)
            return OutOfRange(parser, kIdleTimeout,
                              QStringLiteral("a number of seconds from 1 to 86400"));
        options.idleSeconds = static_cast<std::uint32_t>(*seconds);
    }
    // Must come after --max-block: the smallest budget allowed is worked out from
    // options.maxBlockSize, which by now holds the given value or the default. A budget that is
    // fine for small blocks can thus be refused beside a large --max-block.
    if (parser.isSet(kMaxMemory)) {
        const qulonglong least = MinimumMemoryBudget(options.maxBlockSize);
        // Becomes empty when the number is out of range, which the next line tests; without the
        // option it is left as it was.
        options.maxMemory = NumberIn(parser, kMaxMemory, least, kMaxMemoryCeiling);
        if (!options.maxMemory)
            return OutOfRange(
                parser, kMaxMemory,
                QStringLiteral("a number of bytes from %1 (twice --max-block + 4) to %2")
                    .arg(QString::number(least), QString::number(kMaxMemoryCeiling)));
    }
    return {};
}

QString ApplyValues(const QCommandLineParser& parser, EchomatOptions& options)
{
    options.headless = parser.isSet(kHeadless);
    options.framePeer = parser.isSet(kFramePeer);
    // ParseCommandLine has already refused a second positional argument, so the first is the only
    // one. Without one, framePeerInterface keeps its default.
    if (options.framePeer && !parser.positionalArguments().isEmpty())
        options.framePeerInterface = parser.positionalArguments().first().toStdString();
    if (parser.isSet(kTarget)) {
        const QString target = parser.value(kTarget).trimmed();
        if (target.isEmpty())
            return QStringLiteral("--target needs a host name or address.");
        options.target = target.toStdString();
    }
    if (parser.isSet(kLink)) {
        // The result is empty for a word that is neither choice, which the check below turns into
        // the error.
        options.wireless = ParseLinkChoice(parser.value(kLink).toStdString());
        if (!options.wireless)
            return QStringLiteral("--link takes 'wired' or 'wireless', not '%1'.")
                .arg(parser.value(kLink));
    }
    // 'minute' is accepted but changes nothing, as it is the default. The comparison is exact, so
    // 'Second' is refused.
    if (parser.isSet(kStatusEvery)) {
        const QString every = parser.value(kStatusEvery);
        if (every == QStringLiteral("second"))
            options.statusWindowMs = CStatusThrottle::kSecondMs;
        else if (every != QStringLiteral("minute"))
            return QStringLiteral("--status-every takes 'minute' or 'second', not '%1'.")
                .arg(every);
    }
    return ApplyLimits(parser, options);
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reflector of the Wavemap survey suite: echoes the blocks a survey program sends to "
        "TCP port 4660 and announces itself with a beacon to UDP port 17476 once a second."));
    // Because parse() is called below and not process(), the help and version options do not act
    // by themselves; the branches further down test for them.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions(
        {kHeadless, kFramePeer, kTarget, kLink, kMaxBlock, kMaxMemory, kIdleTimeout, kStatusEvery});
    parser.addPositionalArgument(QStringLiteral("IFACE"),
                                 QStringLiteral("With --frame-peer: the interface to answer on."),
                                 QStringLiteral("[IFACE]"));

    CommandLine result;
    // The order of the branches settles which answer wins. Help comes before version, and both
    // come before the checks of arguments and values, so '--help --max-block 0' shows the help. An
    // unknown option or a missing value fails in parse() and wins over help.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        result.text =
            unknown.isEmpty()
                ? parser.errorText()
                : QString::fromStdString(UnknownOptionText(unknown.first().toStdString()));
    } else if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.text = parser.helpText();
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
    } else if (const QStringList extra = parser.positionalArguments();
               extra.size() > (parser.isSet(kFramePeer) ? 1 : 0)) {
        // One positional argument is allowed with --frame-peer and none otherwise: '--frame-peer
        // eth0 eth1' is refused and names eth1, the last one.
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("unexpected argument '%1'.").arg(extra.last());
    } else if (QString error = ApplyValues(parser, result.options); !error.isEmpty()) {
        // The options may be partly filled by now, since values before the wrong one have been
        // stored; they are not to be used with an Error.
        result.action = CommandLine::Action::Error;
        result.text = error;
    }
    return result;
}

// Returns the exit code when the command line has been answered, 0 for help and version or 2 for a
// usage error, and nothing when the caller should go on to run. Usage errors go to stderr, which
// keeps them out of piped output.
std::optional<int> AnswerCommandLine(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(commandLine.text), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        // The temporary string lives until fputs returns, so the pointer from c_str() stays valid.
        std::fputs(VersionText("echomat").c_str(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fputs(UsageErrorText("echomat", commandLine.text.toStdString()).c_str(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}

bool WantsWindow(const EchomatOptions& options)
{
    // --frame-peer alone is enough to go without a window; --headless need not be given as well.
    return !options.headless && !options.framePeer;
}
