#pragma once

#include <vector>

#include <QImage>
#include <QRgb>
#include <QString>

// The floor plan: a .bmp file held as 32-bit pixels ready for copying, with the palette taken
// from the file's colour table, or a halftone palette when the file has none.
class CDib final {
public:
    static constexpr int kMaxPaletteEntries = 256;

    CDib() = default;

    // Clears first, so a failed load leaves the object empty rather than holding the old image.
    bool LoadFromFile(const QString& path);
    // Takes the image as it was read; its colour table (indexed images only) gives the palette.
    bool AttachBitmap(const QImage& image);
    bool Clear();

    bool IsEmpty() const { return m_bits.isNull(); }
    int Width() const { return m_bits.width(); }
    int Height() const { return m_bits.height(); }
    // Bits per pixel of the image as it was read (1, 4 and 8-bit files read as 8 or 1).
    int SourceDepth() const { return m_nSourceDepth; }
    // The pixels as RGB32; null while empty.
    const QImage& Bits() const { return m_bits; }
    // Up to `capacity` entries of the colour table; none for images deeper than 8 bits.
    std::vector<QRgb> GetColorTable(int capacity) const;
    const std::vector<QRgb>& Palette() const { return m_pal; }

private:
    bool BuildPalette(std::vector<QRgb>& palette) const;

    QImage m_bits;
    std::vector<QRgb> m_colorTable;
    std::vector<QRgb> m_pal;
    int m_nSourceDepth = 0;
};

// 216 colours of a 6 x 6 x 6 cube, then 40 greys between them: 256 entries in all.
std::vector<QRgb> HalftonePalette();
