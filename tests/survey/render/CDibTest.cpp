/*
 * Checks loading floor plan bitmaps into a CDib: pixels and palette at the common depths, the
 * reason given when a load fails, and the search for a plan that has moved. Most of the files are
 * assembled byte by byte by MakeBmp and written to a temporary folder; the others are saved by Qt
 * or are special files such as a FIFO. A CDib that fails to load must end up empty, whatever it
 * held before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "survey/render/CDib.h"
#include "survey/render/FloorPlanFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}

// Lowest byte first, as bitmap files store numbers: 0x01020304 is written as 04 03 02 01.
void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b.push_back((v >> (8 * i)) & 0xff);
    }
}

// The values go into the header's compression field as they are.
enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1 };

// A bitmap file with the 40-byte header; `table` holds colours as 0xRRGGBB.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bpp, Compression compression,
              const std::vector<std::uint32_t>& table, const Bytes& pixels)
{
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes for each
    // colour: three colours give 66. Rows must arrive already padded. Empty `pixels` give a file
    // of headers only, which the size tests rely on.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(table.size());
    Bytes b = {'B', 'M'};
    Put32(b, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    // A negative height keeps its bit pattern in the cast, so -2 is stored as 0xFFFFFFFE and reads
    // back as -2.
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, compression);
    Put32(b, static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<std::uint32_t>(table.size()));
    Put32(b, 0);
    for (std::uint32_t colour : table) {
        Put32(b, colour); // blue, green, red, reserved in file order
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

struct DepthCase {
    const char* name;
    Bytes file;
    QRgb topLeft;
    QRgb topRight;
    // The number of colours in the file's table, or 256 for depths without a table, which get the
    // halftone palette.
    std::size_t paletteSize;
};

// Two pixels wide and two high: the top row shows the two expected colours.
std::vector<DepthCase> DepthCases()
{
    const std::vector<std::uint32_t> two = {0x000000, 0xffffff};
    std::vector<std::uint32_t> sixteen(16, 0x808080);
    sixteen[3] = 0xff0000;
    sixteen[12] = 0x0000ff;
    const std::vector<std::uint32_t> three = {0x102030, 0x00ff00, 0xff00ff};
    // Other tests pick entries by position, 2 for 8-bit and 5 for 24-bit, so new cases belong at
    // the end. The bottom row is all zero, which makes a picture read upside down fail. In the
    // 1-bit case 0x40 holds the pixels 0 and 1; in the 4-bit case 0x3c holds the indices 3 and 12.
    // The 24-bit bytes 1, 2, 3 are blue, green and red, hence qRgb(3, 2, 1).
    return {
        // Rows are stored bottom-up, each padded to four bytes.
        {"1-bit", MakeBmp(2, 2, 1, kRgb, two, {0x00, 0, 0, 0, 0x40, 0, 0, 0}), qRgb(0, 0, 0),
         qRgb(255, 255, 255), 2},
        {"4-bit", MakeBmp(2, 2, 4, kRgb, sixteen, {0x00, 0, 0, 0, 0x3c, 0, 0, 0}), qRgb(255, 0, 0),
         qRgb(0, 0, 255), 16},
        {"8-bit", MakeBmp(2, 2, 8, kRgb, three, {0, 0, 0, 0, 2, 1, 0, 0}), qRgb(255, 0, 255),
         qRgb(0, 255, 0), 3},
        // Run of two pixels of index 1, end of line; runs of one 2 and one 0; end of bitmap.
        {"8-bit RLE", MakeBmp(2, 2, 8, kRle8, three, {2, 1, 0, 0, 1, 2, 1, 0, 0, 1}),
         qRgb(0xff, 0x00, 0xff), qRgb(0x10, 0x20, 0x30), 3},
        // 5-5-5: 0x7c00 red, 0x001f blue; five bits widen by a shift, as the system's own do.
        {"16-bit", MakeBmp(2, 2, 16, kRgb, {}, {0, 0, 0, 0, 0x00, 0x7c, 0x1f, 0x00}),
         qRgb(248, 0, 0), qRgb(0, 0, 248), 256},
        {"24-bit", MakeBmp(2, 2, 24, kRgb, {}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}),
         qRgb(3, 2, 1), qRgb(6, 5, 4), 256},
        {"32-bit", MakeBmp(2, 2, 32, kRgb, {}, {0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7, 0, 1, 2, 3, 0}),
         qRgb(7, 8, 9), qRgb(3, 2, 1), 256},
        // A negative height stores the top row first.
        {"24-bit top-down",
         MakeBmp(2, -2, 24, kRgb, {}, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         qRgb(3, 2, 1), qRgb(6, 5, 4), 256},
    };
}

// GoogleTest makes a new fixture for each test, so each has its own folder, which is deleted with
// it.
class CDibTest : public ::testing::Test {
protected:
    QString Write(const char* name, const Bytes& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name) + ".bmp");
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The file is closed and flushed when `file` goes out of scope, so the loader finds it
        // complete.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(CDibTest, LoadsEveryCommonDepthWithItsPalette)
{
    for (const DepthCase& c : DepthCases()) {
        SCOPED_TRACE(c.name);
        CDib dib;
        ASSERT_EQ(dib.LoadFromFile(Write(c.name, c.file)), PlanLoad::Loaded);
        EXPECT_EQ(dib.Width(), 2);
        EXPECT_EQ(dib.Height(), 2);
        EXPECT_EQ(dib.Bits().pixel(0, 0), c.topLeft);
        EXPECT_EQ(dib.Bits().pixel(1, 0), c.topRight);
        EXPECT_EQ(dib.Palette().size(), c.paletteSize);
    }
}

TEST_F(CDibTest, PaletteCopiesTheColourTableInOrder)
{
    CDib dib;
    ASSERT_EQ(dib.LoadFromFile(Write("8", DepthCases()[2].file)), PlanLoad::Loaded);
    EXPECT_EQ(dib.Palette(),
              (std::vector<QRgb>{qRgb(0x10, 0x20, 0x30), qRgb(0, 255, 0), qRgb(255, 0, 255)}));
    // The argument limits how many entries come back: two of the three here.
    EXPECT_EQ(dib.GetColorTable(2).size(), 2u);
}

TEST_F(CDibTest, TrueColourImagesGetTheHalftonePalette)
{
    CDib dib;
    ASSERT_EQ(dib.LoadFromFile(Write("24", DepthCases()[5].file)), PlanLoad::Loaded);
    // The file has no colour table, so asking for one gives nothing, while Palette still returns
    // the halftone colours.
    EXPECT_TRUE(dib.GetColorTable(256).empty());
    EXPECT_EQ(dib.Palette(), HalftonePalette());
    const std::vector<QRgb> halftone = HalftonePalette();
    EXPECT_EQ(halftone.front(), qRgb(0, 0, 0));
    EXPECT_EQ(halftone[215], qRgb(255, 255, 255));
}

TEST_F(CDibTest, QImageWrittenBitmapsOfEachDepthLoad)
{
    for (QImage::Format format :
         {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB32}) {
        // Five pixels a row need padding at 1 and 8 bits. The single black pixel in the bottom
        // right corner shows wrong padding or a flipped image.
        QImage image = QImage(5, 3, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        image.setPixel(4, 2, qRgb(0, 0, 0));
        image = image.convertToFormat(format);
        const QString path = dir.filePath(QStringLiteral("saved%1.bmp").arg(int(format)));
        ASSERT_TRUE(image.save(path, "BMP"));
        CDib dib;
        ASSERT_EQ(dib.LoadFromFile(path), PlanLoad::Loaded) << int(format);
        EXPECT_EQ(dib.Bits().pixel(4, 2), qRgb(0, 0, 0));
        EXPECT_EQ(dib.Bits().pixel(0, 0), qRgb(255, 255, 255));
    }
}

TEST_F(CDibTest, AFailedLoadSaysWhyAndLeavesItEmptyNotHoldingTheOldImage)
{
    CDib dib;
    // Gives the first failing case an image that it has to clear away.
    ASSERT_EQ(dib.LoadFromFile(Write("good", DepthCases()[5].file)), PlanLoad::Loaded);
    QImage ppm(4, 4, QImage::Format_RGB32);
    ppm.fill(Qt::red);
    const QString ppmPath = dir.filePath(QStringLiteral("plan.bmp"));
    // A valid image, but not a bitmap despite its name, so the content has to decide.
    ASSERT_TRUE(ppm.save(ppmPath, "PPM"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.bmp"));
    // Opening a FIFO for reading waits until there is a writer, so the loader has to notice it
    // beforehand or the test would hang. /dev/zero would never come to an end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The header alone asks for 30000 x 30000 pixels: refused before any pixel is read.
    const QString huge = Write("huge", MakeBmp(30000, 30000, 24, kRgb, {}, {}));
    const std::pair<QString, PlanLoad> cases[] = {
        {dir.filePath(QStringLiteral("missing.bmp")), PlanLoad::NotFound},
        {ppmPath, PlanLoad::Unreadable},
        {Write("truncated", Bytes{'B', 'M', 1, 2, 3}), PlanLoad::Unreadable},
        {dir.path(), PlanLoad::NotAFile},
        {fifo, PlanLoad::NotAFile},
        {QStringLiteral("/dev/zero"), PlanLoad::NotAFile},
        {huge, PlanLoad::TooLarge},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(dib.LoadFromFile(path), expected) << path.toStdString();
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_TRUE(dib.Palette().empty());
        EXPECT_EQ(dib.Width(), 0);
    }
}

// Larger than Qt's default allocation limit of 128 MB as RGB32. The pixel data is a hole in a
// sparse file, so the test costs memory but no disk.
TEST_F(CDibTest, LargeScannedPlansLoad)
{
    constexpr int side = 8200;
    const QString path = Write("large", MakeBmp(side, side, 24, kRgb, {}, {}));
    // A row takes 8200 * 3 = 24600 bytes, already a multiple of four, so the size needs no
    // padding: 54 bytes of headers and 201,720,000 of pixels. Another side length might need some.
    ASSERT_TRUE(QFile::resize(path, 54 + qint64{side} * side * 3));
    CDib dib;
    ASSERT_EQ(dib.LoadFromFile(path), PlanLoad::Loaded);
    EXPECT_EQ(dib.Width(), side);
    EXPECT_EQ(dib.Height(), side);
}

// A plan that moved with its survey is found beside it; one found nowhere reports the stored path.
TEST_F(CDibTest, FloorPlanLookupFallsBackToTheFolderAndSaysWhyItFailed)
{
    QTemporaryDir elsewhere;
    const std::string stored = elsewhere.filePath(QStringLiteral("moved.bmp")).toStdString();
    CDib dib;
    // The plan is in neither folder. The stored path stays missing throughout, so the later
    // results come from the folder passed in.
    EXPECT_EQ(LoadFloorPlanFile(dib, stored, dir.path()), PlanLoad::NotFound);
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("moved.bmp"))).constData(), 0600),
        0);
    EXPECT_EQ(LoadFloorPlanFile(dib, stored, dir.path()), PlanLoad::NotAFile);
    // The FIFO has to go first, since Write uses the same path and would wait there for a reader.
    QFile::remove(dir.filePath(QStringLiteral("moved.bmp")));
    Write("moved", DepthCases()[5].file);
    EXPECT_EQ(LoadFloorPlanFile(dib, stored, dir.path()), PlanLoad::Loaded);
    EXPECT_EQ(dib.Width(), 2);
}

TEST_F(CDibTest, ClearEmptiesALoadedBitmap)
{
    CDib dib;
    // Clear returns whether there was an image to drop: false when empty, true after a load.
    EXPECT_FALSE(dib.Clear());
    ASSERT_EQ(dib.LoadFromFile(Write("8", DepthCases()[2].file)), PlanLoad::Loaded);
    EXPECT_TRUE(dib.Clear());
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_TRUE(dib.Palette().empty());
}

} // namespace
