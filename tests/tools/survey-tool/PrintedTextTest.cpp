// A survey file's titles and names reach people's terminals: escape sequences in them are shown,
// never obeyed. CSV kept in a file stays byte-exact.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "survey/document/FileIo.h"
#include "survey/document/MapPoint.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

// Sets the terminal's title, clears the screen; then a C1 string start (0x90 in code page 1252).
const std::string kHostile = "T\x1b]0;owned\x07\x1b[2J\x90x";
// Each control byte turns into a backslash, an x and two upper-case hex digits: the escape byte
// 0x1b becomes \x1B and the bell becomes \x07. Printable characters such as the bracket stay.
const std::string kShown = "T\\x1B]0;owned\\x07\\x1B[2J\\x90x";

class PrintedText : public testing::Test {
protected:
    // The hostile text is put into the title, the survey, the sample, the access point and the
    // notes, so every place a command prints from is covered. Strings in the document are in code
    // page 1252, where 0xe9 is é.
    void SetUp() override
    {
        SurveyDocument document;
        document.m_strTitle = kHostile;
        Survey& survey = document.AddSurvey(kHostile);
        survey.AppendSample(MakeSamplePoint(kHostile, "Caf\xe9", 0, 190, -5, 20, 20));
        document.AddAccessPoint(MakeAccessPoint(kHostile, {10, 0, 0, 1}, 5, 5));
        document.m_extras.m_site.m_strNotes = "Two\r\nlines " + kHostile;
        ASSERT_FALSE(WriteFileAtomically(Path().toStdString(), WriteSurveyFile(document)));
    }

    QString Path() const { return m_dir.filePath("site.dat"); }

    static QByteArray Run(const QString& program, const QStringList& args)
    {
        QProcess tool;
        tool.start(program, args);
        // The helper returns a value, so it can only use EXPECT. The error output is read only
        // when the exit code is wrong.
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    }

    QTemporaryDir m_dir;
};

TEST_F(PrintedText, InfoAndMeshShowControlCharactersEscaped)
{
    for (const char* command : {"info", "mesh"}) {
        SCOPED_TRACE(command);
        const QByteArray out = Run(SURVEY_TOOL_PATH, {command, Path()});
        EXPECT_FALSE(out.contains('\x1b'));
        // C2 90 is the UTF-8 form of U+0090, which is what the single byte 0x90 would become if it
        // were converted without being escaped.
        EXPECT_FALSE(out.contains("\xc2\x90")) << "no C1 control either";
        EXPECT_TRUE(out.contains(QByteArray::fromStdString(kShown))) << out.toStdString();
    }
    const QByteArray info = Run(SURVEY_TOOL_PATH, {"info", Path()});
    EXPECT_TRUE(info.contains("Title: " + kShown + "\n"));
    // Notes are put on one line with a space for each control character. CR and LF give the two
    // spaces after "Two", the bell and the escape the two after "owned", and 0x90 the one before
    // x.
    EXPECT_TRUE(info.contains("Notes: Two  lines T ]0;owned  [2J x\n")) << info.toStdString();
}

TEST_F(PrintedText, CsvIsEscapedForATerminalAndExactForAFile)
{
    // QProcess reads through a pipe, so the tool sees no terminal and must leave the control
    // characters as they are.
    const QByteArray piped = Run(SURVEY_TOOL_PATH, {"csv", Path()});
    EXPECT_TRUE(piped.contains("T\x1b]0;owned\x07\x1b[2J\xc2\x90x")) << "exact, as UTF-8";

    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty()) {
        GTEST_SKIP() << "script (util-linux) gives the tool a terminal";
    }
    // The script program runs the command on a pseudo-terminal. The option e passes on the
    // command's exit code, so the check in Run still applies, and the typescript goes to
    // /dev/null.
    const QByteArray shown =
        Run(script,
            {"-qec", QStringLiteral("'%1' csv '%2'").arg(SURVEY_TOOL_PATH, Path()), "/dev/null"});
    EXPECT_FALSE(shown.contains('\x1b')) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QByteArray::fromStdString(kShown))) << shown.toStdString();
    // The escaping must stop at control characters: é arrives as its two UTF-8 bytes, not as hex
    // digits.
    EXPECT_TRUE(shown.contains("Caf\xc3\xa9")) << "letters beyond ASCII stay";
}

} // namespace
