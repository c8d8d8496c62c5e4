/*
 * Exports a loaded survey as an image and as a PDF report, and compares the files with what the
 * view shows. The fixture loads a survey from a temporary folder and waits for its colours, then
 * each export takes its path and its answers from queues filled beforehand. Cancelled and failed
 * exports are checked for leaving no file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "ViewCollaborators.h"
#include "survey/mapview/CMapView.h"
#include "tests/support/TwoSurveyFile.h"
#include "tests/support/WaitForColourMeshes.h"

namespace {

class CMapViewExportTest : public ::testing::Test, protected ViewCollaborators {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view = MakeView();
        ASSERT_TRUE(view->LoadSurveyFile(WriteTwoSurveyFile(dir.path())));
        view->SetDisplayMode(static_cast<int>(DisplayMode::Both));
        // Without the wait an export could be drawn before the colours are ready, and two pictures
        // of the same map could differ.
        ASSERT_TRUE(WaitForColourMeshes(view->Document()));
    }

    QString Export(int id, const QString& name)
    {
        const QString path = dir.filePath(name);
        // Queued before the trigger, since the file dialog is answered while the action runs. The
        // returned path is the one offered and does not prove that a file was written.
        prompts.files.push_back(path);
        view->Action(id)->trigger();
        return path;
    }

    // Declared before the view, so the folder is removed after the view is gone.
    QTemporaryDir dir;
    std::unique_ptr<CMapView> view;
};

TEST_F(CMapViewExportTest, TheMapImageIsTheMapAsShownAtFullSize)
{
    // An image export asks whether to add the title and the colour bar; No gives the map alone.
    prompts.answers = {QMessageBox::No, QMessageBox::No};
    const QImage png(Export(ID_FILE_EXPORT_IMAGE, QStringLiteral("map.png")));
    ASSERT_FALSE(png.isNull());
    // As the window shows the whole canvas at 100 %, points and labels included.
    view->resize(900, 700);
    view->OnZoomActualSize();
    // Images in different formats do not compare equal, so both sides are brought to the same one.
    // The window is larger than the 660 by 400 canvas, which therefore lies whole at its top left
    // corner.
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), shown.copy(0, 0, 660, 400));
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(prompts.fileRequests[0].save);
    EXPECT_EQ(prompts.fileRequests[0].defaultSuffix, "png");

    const QString jpeg = Export(ID_FILE_EXPORT_IMAGE, QStringLiteral("map.JPG"));
    QImageReader reader(jpeg);
    // Makes the reader go by the bytes and not the name, which proves that the upper-case suffix
    // chose JPEG.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(660, 400));
    EXPECT_TRUE(prompts.fileRequests[0].filters.contains("JPEG images, quality 90 (*.jpg *.jpeg)"));
}

// With the title and the colour bar the map keeps its width and its pixels, between two bands.
TEST_F(CMapViewExportTest, TheMapImageCanCarryItsTitleAndColourBar)
{
    prompts.answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel};
    const QImage plain(Export(ID_FILE_EXPORT_IMAGE, QStringLiteral("plain.png")));
    const QImage framed(Export(ID_FILE_EXPORT_IMAGE, QStringLiteral("framed.png")));
    ASSERT_FALSE(framed.isNull());
    EXPECT_EQ(framed.width(), plain.width());
    EXPECT_GT(framed.height(), plain.height() + 60);
    // The height the two bands add together. The map's own offset is not known here, so each row
    // from 0 to this one is tried: with a map of 400 in a frame of 480, the offsets 0 to 80. A
    // larger one would run past the bottom edge.
    const int top = framed.height() - plain.height();
    bool mapFound = false;
    for (int y = 0; y <= top && !mapFound; ++y) {
        mapFound = framed.copy(0, y, plain.width(), plain.height())
                       .convertToFormat(QImage::Format_RGB32) ==
                   plain.convertToFormat(QImage::Format_RGB32);
    }
    EXPECT_TRUE(mapFound) << "the map itself is unchanged inside the frame";
    EXPECT_FALSE(QFile::exists(Export(ID_FILE_EXPORT_IMAGE, QStringLiteral("cancelled.png"))));
}

TEST_F(CMapViewExportTest, TheReportIsAPdfAndACancelledDialogWritesNothing)
{
    QFile pdf(Export(ID_FILE_EXPORT_REPORT, QStringLiteral("report.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(prompts.fileRequests.back().filters, QStringList({"PDF documents (*.pdf)"}));

    // An empty path stands for a cancelled file dialog.
    prompts.files.push_back(QString());
    view->Action(ID_FILE_EXPORT_REPORT)->trigger();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "the survey and one report";
}

// A folder that cannot take the file: the user is told, and no partial file is left behind.
TEST_F(CMapViewExportTest, AFailedWriteSaysWhyAndLeavesNoFile)
{
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString path = dir.filePath(QStringLiteral("missing/map.png"));
    prompts.files.push_back(path);
    // No answers the question about the title and colour bar, Ok closes the error message; hence
    // the message is the second text asked.
    prompts.answers = {QMessageBox::No, QMessageBox::Ok};
    view->Action(ID_FILE_EXPORT_IMAGE)->trigger();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[1].startsWith("Unable to export to " + path))
        << prompts.asked[1].toStdString();
    EXPECT_EQ(prompts.icons[1], QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
