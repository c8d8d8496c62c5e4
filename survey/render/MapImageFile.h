#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "survey/mesh/ColourScale.h"

// Exported JPEG pictures are written at this quality; the file dialog says so.
inline constexpr int kJpegQuality = 90;

enum class ImageKind { Png, Jpeg };

// The map with a band above for its title and one below for the colour bar of its measure; a
// plan with a scale carries its scale bar already.
QImage FramedMapImage(const QImage& map, const QString& title, const ColourScale& scale);

// The picture as a file's bytes: PNG at zlib's default compression, JPEG at kJpegQuality. Empty
// when it cannot be encoded; `error` then says why.
QByteArray EncodeMapImage(const QImage& image, ImageKind kind, QString& error);
