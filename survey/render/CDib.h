#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QRgb>
#include <QString>

#include "survey/render/CanvasBound.h"

class QImageReader;

// How loading a floor plan ended; anything but Loaded leaves the CDib empty.
enum class PlanLoad {
    Loaded,
    NotFound,
    NotAFile,
    TooLarge,
    Unreadable,
    SvgTooLarge,
    OutsideReference,
};

// The floor plan: an image file (BMP, PNG, JPEG, GIF, TIFF, WebP or SVG, as far as Qt's image
// plug-ins are installed) held as 32-bit pixels ready for copying, with the palette taken from
// the file's colour table, or a halftone palette when the file has none. Transparent parts of a
// plan are white, like paper.
class CDib final {
public:
    static constexpr int kMaxPaletteEntries = 256;
    // A plan of the largest canvas, 1.6 GB as RGB32. Larger plans are refused from their
    // header, before any pixel is read.
    static constexpr std::int64_t kMaxPlanPixels = kMaxCanvasSide * kMaxCanvasSide;
    // The largest file such a plan takes (32 bits a pixel), with room for headers and tables.
    static constexpr std::uint64_t kMaxPlanFileBytes =
        kMaxPlanPixels * 4 + (std::uint64_t{1} << 20);

    CDib() = default;

    // Clears first, so a failed load leaves the object empty rather than holding the old image.
    // Only regular files are read (see OpenRegularFile), and SVG only when self-contained.
    PlanLoad LoadFromFile(const QString& path);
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
    PlanLoad ReadPlan(QImageReader& reader);
    bool BuildPalette(std::vector<QRgb>& palette) const;

    QImage m_bits;
    std::vector<QRgb> m_colorTable;
    std::vector<QRgb> m_pal;
    int m_nSourceDepth = 0;
};

// The file name extensions of the image formats a plan may come in.
const std::vector<QString>& PlanFileExtensions();

// A plan path as the survey keeps it: a name without an image extension gets ".bmp" appended
// ("plan" and "plan.v2" become "plan.bmp" and "plan.v2.bmp"; "plan.png" stays).
std::string PlanPathWithExtension(std::string path);

// Why a plan did not load, as the end of a sentence: "... is too large (...)".
QString DescribePlanLoad(PlanLoad result);

// 216 colours of a 6 x 6 x 6 cube, then 40 greys between them: 256 entries in all.
std::vector<QRgb> HalftonePalette();
