/*
 * Turns one command line into a report, a picture or a PDF about a survey file. RunTool parses the
 * options with Qt, Parse and ReadValues check them into a CommandLine, and Run loads the file and
 * hands its contents to the writer for the command. Arguments are checked before the file is
 * opened, except for a survey index that is too large, which needs the file's survey count. Run
 * notes its current step in a string owned by RunTool, so that a message about running out of
 * memory can name it.
 */
#include <charconv>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include <QCommandLineParser>

#include "MapPicture.h"
#include "SurveyReport.h"
#include "platform/CommandLineText.h"
#include "survey/document/FileIo.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

// Also the status for running out of memory and for exceptions that reach main. The usage text
// states both numbers, so they have to change together with it.
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "Usage: survey-tool COMMAND FILE [OPTIONS]\n"
    "Reads a Wavemap survey file (.dat) and reports on it.\n"
    "\n"
    "Commands:\n"
    "  info FILE                          title, size, overlay, surveys with point counts and\n"
    "                                     access points\n"
    "  dump FILE --json                   everything in the file, as JSON\n"
    "  mesh FILE [--survey INDEX] [--json]\n"
    "                                     colour-map vertices and triangles of every survey, or\n"
    "                                     of the survey at INDEX (0 is the first in the file);\n"
    "                                     triangles of zero area (three points on one line, or\n"
    "                                     two at one position) are left out, a triangle repeated\n"
    "                                     by stacked points is listed once, and a survey of more\n"
    "                                     than 4000 points has none\n"
    "  mesh FILE --style smooth [--survey INDEX] [--json]\n"
    "                                     the same for the smooth colour map: the Delaunay\n"
    "                                     triangulation, points at one position counted once\n"
    "                                     (through the first of them), points all on one line\n"
    "                                     without triangles, a survey of more than 100000\n"
    "                                     points without any\n"
    "  csv FILE                           one row per sample point with its survey\n"
    "  render FILE --out PNG [--mode throughput|stability|both|signal|access-point|none]\n"
    "                         [--width W]\n"
    "                                     the map as the survey window shows it after\n"
    "                                     opening the file, as a PNG picture W pixels wide\n"
    "                                     (default: the map's own size); the floor plan is\n"
    "                                     looked for at its stored path, then beside FILE\n"
    "  report FILE --out PDF              a PDF report: a cover with the site, the survey\n"
    "                                     period and a summary; per survey a throughput,\n"
    "                                     a stability and a both map with numbered points\n"
    "                                     and colour bars; every sample point and access\n"
    "                                     point; A4, or Letter where the locale measures in\n"
    "                                     inches\n"
    "  --out - writes the picture or the report to standard output.\n"
    "\n"
    "render and report draw the colour map by the classic rule, with the file's own colour\n"
    "scale, or the built-in one for a file without; these replace the style or a measure's\n"
    "scale:\n"
    "  --style classic|smooth             the classic rule, or the smooth colour map (the\n"
    "                                     Delaunay triangulation: no triangle over another)\n"
    "  --throughput MIN,MAX,RED,GREEN     gauge range MIN to MAX KB/s, red at or below RED,\n"
    "  --stability MIN,MAX,RED,GREEN      green at or above GREEN\n"
    "\n"
    "Options:\n"
    "  -h, --help                         show this text\n"
    "  -v, --version                      show the version and the licence\n"
    "--opt=VALUE is the same as --opt VALUE; after -- every argument is a command or a file.\n"
    "\n"
    "Texts are converted from code page 1252 to UTF-8. A file that cannot be read or is\n"
    "damaged ends the program with status 1; a wrong command line with status 2.\n";

// An empty optional means that the option was not given. Parse uses this to refuse options on the
// wrong command, and Run to fill in defaults.
struct CommandLine {
    std::string command;
    std::string file;
    bool json = false;
    // Never negative after ParseIndex; the upper limit is checked in Run, once the file is loaded.
    std::optional<int> survey;
    // Empty means not given, since ReadValues refuses an empty path.
    std::string out;
    // The position of the name in ParseMode's list, 0 to 5.
    std::optional<int> mode;
    std::optional<int> width;
    std::optional<GaugeRange> throughput;
    std::optional<GaugeRange> stability;
    std::optional<MeshStyle> style;
};

// The message for --width in ReadValues spells this number out, so both have to change together.
constexpr int kMaxPictureWidth = 16384;

std::optional<int> ParseMode(const std::string& text)
{
    // The position in this list is the mode number handed to WriteMapPicture: "none" is 0,
    // "throughput" 1, "access-point" 5. Reordering the names would change what each one draws, and
    // also Run's default of 1.
    const char* const names[] = {"none", "throughput", "stability",
                                 "both", "signal",     "access-point"};
    // The bound has to equal the number of names above.
    for (int mode = 0; mode < 6; ++mode) {
        if (text == names[mode]) {
            return mode;
        }
    }
    return std::nullopt;
}

