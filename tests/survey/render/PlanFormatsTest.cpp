/*
 * Writes floor plans in several image formats to a temporary directory, loads them through
 * CDib::LoadFromFile and checks the result code, the size and a few pixels. Most files come from
 * Qt's own writers; GIF, which Qt cannot write, and a PNG without pixel data are put together byte
 * by byte by the helpers at the top. The refusal tests reuse a CDib that already holds a plan, so
 * they also show that a failed load leaves it empty. One test handles file names alone and needs
 * no fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include "survey/render/CDib.h"

namespace {

// The sides differ, so a loader that swapped width and height would fail.
constexpr QSize kFixture{7, 5};

// Qt reads GIF but cannot write it: a GIF of `size` in one colour, written by hand. The codes are
// three bits wide, and a clear code after every second pixel keeps them so.
QByteArray SolidGif(QSize size, QRgb colour)
{
    QByteArray gif("GIF89a");
    const auto put16 = [&gif](int v) {
        // GIF stores 16-bit numbers with the low byte first.
        gif.append(char(v & 0xff));
        gif.append(char(v >> 8));
    };
    put16(size.width());
    put16(size.height());
    // The high bit announces a global colour table and the low three bits hold 1, which means 2 to
    // the power of 1 + 1, or four, entries.
    gif.append(char(0x81)); // a global table of four colours
    gif.append(char(0));
    gif.append(char(0));
    // The table must hold all four announced entries, though the pixels use just the first.
    for (QRgb entry : {colour, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)}) {
        gif.append(char(qRed(entry)));
        gif.append(char(qGreen(entry)));
        gif.append(char(qBlue(entry)));
    }
    gif.append(',');
    put16(0);
    put16(0);
    put16(size.width());
    put16(size.height());
    gif.append(char(0));
    gif.append(char(2)); // minimum code size
    // With a minimum code size of 2, codes 0 to 3 are colours, 4 clears the table, 5 ends the
    // data, and codes start three bits wide.
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    std::vector<int> codes;
    for (int pixel = 0; pixel < size.width() * size.height(); ++pixel) {
        // A decoder adds a table entry for each code after the first one following a clear, and
        // would move to four-bit codes once the table had eight entries. For 35 pixels this makes
        // 18 clears, 35 zeros and one end code.
        if (pixel % 2 == 0) {
            codes.push_back(kClear);
        }
        codes.push_back(0);
    }
    codes.push_back(kEnd);
    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        // Codes are packed from the low bit up. At most 7 bits are left over from before, so with
        // the new 3 the accumulator never holds more than 10.
        bits |= static_cast<std::uint32_t>(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last bits still need a byte of their own: the 54 codes of a 7 by 5 image are 162 bits,
    // or 20 bytes and 2 bits.
    if (count > 0) {
        data.append(char(bits & 0xff));
    }
    // Image data is cut into blocks whose length must fit in one byte; the empty block appended
    // after the loop ends the list.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(';');
    return gif;
}

// The CRC-32 that PNG uses, one bit at a time: it starts from all ones, shifts right and is
// inverted at the end.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (char byte : bytes) {
        // Without the cast a byte above 127 could be sign-extended and disturb the upper 24 bits.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores numbers with the high byte first: 20001 becomes 00 00 4E 21.
void Big32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(char((v >> shift) & 0xff));
    }
}

void PngChunk(QByteArray& png, const QByteArray& typeAndData)
{
    // The length counts the data without the four type bytes, while the checksum covers both. The
    // argument must therefore hold at least the type; "IDAT" alone gives a chunk of length 0.
    Big32(png, static_cast<std::uint32_t>(typeAndData.size() - 4));
    png.append(typeAndData);
    Big32(png, Crc32(typeAndData));
}

// A PNG of `size` whose pixel data is empty: all a reader needs to learn the size.
QByteArray PngWithoutPixels(QSize size)
{
    QByteArray header("IHDR");
    Big32(header, static_cast<std::uint32_t>(size.width()));
    Big32(header, static_cast<std::uint32_t>(size.height()));
    // The explicit length is needed because the literal contains zero bytes, where a plain C
    // string would stop.
    header.append("\x01\x00\x00\x00\x00", 5); // one bit of grey a pixel
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    PngChunk(png, header);
    PngChunk(png, "IDAT");
    PngChunk(png, "IEND");
    return png;
}

bool Near(QRgb a, QRgb b)
{
    // JPEG and WebP may shift colours slightly, so each channel may differ by up to 8.
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Gives each test its own temporary directory, removed with the fixture. The write helpers return
// the full path, ready for LoadFromFile.
class PlanFormatsTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }

    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope, before the caller opens the
        // path.
        file.write(bytes);
        return Path(name);
    }

    // Best quality, which for PNG also means no compression.
    QString WriteImage(const QString& name, const QImage& image, const char* format,
                       int quality = 100) const
    {
        // The format is passed explicitly, so it wins over the extension and a test can give a
        // file a misleading name.
        QImageWriter writer(Path(name), format);
        writer.setQuality(quality);
        EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
        return Path(name);
    }

    QTemporaryDir dir;
};

TEST_F(PlanFormatsTest, EveryCommonFormatLoadsAtItsOwnSize)
{
    QImage red(kFixture, QImage::Format_RGB32);
    red.fill(qRgb(200, 30, 40));
    const struct {
        const char* format;
        QString file;
    } cases[] = {
        {"bmp", WriteImage("plan.bmp", red, "BMP")},
        {"png", WriteImage("plan.png", red, "PNG")},
        {"jpeg", WriteImage("plan.jpg", red, "JPEG")},
        {"tiff", WriteImage("plan.tif", red, "TIFF")},
        {"webp", WriteImage("plan.webp", red, "WEBP")},
        {"gif", WriteBytes("plan.gif", SolidGif(kFixture, qRgb(200, 30, 40)))},
        {"svg", WriteBytes("plan.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='7' "
                                       "height='5'><rect width='7' height='5' "
                                       "fill='rgb(200,30,40)'/></svg>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Checked first so that a missing plug-in is reported as such and not as a failed load.
        ASSERT_TRUE(QImageReader::supportedImageFormats().contains(c.format))
            << "scripts/deps.sh installs the image plug-ins";
        CDib dib;
        ASSERT_EQ(dib.LoadFromFile(c.file), PlanLoad::Loaded);
        EXPECT_EQ(QSize(dib.Width(), dib.Height()), kFixture);
        EXPECT_TRUE(Near(dib.Bits().pixel(3, 2), qRgb(200, 30, 40)))
            << std::hex << dib.Bits().pixel(3, 2);
    }
}

TEST_F(PlanFormatsTest, ContentDecidesTheFormatAndOnlyPlanFormatsAreRead)
{
    QImage image(kFixture, QImage::Format_RGB32);
    image.fill(Qt::blue);
    CDib dib;
    EXPECT_EQ(dib.LoadFromFile(WriteImage("png-named.bmp", image, "PNG")), PlanLoad::Loaded);
    // Qt can read PPM, so this refusal comes from the set of formats the loader accepts and not
    // from Qt.
    EXPECT_EQ(dib.LoadFromFile(WriteImage("ppm-named.png", image, "PPM")), PlanLoad::Unreadable);
    EXPECT_TRUE(dib.IsEmpty());
}

// Plans drawn on a transparent background print on paper: they show white, not black.
TEST_F(PlanFormatsTest, TransparencyIsWhite)
{
    QImage image(kFixture, QImage::Format_ARGB32);
    // Qt::transparent has zero in its colour channels too, so dropping the alpha without a white
    // background would turn the plan black.
    image.fill(Qt::transparent);
    image.setPixel(1, 1, qRgba(0, 0, 0, 255));
    CDib dib;
    ASSERT_EQ(dib.LoadFromFile(WriteImage("clear.png", image, "PNG")), PlanLoad::Loaded);
    EXPECT_EQ(dib.Bits().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(dib.Bits().pixel(1, 1), qRgb(0, 0, 0));
}

TEST_F(PlanFormatsTest, SvgIsDrawnAtItsNaturalSize)
{
    CDib dib;
    // The rectangle covers the right half, from x = 60, and the left half is left unpainted, which
    // must come out white.
    ASSERT_EQ(dib.LoadFromFile(WriteBytes("wide.svg",
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='120' "
                                          "height='45'><rect x='60' width='60' height='45' "
                                          "fill='black'/></svg>")),
              PlanLoad::Loaded);
    EXPECT_EQ(QSize(dib.Width(), dib.Height()), QSize(120, 45));
    EXPECT_EQ(dib.Bits().pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(dib.Bits().pixel(100, 10), qRgb(0, 0, 0));
}

TEST(PlanPathWithExtension, OnlyANameWithoutAnImageExtensionGetsBmp)
{
    // A known extension counts in any case and is kept as typed. An unknown one such as .v2 is
    // treated as part of the name, and a dot in a folder name is ignored with either kind of
    // slash.
    const std::pair<const char*, const char*> cases[] = {
        {"plan", "plan.bmp"},
        {"plan.BMP", "plan.BMP"},
        {"plan.png", "plan.png"},
        {"scans/Plan.JPEG", "scans/Plan.JPEG"},
        {"plan.v2", "plan.v2.bmp"},
        {"old.dir/plan", "old.dir/plan.bmp"},
        {"C:\\old.dir\\plan", "C:\\old.dir\\plan.bmp"},
    };
    for (const auto& [given, kept] : cases) {
        EXPECT_EQ(PlanPathWithExtension(given), kept) << given;
    }
}

// 20000 x 20000 is far beyond Qt's default allocation limit; the bound admits it and refuses
// one pixel column more, from the header alone. One bit a pixel keeps the file small.
TEST_F(PlanFormatsTest, PlansUpToTheBoundLoadAndLargerOnesAreRefused)
{
    constexpr int side = 20000;
    // 400 million pixels take about 50 MB at one bit each, against 1.6 GB at 32 bits.
    QImage lines(side, side, QImage::Format_Mono);
    ASSERT_FALSE(lines.isNull());
    lines.fill(1);
    lines.setColor(0, qRgb(0, 0, 0));
    lines.setColor(1, qRgb(255, 255, 255));
    lines.setPixel(side - 1, side - 1, 0);
    // Quality -1 selects the default compression; the helper's usual 100 would write the pixels
    // uncompressed.
    const QString atBound = WriteImage("bound.png", lines, "PNG", -1);
    // Frees the source image before the loader needs memory for its own copy.
    lines = QImage();
    // With no pixels to decode, the answer TooLarge instead of Unreadable shows that the size is
    // judged first.
    const QString beyond = WriteBytes("beyond.png", PngWithoutPixels({side + 1, side}));

    CDib dib;
    ASSERT_EQ(dib.LoadFromFile(atBound), PlanLoad::Loaded);
    EXPECT_EQ(QSize(dib.Width(), dib.Height()), QSize(side, side));
    // The single black pixel in the last corner shows that the image was decoded to its end and
    // not scaled down.
    EXPECT_EQ(dib.Bits().pixel(side - 1, side - 1), qRgb(0, 0, 0));
    EXPECT_EQ(dib.Bits().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(dib.LoadFromFile(beyond), PlanLoad::TooLarge);
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(DescribePlanLoad(PlanLoad::TooLarge),
              "is too large: plans of up to 20000 x 20000 pixels load");
}

} // namespace
