/*
 * Builds the picture of a map with its title and colour bar, and turns an image into file bytes.
 * FramedMapImage stacks the title band, the map at its own size and the bar on white;
 * EncodeMapImage writes to memory as PNG or JPEG. The two share no state, and both give back an
 * empty result on failure.
 */
#include "survey/render/MapImageFile.h"

#include <algorithm>

#include <QBuffer>
#include <QFont>
#include <QImageWriter>
#include <QPainter>

#include "survey/render/ColourBar.h"

namespace {

constexpr int kMargin = 12;
constexpr int kTitlePixels = 20;
// The bands are drawn larger on large maps, so they read alike when the picture is shown whole.
constexpr int kReferenceWidth = 1000;

} // namespace

QImage FramedMapImage(const QImage& map, const QString& title, const ColourScale& scale)
{
    // Grows only above the reference width: 2500 pixels give 2.5, so a margin of 30 and a title
    // band of 80, while 600 pixels stay at 1.
    const double size = std::max(1.0, static_cast<double>(map.width()) / kReferenceWidth);
    const int margin = qRound(kMargin * size);
    const int titleHeight = qRound(kTitlePixels * size * 1.6);
    const ColourBarSpan span = BarSpan(scale);
    // A span with equal ends gets no bar, and the margin that goes with it is left out too.
    const bool bar = span.from != span.to;
    const int barHeight = bar ? ColourBarHeight(size) + margin : 0;
    QImage framed(map.width(), map.height() + titleHeight + barHeight + 2 * margin,
                  QImage::Format_RGB32);
    // Reached when memory runs out, and also for a null map, whose zero width makes a null
    // picture.
    if (framed.isNull()) {
        return {};
    }
    framed.fill(Qt::white);
    QPainter painter(&framed);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(kTitlePixels * size));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(margin, margin, map.width() - 2 * margin, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    const int mapTop = margin + titleHeight;
    painter.drawImage(0, mapTop, map);
    if (bar) {
        const int width = std::min(map.width() - 2 * margin, qRound(600 * size));
        DrawColourBar(painter,
                      QRect(margin, mapTop + map.height() + margin, width, ColourBarHeight(size)),
                      scale, size);
    }
    return framed;
}

QByteArray EncodeMapImage(const QImage& image, ImageKind kind, QString& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind == ImageKind::Jpeg ? "jpeg" : "png");
    // For PNG Qt reads the quality as the compression level; left unset it uses zlib's default.
    if (kind == ImageKind::Jpeg) {
        writer.setQuality(kJpegQuality);
    }
    if (!writer.write(image)) {
        // Set only on failure, so success is told by non-empty bytes, not by this text.
        error = writer.errorString();
        return {};
    }
    return bytes;
}
