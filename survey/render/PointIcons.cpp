/*
 * Turns the SVG drawings built into the program into pictures kept for the life of the process.
 * The first call to PointIconImage registers the resources and then renders every drawing; later
 * calls only index the stored array.
 */
#include "survey/render/PointIcons.h"

#include <array>

#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace {

// The order must be that of the PointIcon values, which PointIconImage uses as indexes.
constexpr std::array<const char*, 7> kIconFiles = {
    "accesspoint", "accesspoint_selected", "accesspoint_m412", "accesspoint_m412_selected",
    "sample",      "sample_selected",      "walksample",
};

QImage Rasterise(const char* name)
{
    QImage image(kPointIconSize, kPointIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing is blended onto them.
    image.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/mapview/icons/%1.svg").arg(QLatin1String(name)));
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

std::array<QImage, kIconFiles.size()> RasteriseAll()
{
    std::array<QImage, kIconFiles.size()> images;
    for (std::size_t i = 0; i < kIconFiles.size(); ++i) {
        images[i] = Rasterise(kIconFiles[i]);
    }
    return images;
}

} // namespace

// Resources of a static library are registered by hand, outside any namespace.
static void InitIconResources()
{
    Q_INIT_RESOURCE(mapicons);
}

const QImage& PointIconImage(PointIcon icon)
{
    static const std::array<QImage, kIconFiles.size()> images = [] {
        InitIconResources();
        return RasteriseAll();
    }();
    return images[static_cast<std::size_t>(icon)];
}
