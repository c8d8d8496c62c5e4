/*
 * Runs the survey tool's render command as a child process and checks single pixels of the PNG it
 * writes. The fixture fills a temporary folder of its own for each test with a small plan and a
 * survey file, then Render starts the tool on that survey in a given mode and loads the picture.
 * Lightness and colour are compared with wide margins, so small shifts in blending do not fail the
 * tests.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "survey/document/FileIo.h"
#include "survey/document/MapPoint.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"
#include "tests/support/QtTestSupport.h"

namespace {

constexpr int kSide = 200;
constexpr int kLineY = 150;

// A white plan with a black line across it, and a survey whose three points of high throughput
// span a triangle above the line. The plan's stored path is gone: render must find it beside.
class RenderPicture : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        QImage plan(kSide, kSide, QImage::Format_RGB32);
        plan.fill(Qt::white);
        for (int x = 0; x < kSide; ++x)
            plan.setPixel(x, kLineY, qRgb(0, 0, 0));
        ASSERT_TRUE(plan.save(m_dir.filePath("plan.bmp"), "BMP"));

        SurveyDocument document;
        document.m_strOverlayPath = "C:\\moved\\away\\plan.bmp";
        Survey& survey = document.AddSurvey("Hall");
        for (const auto& [x, y] : {std::pair{20, 20}, std::pair{180, 20}, std::pair{100, 180}})
            survey.AppendSample(MakeSamplePoint("P", "", 0, 190, -5, x, y));
        ASSERT_FALSE(WriteFileAtomically(SurveyPath(), WriteSurveyFile(document)));
    }

    std::string SurveyPath() const { return m_dir.filePath("site.dat").toStdString(); }

    QImage Render(const QString& mode)
    {
        const QString out = m_dir.filePath(mode + ".png");
        QProcess tool;
        tool.start(SURVEY_TOOL_PATH,
                   {"render", QString::fromStdString(SurveyPath()), "--out", out, "--mode", mode});
        // The checks here do not stop the function, since a fatal assertion cannot be used where a
        // value is returned. If the tool wrote nothing, QImage(out) is null and the caller's size
        // assertion ends the test before a pixel is read.
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QImage(out);
    }

    QTemporaryDir m_dir;
};

TEST_F(RenderPicture, FindsThePlanBesideTheSurveyAndKeepsItsLinesDark)
{
    const QImage picture = Render("none");
    ASSERT_EQ(picture.size(), QSize(kSide, kSide));
    EXPECT_LT(QColor(picture.pixel(60, kLineY)).lightness(), 40);
    EXPECT_GT(QColor(picture.pixel(60, kLineY - 20)).lightness(), 220);
}

TEST_F(RenderPicture, ATriangleOfHighThroughputIsGreenAndThePlanLineShowsThrough)
{
    const QImage picture = Render("throughput");
    ASSERT_EQ(picture.size(), QSize(kSide, kSide));
    // At y 60 the triangle spans x 40 to 160, so (100, 60) lies well inside. At y 150 it still
    // spans x 85 to 115, so the next line pixel lies under the colour too.
    const QColor inside = picture.pixel(100, 60);
    EXPECT_GT(inside.green(), inside.red() + 100) << inside.name().toStdString();
    EXPECT_GT(inside.green(), inside.blue() + 100) << inside.name().toStdString();
    EXPECT_LT(QColor(picture.pixel(100, kLineY)).lightness(), 40);
    // Outside the triangle the plan is not coloured.
    EXPECT_GT(QColor(picture.pixel(5, 100)).lightness(), 220);
}

} // namespace
