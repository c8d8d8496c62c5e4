/*
 * Writes survey reports as PDF and reads them back with poppler's command line tools, so the
 * checks rest on what another program finds in the file. The fixture fills a ReportContents with
 * two surveys of 40 samples and an access point; a test changes it, calls WriteSurveyReport, saves
 * the bytes and searches the output of pdfinfo or pdftotext. The writer returns a variant, either
 * the PDF bytes or ReportCancelled, and reports its progress through a callback that can stop it.
 * Expected texts are derived from the sample formula in the fixture's constructor, so a change
 * there has to be followed in the tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/MapMarks.h"
#include "survey/render/SurveyReport.h"

namespace {

// What poppler's tools read from a PDF: its text, or "Pages:" from its information.
QString Poppler(const char* tool, const QStringList& arguments)
{
    // An empty result means the tool is not on the search path; the expectation names it before
    // the start below fails.
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    EXPECT_FALSE(program.isEmpty()) << tool << " is installed by scripts/deps.sh";
    QProcess process;
    process.start(program, arguments);
    // The wait is limited to a minute, so a hanging tool fails the test instead of blocking the
    // run.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Holds the report's input and the directory for its output. Tests edit contents freely, since
// each one gets a new fixture.
class SurveyReportTest : public ::testing::Test {
protected:
    SurveyReportTest()
    {
        contents.title = QStringLiteral("Warehouse North");
        contents.created = QDateTime(QDate(2026, 3, 4), QTime(10, 30));
        contents.canvas = QSize(400, 300);
        contents.throughput = {0, 200, 115, 150};
        contents.stability = {-40, 0, -25, -10};
        // Enough samples for the table to run over a page; a name that looks like placeholders.
        for (const char* name : {"Ground", "Mezzanine %1 %2"}) {
            // The reference is valid until the next emplace_back, which may move the surveys, so
            // it must not be kept beyond this round.
            Survey& survey = contents.surveys.emplace_back(name);
            for (int i = 0; i < 40; ++i) {
                // Sample i is logged i seconds after the first, with throughput 100 + i and
                // stability -i. The remainders keep x within 20 to 379 and y within 20 to 279,
                // inside the 400 by 300 canvas, and no two samples share an x.
                survey.AppendSample(MakeSamplePoint(
                    std::string(name) + "-S" + std::to_string(i), "Bay " + std::to_string(i),
                    1700000000 + i, 100 + i, -i, 20 + (i * 37) % 360, 20 + (i * 53) % 260));
            }
            BuildColourMesh(survey);
        }
        // An index into surveys, here the second one; a test that shortens the list has to set it
        // again.
        contents.currentSurvey = 1;
        contents.accessPoints.push_back(MakeAccessPoint("Dock AP", {10, 0, 4, 2}, 50, 60));
    }

    QString Write(const QByteArray& pdf)
    {
        // The name is fixed, so a second call in the same test replaces the earlier report.
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        return path;
    }

    ReportContents contents;
    QTemporaryDir dir;
};

TEST_F(SurveyReportTest, HoldsTheTitleEverySampleTheLegendAndNumberedPages)
{
    CDib plan;
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(plan.AttachBitmap(image));
    // The contents hold just a pointer, so the plan has to live until the report is written.
    contents.floorPlan = &plan;
    int lastDone = 0;
    int lastTotal = 0;
    // Returning true lets the writer go on. Keeping the last pair shows whether progress ends at
    // done equal to total.
    const auto result = WriteSurveyReport(contents, [&](int done, int total) {
        lastDone = done;
        lastTotal = total;
        return true;
    });
    // An assertion, because std::get below throws if the variant holds something else.
    ASSERT_TRUE(std::holds_alternative<QByteArray>(result));
    EXPECT_EQ(lastDone, lastTotal);
    const QString path = Write(std::get<QByteArray>(result));

    const QString info = Poppler("pdfinfo", {path});
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    const int pageCount = pages.captured(1).toInt();
    EXPECT_GE(pageCount, 4) << "two maps, then tables over more than one page";
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:.*\(A4\))")))
        << "A4 unless asked otherwise: " << info.toStdString();

    // The -layout option keeps table cells side by side as on the page, and "-" sends the text to
    // standard output.
    const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), path, "-"});
    // Sample 39 of each survey supplies the last row values: Bay 39, 139 KB/s, and a stability of
    // -39 that is printed as a spread without its minus sign.
    QStringList expected = {"Warehouse North",
                            "Throughput",
                            "Stability",
                            "Survey: Ground (40 sample points)",
                            "Survey: Mezzanine %1 %2 (40 sample points)",
                            "Gauge range 0 KB/s to 200 KB/s",
                            "Red at or below 115 KB/s, green at or above 150 KB/s",
                            "Gauge range -40 KB/s to 0 KB/s",
                            "Red at or below -25 KB/s, green at or above -10 KB/s",
                            "Dock AP",
                            "10.0.4.2",
                            "Bay 39",
                            "139 KB/s",
                            QString::fromUtf8("\u00b1 39 KB/s"),
                            QStringLiteral("Page 1 of %1").arg(pageCount),
                            QStringLiteral("Page %1 of %1").arg(pageCount)};
    for (const Survey& survey : contents.surveys) {
        for (const MapPoint& point : survey.m_points) {
            expected << QString::fromStdString(point.m_strName);
        }
    }
    for (const QString& needle : expected) {
        EXPECT_TRUE(text.contains(needle)) << needle.toStdString();
    }
    EXPECT_FALSE(text.contains(QString::fromUtf8("\u00b1 -"))) << "a spread has one sign";
}

// Gives 0 when pdfinfo prints no page count, after recording the failure.
int PageCount(const QString& path)
{
    const QString info = Poppler("pdfinfo", {path});
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    EXPECT_TRUE(pages.hasMatch()) << info.toStdString();
    return pages.captured(1).toInt();
}

// The cover tells the site, who surveyed it and when, and sums up each survey; the maps and the
// tables number every point alike, in recording order.
TEST_F(SurveyReportTest, CoverFactsSummaryAndEveryPointNumber)
{
    contents.site.m_strSite = "Harbour depot";
    contents.site.m_strCustomer = "Acme Freight";
    contents.site.m_strSurveyor = "J. Lind";
    // With a scale set, positions are listed in metres: at 20 pixels per metre the 400 by 300
    // canvas is 20 by 15 metres.
    contents.pixelsPerMetre = 20.0;
    // An empty callback is allowed; the report then runs to its end without reporting progress.
    const QString path = Write(std::get<QByteArray>(WriteSurveyReport(contents, {})));
    const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), path, "-"});
    for (const QString& needle :
         {QStringLiteral("Harbour depot"), QStringLiteral("Acme Freight"),
          QStringLiteral("J. Lind"), QStringLiteral("Survey period"),
          LoggedText(1700000000) + QStringLiteral(" to ") + LoggedText(1700000039),
          QStringLiteral("Exported"), QStringLiteral("Ground: Both"),
          QStringLiteral("Mezzanine %1 %2: Stability"), QStringLiteral("x (m)")}) {
        EXPECT_TRUE(text.contains(needle)) << needle.toStdString();
    }
    // Throughputs 100 to 139 KB/s: the median is the lower middle, 119.
    EXPECT_TRUE(text.contains(QRegularExpression(
        R"(Ground\s+Throughput\s+40\s+100 KB/s\s+119 KB/s\s+139 KB/s\s+\d+\s*%\s+\d+\s*%\s+\d+\s*%)")))
        << text.toStdString();
    for (const char* survey : {"Ground", "Mezzanine %1 %2"}) {
        // Numbering starts again at 1 in each survey. The expected name and time are both derived
        // from the number, so map label and table row have to agree on the point.
        for (int number = 1; number <= 40; ++number) {
            // The list holds the newest first, so number 1 is its last point, S39.
            const QString name =
                QLatin1String(survey) + QStringLiteral("-S") + QString::number(40 - number);
            // A row starts with its number and holds the point's time; a long name may wrap.
            const QString row =
                QStringLiteral(R"((^|\n)\s*%1\s+[^\n]*%2)")
                    .arg(number)
                    .arg(QRegularExpression::escape(LoggedText(1700000040 - number)));
            // The pattern cannot cross a line break, so number and time must stand in the same
            // row. The time is escaped because it may hold characters with a meaning in a regular
            // expression.
            EXPECT_TRUE(text.contains(QRegularExpression(row)))
                << "table row " << number << " " << survey;
            EXPECT_TRUE(text.contains(QString::number(number) + QStringLiteral(". ") + name))
                << "map label " << number << " " << survey;
        }
    }
}

// A cover, a page per survey and measure, and the tables: small surveys fit a page each.
TEST_F(SurveyReportTest, PageCountFollowsSurveysTimesMeasures)
{
    for (std::size_t surveys = 1; surveys <= 3; ++surveys) {
        // The first round cuts the fixture's two surveys to one; later rounds grow the list again
        // with default-constructed surveys, whose points are default-constructed too.
        contents.surveys.resize(surveys);
        for (Survey& survey : contents.surveys) {
            survey.m_points.resize(3);
            // The mesh was built for the earlier set of points and has to be built again once that
            // set changes.
            BuildColourMesh(survey);
        }
        // The fixture's index 1 would lie outside a list of one survey.
        contents.currentSurvey = 0;
        const QString path = Write(std::get<QByteArray>(WriteSurveyReport(contents, {})));
        // One cover, one map page for each survey and measure, and one page of tables, so each
        // further survey adds kReportMeasures pages.
        EXPECT_EQ(PageCount(path), static_cast<int>(1 + surveys * kReportMeasures + 1)) << surveys;
    }
}

TEST_F(SurveyReportTest, CancelStopsItAndLetterFollowsTheLocale)
{
    int calls = 0;
    // Refuses at the first progress call; the writer must then return ReportCancelled without
    // calling again.
    const auto cancelled = WriteSurveyReport(contents, [&calls](int, int) {
        ++calls;
        return false;
    });
    EXPECT_TRUE(std::holds_alternative<ReportCancelled>(cancelled));
    EXPECT_EQ(calls, 1) << "nothing more is done once cancelled";

    EXPECT_EQ(ReportPageSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(),
              QPageSize::Letter);
    EXPECT_EQ(ReportPageSize(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
}

} // namespace
