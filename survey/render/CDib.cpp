/*
 * Loads a floor plan from disk and turns it into RGB32 pixels plus a palette. LoadFromFile opens
 * the file, checks bitmap headers for size, lets the content settle the format and then passes a
 * reader to ReadPlan; an SVG is first read into memory and checked, and only that text reaches Qt.
 * ReadPlan checks the size again and raises Qt's allocation limit while it reads, and AttachBitmap
 * fills the object's state. Failures from the file and SVG helpers are translated into PlanLoad,
 * which DescribePlanLoad puts into words.
 */
#include "survey/render/CDib.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <variant>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <unistd.h>

#include "survey/document/FileIo.h"
#include "survey/render/SvgPlan.h"

namespace {

constexpr int kCubeSteps = 6;
constexpr int kCubeSize = kCubeSteps * kCubeSteps * kCubeSteps;

// Qt refuses images over its allocation limit (128 MB by default, a 5800 x 5800 plan); plans get
// the room of the largest plan allowed, 1526 MB, and other images keep the default.
class PlanAllocationLimit final {
public:
    // The limit is global to QImageReader, so the old value is saved before it is changed and put
    // back when the object goes out of scope, on early returns too.
    PlanAllocationLimit() : m_previous(QImageReader::allocationLimit())
    {
        // The shift drops any part of a megabyte, so one is added to keep the largest plan within
        // the limit.
        constexpr std::int64_t megabytes = (CDib::kMaxPlanPixels * 4 >> 20) + 1;
        QImageReader::setAllocationLimit(static_cast<int>(megabytes));
    }
    ~PlanAllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    // A copy would restore the limit a second time, possibly while another reader still needs the
    // raised one.
    PlanAllocationLimit(const PlanAllocationLimit&) = delete;
    PlanAllocationLimit& operator=(const PlanAllocationLimit&) = delete;

private:
    int m_previous;
};

PlanLoad FromRefusal(FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::NotFound:
        return PlanLoad::NotFound;
    case FileRefusal::NotAFile:
        return PlanLoad::NotAFile;
    case FileRefusal::TooLarge:
        return PlanLoad::TooLarge;
    case FileRefusal::Unreadable:
        break;
    }
    return PlanLoad::Unreadable;
}

std::int32_t Int32At(const QByteArray& bytes, int offset)
{
    std::uint32_t value = 0;
    // Little-endian, highest byte first into the value: hex bytes 10 27 00 00 give 0x2710, or
    // 10000. The cast to unsigned keeps bytes of 0x80 and above from spreading their sign bit.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return static_cast<std::int32_t>(value);
}

// Read from the header, since Qt's reader gives no size for bitmaps beyond its own limit.
bool TooManyPixels(QFile& file)
{
    constexpr int kWidthOffset = 18;
    constexpr int kInfoHeaderSizeOffset = 14;
    constexpr int kSmallestSizedHeader = 40;
    // Peeking leaves the file position alone, so the image reader still starts at the first byte.
    const QByteArray header = file.peek(kWidthOffset + 8);
    // Anything but a bitmap with 32-bit dimensions passes here and is left to the size check in
    // ReadPlan.
    if (header.size() < kWidthOffset + 8 || !header.startsWith("BM") ||
        Int32At(header, kInfoHeaderSizeOffset) < kSmallestSizedHeader) {
        return false;
    }
    const std::int64_t width = Int32At(header, kWidthOffset);
    const std::int64_t height = Int32At(header, kWidthOffset + 4);
    // A negative height marks rows stored from the top down. In 64 bits neither the negation nor
    // the product can overflow.
    return width * (height < 0 ? -height : height) > CDib::kMaxPlanPixels;
}

// The formats of PlanFileExtensions, as Qt's reader names them.
bool IsPlanFormat(const QByteArray& format)
{
    static const QByteArray formats[] = {"bmp", "png",  "jpeg", "jpg", "gif",
                                         "tif", "tiff", "webp", "svg", "svgz"};
    // An unrecognised file has an empty format name, which matches no entry and is refused.
    return std::find(std::begin(formats), std::end(formats), format.toLower()) != std::end(formats);
}

