#include "survey/render/CDib.h"

#include <algorithm>

#include <QImageReader>

namespace {

constexpr int kCubeSteps = 6;
constexpr int kCubeSize = kCubeSteps * kCubeSteps * kCubeSteps;

} // namespace

std::vector<QRgb> HalftonePalette()
{
    std::vector<QRgb> palette;
    palette.reserve(CDib::kMaxPaletteEntries);
    for (int r = 0; r < kCubeSteps; ++r) {
        for (int g = 0; g < kCubeSteps; ++g) {
            for (int b = 0; b < kCubeSteps; ++b) {
                palette.push_back(qRgb(r * 51, g * 51, b * 51));
            }
        }
    }
    // Greys that fall between the cube's own six, spread evenly over the range.
    const int greys = CDib::kMaxPaletteEntries - kCubeSize;
    for (int i = 1; i <= greys; ++i) {
        const int level = i * 255 / (greys + 1);
        palette.push_back(qRgb(level, level, level));
    }
    return palette;
}

bool CDib::LoadFromFile(const QString& path)
{
    Clear();
    // Floor plans are bitmaps only: content in another format is refused, not guessed at.
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    return AttachBitmap(image);
}

bool CDib::AttachBitmap(const QImage& image)
{
    Clear();
    if (image.isNull()) {
        return false;
    }
    QImage bits = image.convertToFormat(QImage::Format_RGB32);
    if (bits.isNull()) {
        return false;
    }
    m_bits = std::move(bits);
    m_nSourceDepth = image.depth();
    const QList<QRgb> table = image.colorTable();
    m_colorTable.assign(table.begin(), table.end());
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
    const auto count = std::min<std::size_t>(m_colorTable.size(), std::max(capacity, 0));
    return {m_colorTable.begin(), m_colorTable.begin() + static_cast<std::ptrdiff_t>(count)};
}

bool CDib::BuildPalette(std::vector<QRgb>& palette) const
{
    std::vector<QRgb> table = GetColorTable(kMaxPaletteEntries);
    palette = table.empty() ? HalftonePalette() : std::move(table);
    return !palette.empty();
}