std::optional<MeshStyle> ParseStyle(const std::string& text)
{
    // The match is exact, so "Smooth" or an empty text falls through to the empty result.
    if (text == "classic") {
        return MeshStyle::Classic;
    }
    if (text == "smooth") {
        return MeshStyle::Smooth;
    }
    return std::nullopt;
}

// Returns the status, so that a caller can report the problem and leave in one statement.
int UsageError(const std::string& message)
{
    std::cerr << UsageErrorText("survey-tool", message);
    return kExitUsage;
}

std::optional<int> ParseIndex(const std::string& text)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12" gives 12, while "12x" stops before the end and is
    // refused. An empty text or one too large for int sets the error, and "-1" parses but fails
    // the last test.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Four whole numbers separated by commas, each range in order.
std::optional<GaugeRange> ParseRange(const std::string& text)
{
    std::int32_t values[4] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        const auto [next, error] = std::from_chars(at, end, values[i]);
        const bool last = i == 3;
        // The first three numbers must each be followed by a comma, the fourth by the end of the
        // text. In "0,100,20,80" the first pass stops at the comma after 0 and the next starts at
        // the 1. "0,100,20" fails because the text ends where the third comma is due, and
        // "0,100,20,80," because something follows the fourth number. Testing next == end first
        // keeps *next from reading at the end of the text.
        if (error != std::errc() || (last ? next != end : next == end || *next != ',')) {
            return std::nullopt;
        }
        at = last ? next : next + 1;
    }
    const GaugeRange range{values[0], values[1], values[2], values[3]};
    // Equal bounds pass, so 5,5,5,5 is accepted. The two pairs are not compared with each other.
    if (range.RangeMin > range.RangeMax || range.ThresholdMin > range.ThresholdMax) {
        return std::nullopt;
    }
    return range;
}

// The usage text above tells the options, so they carry no help of their own.
QCommandLineOption ValueOption(const QString& name)
{
    // A value name that is not empty is what makes Qt expect a value after the option. Without it,
    // the 2 in "--survey 2" would become a positional argument.
    return {name, QString(), name.toUpper()};
}

// The same objects serve to register the options and to look them up, so each name is spelled only
// once.
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")});
const QCommandLineOption kVersion(QStringList{QStringLiteral("v"), QStringLiteral("version")});
const QCommandLineOption kJson(QStringLiteral("json"));
const QCommandLineOption kSurvey = ValueOption(QStringLiteral("survey"));
const QCommandLineOption kOut = ValueOption(QStringLiteral("out"));
const QCommandLineOption kMode = ValueOption(QStringLiteral("mode"));
const QCommandLineOption kWidth = ValueOption(QStringLiteral("width"));
const QCommandLineOption kThroughput = ValueOption(QStringLiteral("throughput"));
const QCommandLineOption kStability = ValueOption(QStringLiteral("stability"));
const QCommandLineOption kStyle = ValueOption(QStringLiteral("style"));

std::string ValueOf(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    // If an option is given more than once, Qt returns its last value.
    return parser.value(option).toStdString();
}

// Empty on success, else what was wrong with the option values.
std::string ReadValues(const QCommandLineParser& parser, CommandLine& line)
{
    line.json = parser.isSet(kJson);
    // The assignment stores the parsed value and the condition tests whether there is one, not
    // what it is: "--survey 0" holds a 0 and passes. Testing isSet first leaves the optional empty
    // for an absent option. The checks below work the same way.
    if (parser.isSet(kSurvey) && !(line.survey = ParseIndex(ValueOf(parser, kSurvey)))) {
        return "--survey needs a survey index (0, 1, ...).";
    }
    if (parser.isSet(kOut) && (line.out = ValueOf(parser, kOut)).empty()) {
        return "--out needs the path of the file to write, or - for standard output.";
    }
    if (parser.isSet(kMode) && !(line.mode = ParseMode(ValueOf(parser, kMode)))) {
        return "--mode needs one of throughput, stability, both, signal, access-point, none.";
    }
    if (parser.isSet(kStyle) && !(line.style = ParseStyle(ValueOf(parser, kStyle)))) {
        return "--style needs classic or smooth.";
    }
    if (parser.isSet(kWidth)) {
        // ParseIndex lets 0 through, so the lower limit of 1 has to be tested here.
        line.width = ParseIndex(ValueOf(parser, kWidth));
        if (!line.width || *line.width < 1 || *line.width > kMaxPictureWidth) {
            return "--width needs a width in pixels from 1 to 16384.";
        }
    }
    // The pointers let one body check both measures and write straight into the matching field of
    // `line`.
    for (const auto& [option, range] :
         {std::pair{&kThroughput, &line.throughput}, std::pair{&kStability, &line.stability}}) {
        if (parser.isSet(*option) && !(*range = ParseRange(ValueOf(parser, *option)))) {
            return "--" + option->names().first().toStdString() +
                   " needs MIN,MAX,RED,GREEN: four whole numbers, MIN at most MAX and RED at most "
                   "GREEN.";
        }
    }
    return {};
}