bool IsSvgFormat(const QByteArray& format)
{
    return format.toLower().startsWith("svg");
}

PlanLoad FromSvgRefusal(SvgRefusal refusal)
{
    switch (refusal) {
    case SvgRefusal::OutsideReference:
        return PlanLoad::OutsideReference;
    case SvgRefusal::TooLarge:
        return PlanLoad::SvgTooLarge;
    case SvgRefusal::Unreadable:
        break;
    }
    return PlanLoad::Unreadable;
}

QImage OnWhite(const QImage& image)
{
    QImage paper(image.size(), QImage::Format_RGB32);
    // Null when the pixels could not be allocated; AttachBitmap checks for it.
    if (paper.isNull()) {
        return paper;
    }
    // A new QImage holds undefined pixels, so the white must be laid before the image is blended
    // over it.
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    return paper;
}

} // namespace

const std::vector<QString>& PlanFileExtensions()
{
    static const std::vector<QString> extensions = {
        QStringLiteral("bmp"), QStringLiteral("dib"),  QStringLiteral("png"),
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("svg"), QStringLiteral("svgz")};
    return extensions;
}

std::string PlanPathWithExtension(std::string path)
{
    const std::size_t nameStart = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last separator of either kind: "maps.png/plan" has no extension
    // and becomes "maps.png/plan.bmp".
    if (dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart)) {
        std::string extension = path.substr(dot + 1);
        // Taken as unsigned char because tolower is undefined for negative values other than EOF.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        const auto& known = PlanFileExtensions();
        if (std::find(known.begin(), known.end(), QString::fromStdString(extension)) !=
            known.end()) {
            // Lower case serves the comparison only; "Plan.PNG" comes back unchanged.
            return path;
        }
    }
    return path + ".bmp";
}

std::vector<QRgb> HalftonePalette()
{
    std::vector<QRgb> palette;
    palette.reserve(CDib::kMaxPaletteEntries);
    for (int r = 0; r < kCubeSteps; ++r) {
        for (int g = 0; g < kCubeSteps; ++g) {
            for (int b = 0; b < kCubeSteps; ++b) {
                // Steps of 51 take each channel from 0 to 255, and blue varies fastest, so a cube
                // colour sits at index 36r + 6g + b.
                palette.push_back(qRgb(r * 51, g * 51, b * 51));
            }
        }
    }
    // Greys that fall between the cube's own six, spread evenly over the range.
    const int greys = CDib::kMaxPaletteEntries - kCubeSize;
    for (int i = 1; i <= greys; ++i) {
        // Dividing by 41 for 40 greys leaves out both ends: the levels run from 6 to 248, since
        // the cube already has black and white.
        const int level = i * 255 / (greys + 1);
        palette.push_back(qRgb(level, level, level));
    }
    return palette;
}

QString DescribePlanLoad(PlanLoad result)
{
    switch (result) {
    case PlanLoad::Loaded:
        return QStringLiteral("was loaded");
    case PlanLoad::NotFound:
        return QStringLiteral("was not found");
    case PlanLoad::NotAFile:
        return QStringLiteral("is not a regular file (a folder, device or pipe)");
    case PlanLoad::TooLarge:
        return QStringLiteral("is too large: plans of up to %1 x %1 pixels load")
            .arg(kMaxCanvasSide);
    case PlanLoad::SvgTooLarge:
        return QStringLiteral("is too large: SVG plans of up to %1 MB, unpacked, load")
            .arg(kMaxSvgPlanBytes >> 20);
    case PlanLoad::OutsideReference:
        return QStringLiteral("names pictures or files outside itself: an SVG plan must hold all "
                              "it shows (pictures only as data: URIs)");
    case PlanLoad::Unreadable:
        break;
    }
    return QStringLiteral("cannot be read as a BMP, PNG, JPEG, GIF, TIFF, WebP or SVG image");
}

