#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include "ProbeRun.h"
#include "StdoutDevice.h"
#include "platform/CommandLineText.h"
#include "platform/ErrorText.h"
#include "protocol/LinkDetection.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const QCommandLineOption kJson("json", "Print one JSON object per line instead of text.");
const QCommandLineOption
    kReflector("reflector",
               "Measure HOST directly instead of waiting for a Beacon; its link is taken as wired.",
               "HOST");
const QCommandLineOption
    kMac("mac",
         "Measure with Mac-mode frames through the frame proxy, against echomat --frame-peer on "
         "the same LAN segment, on the interface IFACE given as the argument (default: the "
         "interface of the default route).");
const QCommandLineOption kCount("count", "Stop after N samples (default: run until stopped).", "N");
const QCommandLineOption
    kLocalLink("local-link",
               "Take this computer's link as wired or wireless instead of detecting it.",
               "wired|wireless");
const QCommandLineOption kTimeout(
    "timeout",
    "Fail when no sample arrives for SECONDS, at most 86400 (default 10; 0 waits for ever).",
    "SECONDS");

// A day: long enough for any unattended run, and far inside what a timer can count in milliseconds.
constexpr int kMaxTimeoutSeconds = 86400;

std::optional<int> InRange(const QString& text, int highest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 && value <= highest ? std::optional<int>(value) : std::nullopt;
}

// Reads the options into `options`; returns an error text, empty when all is well.
QString ReadOptions(const QCommandLineParser& parser, ProbeOptions& options)
{
    if (parser.isSet(kJson))
        options.format = ProbeReport::Format::Json;
    if (parser.isSet(kReflector))
        options.reflector = parser.value(kReflector).toStdString();
    if (parser.isSet(kLocalLink)) {
        options.localWireless = ParseLinkChoice(parser.value(kLocalLink).toStdString());
        if (!options.localWireless)
            return "--local-link takes wired or wireless, not \"" + parser.value(kLocalLink) + "\"";
    }
    struct Number {
        const QCommandLineOption* option;
        int* target;
        int highest;
    };
    for (const auto& [option, target, highest] :
         {Number{&kCount, &options.count, std::numeric_limits<int>::max()},
          Number{&kTimeout, &options.timeoutSeconds, kMaxTimeoutSeconds}}) {
        if (!parser.isSet(*option))
            continue;
        const auto value = InRange(parser.value(*option), highest);
        if (!value)
            return QStringLiteral("--%1 takes a whole number from 0 to %2, not \"%3\"")
                .arg(option->names().first(), QString::number(highest), parser.value(*option));
        *target = *value;
    }
    QStringList arguments = parser.positionalArguments();
    if (parser.isSet(kMac)) {
        if (parser.isSet(kReflector))
            return QStringLiteral("--mac and --reflector cannot be used together");
        options.mac = true;
        if (!arguments.isEmpty())
            options.macInterface = arguments.takeFirst().toStdString();
    }
    if (!arguments.isEmpty())
        return "unexpected argument \"" + arguments.first() + "\"";
    return {};
}

// A reader that has gone (| head) ends the run quietly and successfully, as the standard tools do;
// any other failure to write is an error.
int StdoutExitCode(int error)
{
    return error == EPIPE ? kExitSuccess : kExitFailure;
}

void EndOnStdoutFailure(QTextStream& err, int error)
{
    if (error != EPIPE)
        err << "wavemap-probe: cannot write to stdout: " << ErrorText(error).c_str()
            << ". Send the output where it can be written." << Qt::endl;
    // Queued, since the first lines are written before the event loop runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [error] { QCoreApplication::exit(StdoutExitCode(error)); },
        Qt::QueuedConnection);
}

QString ParseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    return unknown.isEmpty()
               ? parser.errorText()
               : QString::fromStdString(UnknownOptionText(unknown.first().toStdString()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The probe tells of every failure in its own words; the measurement's log would repeat them.
    QLoggingCategory::setFilterRules(QStringLiteral("wavemap.measure=false"));
    QCoreApplication::setApplicationName("wavemap-probe");
    QCoreApplication::setApplicationVersion(WAVEMAP_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Finds an echomat reflector from its Beacons (or takes one by name) and measures the "
        "throughput "
        "to it: one line per sample with the samples still needed to fill the window of 11, the "
        "throughput (median, KB/s) and the stability (mean deviation, \u00B1 KB/s), and a line "
        "whenever "
        "the link state changes.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({kJson, kReflector, kMac, kCount, kLocalLink, kTimeout});
    parser.addPositionalArgument("IFACE", "With --mac: the interface to measure on.", "[IFACE]");

    // A closed stdout is told by EPIPE rather than by a signal that would end the run unreported.
    std::signal(SIGPIPE, SIG_IGN);
    QTextStream err(stderr);
    StdoutDevice stdoutDevice([&err](int error) { EndOnStdoutFailure(err, error); });
    QTextStream out(&stdoutDevice);
    // Parsed by hand rather than by process(), so that every usage error exits with the same code.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    if (parsed && parser.isSet(version)) {
        std::fputs(VersionText("wavemap-probe").c_str(), stdout);
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
    }
    ProbeOptions options;
    if (const QString error = parsed ? ReadOptions(parser, options) : ParseError(parser);
        !error.isEmpty()) {
        std::fputs(UsageErrorText("wavemap-probe", error.toStdString()).c_str(), stderr);
        return kExitUsage;
    }

    ProbeRun run(options, out, err);
    if (!run.Start())
        return kExitFailure;
    const int code = QCoreApplication::exec();
    // A run may end on its own after stdout failed, with a status that knows nothing of it.
    return code == kExitSuccess && stdoutDevice.Error() != 0 ? StdoutExitCode(stdoutDevice.Error())
                                                             : code;
}