// Empty on success, else what was wrong with the arguments.
std::string Parse(const QCommandLineParser& parser, CommandLine& line)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return "no command given.";
    }
    // Stored before the count is checked, because the message about a missing file quotes it.
    line.command = positional[0].toStdString();
    if (positional.size() > 2) {
        return "unexpected argument '" + positional[2].toStdString() + "'.";
    }
    if (positional.size() < 2) {
        return "the command '" + line.command + "' needs a survey file.";
    }
    line.file = positional[1].toStdString();
    // Has to come before the checks below, which go by the fields it fills. A malformed value is
    // therefore reported ahead of an option that does not fit the command.
    if (std::string problem = ReadValues(parser, line); !problem.empty()) {
        return problem;
    }
    // The command may still be an unknown word here. With such a word, --survey is reported first;
    // without options that belong to other commands, the word gets as far as Run, which refuses
    // it.
    if (line.survey && line.command != "mesh") {
        return "--survey applies only to the mesh command.";
    }
    const bool render = line.command == "render";
    const bool report = line.command == "report";
    if (!render && (line.mode || line.width)) {
        return "--mode and --width apply only to the render command.";
    }
    if (!render && !report && (line.throughput || line.stability)) {
        return "--throughput and --stability apply only to the render and report commands.";
    }
    if (line.style && !render && !report && line.command != "mesh") {
        return "--style applies only to the mesh, render and report commands.";
    }
    if (!render && !report && !line.out.empty()) {
        return "--out applies only to the render and report commands.";
    }
    if (render && line.out.empty()) {
        return "the render command needs --out PNG.";
    }
    if (report && line.out.empty()) {
        return "the report command needs --out PDF.";
    }
    return {};
}

std::optional<SurveyFileContents> Load(const std::string& path)
{
    // The result holds either the bytes or the reason for refusing the file, and the size limit is
    // passed again below so that the message can name it.
    const auto bytes = ReadWholeFile(path, kMaxSurveyFileBytes);
    if (const auto* refusal = std::get_if<FileRefusal>(&bytes)) {
        std::cerr << "survey-tool: Unable to load file " << path << ": "
                  << DescribeRefusal(*refusal, kMaxSurveyFileBytes)
                  << ". Name a survey file (.dat).\n";
        return std::nullopt;
    }
    SurveyFileResult result =
        ReadSurveyFile(std::get<std::vector<std::uint8_t>>(bytes), SurveyBaseName(path));
    if (const auto* error = std::get_if<SurveyFileError>(&result)) {
        std::cerr << "survey-tool: Unable to load file " << path << ": "
                  << DescribeLoadError(LoadErrorOf(*error)) << ".\n";
        return std::nullopt;
    }
    auto& contents = std::get<SurveyFileContents>(result);
    // A skipped extension block is only a warning: the contents are still returned and the command
    // goes on.
    for (const ExtensionProblem& problem : contents.m_extensionProblems) {
        std::cerr << "survey-tool: " << path << ": skipped an extension block at byte "
                  << problem.m_nOffset << " (" << problem.m_strReason << ").\n";
    }
    // `contents` is a reference into `result`, so returning it by name alone would copy every
    // survey into the optional.
    return std::move(contents);
}

// What the command is doing, so that running out of memory can be reported where it happened.
std::string WorkOf(const CommandLine& line)
{
    // Each text completes the sentence "ran out of memory on FILE while ...", so it has to start
    // with a verb in its -ing form.
    if (line.command == "mesh") {
        return line.survey ? "building the colour mesh of survey " + std::to_string(*line.survey)
                           : "building the colour meshes of every survey";
    }
    if (line.command == "render") {
        return "drawing the map (the colour meshes of every survey and the floor plan)";
    }
    if (line.command == "report") {
        return "writing the PDF report (the colour meshes, the maps and the tables)";
    }
    return "writing the report";
}