PlanLoad CDib::LoadFromFile(const QString& path)
{
    Clear();
    const auto opened = OpenRegularFile(QFile::encodeName(path).toStdString(), kMaxPlanFileBytes);
    if (const auto* refusal = std::get_if<FileRefusal>(&opened)) {
        return FromRefusal(*refusal);
    }
    const int fd = std::get<int>(opened);
    QFile file;
    // Once open, the QFile closes the descriptor itself; after a failed open it is closed here by
    // hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return PlanLoad::Unreadable;
    }
    if (TooManyPixels(file)) {
        return PlanLoad::TooLarge;
    }
    // The content decides the format, whatever the name says; only the plan formats are read.
    QImageReader reader(&file);
    // Must be set before format() is asked, because that call does the detection.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!IsPlanFormat(format)) {
        return PlanLoad::Unreadable;
    }
    if (!IsSvgFormat(format)) {
        return ReadPlan(reader);
    }
    // Qt would read what an SVG names and unpack svgz without a bound; it gets the checked text.
    file.seek(0);
    const auto svg = ReadSelfContainedSvg(file);
    if (const auto* refusal = std::get_if<SvgRefusal>(&svg)) {
        return FromSvgRefusal(*refusal);
    }
    // The reader keeps a pointer to this buffer, so the buffer is declared first and outlives it.
    QBuffer text;
    text.setData(std::get<QByteArray>(svg));
    text.open(QIODevice::ReadOnly);
    QImageReader svgReader(&text, "svg");
    return ReadPlan(svgReader);
}

PlanLoad CDib::ReadPlan(QImageReader& reader)
{
    const QSize size = reader.size();
    // Some formats give no size before decoding; those go on to the read, where the allocation
    // limit bounds them.
    if (size.isValid() && std::int64_t{size.width()} * size.height() > kMaxPlanPixels) {
        return PlanLoad::TooLarge;
    }
    // Has to exist before read(), which is where the limit applies.
    const PlanAllocationLimit limit;
    const QImage image = reader.read();
    if (image.isNull() || !AttachBitmap(image)) {
        return PlanLoad::Unreadable;
    }
    return PlanLoad::Loaded;
}

bool CDib::AttachBitmap(const QImage& image)
{
    Clear();
    if (image.isNull()) {
        return false;
    }
    // Converting straight to RGB32 would drop the alpha without blending, so images with
    // transparency are painted onto white instead.
    QImage bits =
        image.hasAlphaChannel() ? OnWhite(image) : image.convertToFormat(QImage::Format_RGB32);
    if (bits.isNull()) {
        return false;
    }
    m_bits = std::move(bits);
    // Depth and colour table come from the image as passed in, since the converted pixels are
    // 32-bit and have no table.
    m_nSourceDepth = image.depth();
    const QList<QRgb> table = image.colorTable();
    m_colorTable.assign(table.begin(), table.end());
    // Reads m_colorTable, so it must follow the assignment above.
    if (!BuildPalette(m_pal)) {
        Clear();
        return false;
    }
    return true;
}

bool CDib::Clear()
{
    const bool hadImage = !m_bits.isNull();
    m_pal.clear();
    m_colorTable.clear();
    m_bits = QImage();
    m_nSourceDepth = 0;
    return hadImage;
}

std::vector<QRgb> CDib::GetColorTable(int capacity) const
{
    // A negative capacity counts as zero; 16 colours with a capacity of 256 give 16 entries.
    const auto count = std::min<std::size_t>(m_colorTable.size(), std::max(capacity, 0));
    return {m_colorTable.begin(), m_colorTable.begin() + static_cast<std::ptrdiff_t>(count)};
}

bool CDib::BuildPalette(std::vector<QRgb>& palette) const
{
    std::vector<QRgb> table = GetColorTable(kMaxPaletteEntries);
    // An empty table, as deeper images have, selects the halftone palette.
    palette = table.empty() ? HalftonePalette() : std::move(table);
    return !palette.empty();
}
