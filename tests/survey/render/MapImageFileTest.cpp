/*
 * Checks how a finished map becomes a file: EncodeMapImage must give a small, lossless PNG and a
 * real JPEG stream, and FramedMapImage must put a title above and a colour bar below without
 * touching the map. The encoding test renders a large plan through CDib and MapRenderer first,
 * while the framing tests use flat images whose colour is easy to find again.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "survey/render/CDib.h"
#include "survey/render/MapImageFile.h"
#include "survey/render/MapRenderer.h"

namespace {

// A plain 3000 x 2000 plan: white rooms between black walls, one access point with its label.
QImage PlainPlanMap()
{
    QImage plan(3000, 2000, QImage::Format_RGB32);
    plan.fill(Qt::white);
    QPainter painter(&plan);
    painter.setPen(QPen(Qt::black, 6));
    for (int x = 0; x <= 3000; x += 375) {
        painter.drawLine(x, 0, x, 2000);
    }
    for (int y = 0; y <= 2000; y += 500) {
        painter.drawLine(0, y, 3000, y);
    }
    // Painting has to be finished before the image is handed on.
    painter.end();
    CDib dib;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns an image.
    EXPECT_TRUE(dib.AttachBitmap(plan));
    const std::list<MapPoint> accessPoints = {MapPoint()};
    MapScene scene;
    scene.floorPlan = &dib;
    scene.canvas = plan.size();
    scene.accessPoints = &accessPoints;
    QImage map;
    MapRenderer().RenderMap(scene, map);
    return map;
}

// Written with zlib's default level a plain plan is small: the raw pixels would take 18 MB.
TEST(MapImageFile, APlainPlanCompressesToASmallPng)
{
    const QImage map = PlainPlanMap();
    QString error;
    const QByteArray png = EncodeMapImage(map, ImageKind::Png, error);
    ASSERT_FALSE(png.isEmpty()) << error.toStdString();
    // 409600 bytes, about a 44th of the raw size.
    EXPECT_LT(png.size(), 400 * 1024);
    // Images of different formats do not compare equal, and the decoder may choose its own, hence
    // the conversion.
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), map)
        << "lossless";
    const QByteArray jpeg = EncodeMapImage(map, ImageKind::Jpeg, error);
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8")) << "a JPEG stream";
}

TEST(MapImageFile, TheFrameAddsBandsAboveAndBelowTheMap)
{
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(qRgb(10, 20, 30));
    const ColourScale scale =
        MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -20, -5});
    const QImage framed = FramedMapImage(map, QStringLiteral("Ground floor"), scale);
    ASSERT_EQ(framed.width(), 400);
    ASSERT_GT(framed.height(), 300 + 60);
    // Looks down the middle column for the first pixel in the map's colour. If none is found,
    // mapTop stays -1 and the check for more than 20 fails too.
    int mapTop = -1;
    for (int y = 0; y < framed.height() && mapTop < 0; ++y) {
        if (framed.pixel(200, y) == map.pixel(0, 0)) {
            mapTop = y;
        }
    }
    ASSERT_GT(mapTop, 20) << "the title band is above the map";
    EXPECT_EQ(framed.copy(0, mapTop, 400, 300), map);
    bool red = false;
    bool green = false;
    for (int x = 0; x < 400; ++x) {
        // Searches only below the map's last row, so red or green in the title band would not
        // count.
        for (int y = mapTop + 300; y < framed.height(); ++y) {
            red = red || framed.pixel(x, y) == qRgb(255, 0, 0);
            green = green || framed.pixel(x, y) == qRgb(0, 255, 0);
        }
    }
    EXPECT_TRUE(red && green) << "the colour bar runs from red to green below the map";
}

// A canvas narrower than the colour bar's labels still gets its frame, the labels moved to fit.
TEST(MapImageFile, ANarrowMapIsFramedWhole)
{
    const ColourScale scale =
        MakeColourScale(ColourMode::Stability, {0, 200, 115, 150}, {-40, 0, -20, -5});
    // Width 1 is the extreme case, where no label can fit.
    for (const int width : {1, 40}) {
        QImage map(width, 30, QImage::Format_RGB32);
        map.fill(qRgb(10, 20, 30));
        const QImage framed = FramedMapImage(map, QStringLiteral("Store"), scale);
        EXPECT_EQ(framed.width(), width);
        EXPECT_GT(framed.height(), 30) << width;
    }
}

} // namespace