int Run(const CommandLine& line, std::string& doing)
{
    // Tested before the file is read, so a mistyped command gives status 2 even if the file cannot
    // be loaded.
    const bool known = line.command == "info" || line.command == "dump" || line.command == "mesh" ||
                       line.command == "csv" || line.command == "render" ||
                       line.command == "report";
    if (!known) {
        return UsageError("unknown command '" + line.command + "'.");
    }
    // Set ahead of the step it describes, because RunTool reads it after an exception has left
    // this function.
    doing = "reading the file";
    const std::optional<SurveyFileContents> contents = Load(line.file);
    if (!contents) {
        return kExitFileError;
    }
    // With three surveys, 0 to 2 pass and 3 is refused. As ParseIndex has ruled out negative
    // values, the later cast to std::size_t is exact.
    if (line.survey && *line.survey >= static_cast<int>(contents->m_surveys.size())) {
        return UsageError("--survey " + std::to_string(*line.survey) + ": the file has " +
                          std::to_string(contents->m_surveys.size()) + " survey(s).");
    }
    doing = WorkOf(line);
    SurveyColourScale colours = FileColourScale(*contents);
    // Each measure is replaced on its own: with --throughput alone, the stability range stays as
    // FileColourScale gave it.
    colours.m_throughput = line.throughput.value_or(colours.m_throughput);
    colours.m_stability = line.stability.value_or(colours.m_stability);
    const MeshStyle style = line.style.value_or(MeshStyle::Classic);
    if (line.command == "render") {
        // Mode 1 is "throughput" in ParseMode's list. The width is passed on as an optional, so
        // the writer can tell that none was asked for.
        return WriteMapPicture(
            *contents, {line.file, line.out, line.mode.value_or(1), line.width, colours, style});
    }
    if (line.command == "report") {
        return WriteReportPdf(*contents, line.file, line.out, colours, style);
    }
    if (line.command == "mesh") {
        // Stays empty without --survey, which asks the mesh functions for every survey.
        std::optional<std::size_t> survey;
        if (line.survey) {
            survey = static_cast<std::size_t>(*line.survey);
        }
        std::cout << (line.json ? MeshJson(*contents, survey, style)
                                : MeshText(*contents, survey, style));
    } else if (line.command == "info") {
        std::cout << InfoText(*contents);
    } else if (line.command == "dump") {
        std::cout << DumpJson(*contents);
    } else if (line.command == "csv") {
        std::cout << SamplesCsv(*contents, ::isatty(STDOUT_FILENO) == 1);
    }
    // The commands that print through std::cout end here, and the result becomes the exit status.
    return FinishStandardOutput();
}

int RunTool(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 0 because parse() takes the first entry for the program name and skips it.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    parser.addOptions(
        {kHelp, kVersion, kJson, kSurvey, kOut, kMode, kWidth, kThroughput, kStability, kStyle});
    // parse() only records what is wrong, whereas process() would print and exit by itself, with a
    // status other than kExitUsage.
    if (!parser.parse(arguments)) {
        // Empty when the problem is not an unknown name, for example when an option lacks its
        // value; Qt's own text then serves as the message.
        const QStringList unknown = parser.unknownOptionNames();
        return UsageError(unknown.isEmpty() ? parser.errorText().toStdString()
                                            : UnknownOptionText(unknown.first().toStdString()));
    }
    // Help and version come before Parse, which would otherwise complain that no command was
    // given. With both options set, help wins.
    if (parser.isSet(kHelp)) {
        std::cout << kUsage;
        return FinishStandardOutput();
    }
    if (parser.isSet(kVersion)) {
        std::cout << VersionText("survey-tool");
        return FinishStandardOutput();
    }
    CommandLine line;
    if (const std::string problem = Parse(parser, line); !problem.empty()) {
        return UsageError(problem);
    }
    // Declared outside the try block, so that the text outlives the unwinding of Run and the
    // handler can print it.
    std::string doing;
    try {
        return Run(line, doing);
    } catch (const std::bad_alloc&) {
        // Unwinding has already released what Run held, the file's contents included, which leaves
        // memory for the message.
        std::cerr << "survey-tool: ran out of memory on " << line.file << " while " << doing << ".";
        // The hint is given only where a smaller job is possible: a mesh run over every survey.
        if (line.command == "mesh" && !line.survey) {
            std::cerr << " Choose one survey with --survey.";
        }
        std::cerr << '\n';
        return kExitFileError;
    }
}

} // namespace

// What is not handled nearer its cause ends the run with its message and a failure status.
// NOLINTNEXTLINE(bugprone-exception-escape): a stream that throws while reporting leaves terminate
int main(int argc, char** argv)
{
    // RunTool's own handler surrounds only Run, so a std::bad_alloc thrown while the arguments are
    // parsed ends up here, without the name of a step.
    try {
        return RunTool(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "survey-tool: " << error.what() << '\n';
        return kExitFileError;
    }
}
