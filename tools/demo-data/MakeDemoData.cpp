// Writes the demonstration floor plan "scan.bmp" and its survey "TestData.dat" into a folder:
//   make-demo-data survey/resources/data
// The survey is written by the program's own writer, so it is always in the current layout, and
// carries the plan's scale, a colour scale fitting its figures and its site facts.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "survey/document/GaugeRange.h"
#include "survey/document/MapPoint.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 560;
constexpr int kWall = 4;

struct Room {
    QRect rect;
    const char* name;
};

// Two rows of rooms either side of a corridor; y 230..300 is the corridor.
constexpr std::array kRooms = {
    Room{{20, 20, 180, 210}, "Office 1"},    Room{{200, 20, 180, 210}, "Office 2"},
    Room{{380, 20, 180, 210}, "Office 3"},   Room{{560, 20, 220, 210}, "Meeting Room"},
    Room{{20, 300, 160, 240}, "Reception"},  Room{{180, 300, 110, 240}, "Kitchen"},
    Room{{290, 300, 370, 240}, "Open Plan"}, Room{{660, 300, 120, 240}, "Server Room"},
};

// Door gaps: x positions along the corridor walls (top wall y 230, bottom wall y 300).
constexpr std::array kTopDoors = {90, 270, 450, 640};
constexpr std::array kBottomDoors = {120, 230, 420, 700};

QImage DrawFloorPlan()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, kWall, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const Room& room : kRooms) {
        painter.drawRect(room.rect);
    }
    // The corridor's end walls, with the entrance on the left.
    painter.drawLine(20, 230, 20, 250);
    painter.drawLine(780, 230, 780, 300);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int x : kTopDoors) {
        painter.fillRect(QRect(x - 16, 226, 32, 9), Qt::white);
    }
    for (int x : kBottomDoors) {
        painter.fillRect(QRect(x - 16, 296, 32, 9), Qt::white);
    }
    painter.fillRect(QRect(16, 252, 9, 46), Qt::white);

    // Furniture in light grey, so that the plan reads as an office.
    painter.setPen(QPen(QColor(150, 150, 150), 2));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const int left = 40 + 180 * i;
        painter.drawRect(left, 40, 70, 40);
        painter.drawRect(left + 90, 150, 60, 40);
    }
    painter.drawEllipse(600, 70, 140, 90);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            painter.drawRect(310 + column * 88, 330 + row * 110, 70, 45);
        }
    }
    painter.drawRect(190, 320, 90, 30);
    painter.drawRect(40, 330, 110, 35);
    for (int rack = 0; rack < 3; ++rack) {
        painter.drawRect(675 + rack * 32, 330, 26, 80);
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    for (const Room& room : kRooms) {
        painter.drawText(room.rect.adjusted(0, 0, 0, -12), Qt::AlignHCenter | Qt::AlignBottom,
                         QString::fromLatin1(room.name));
    }
    painter.drawText(QRect(20, 230, 760, 70), Qt::AlignCenter, QStringLiteral("Corridor"));
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(24, 254, 80, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Entrance"));
    painter.drawText(QRect(600, 540, 200, 20), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Ground floor  1 px = 2.5 cm"));
    painter.end();
    // An 8-bit plan with its palette, as scanners usually deliver them.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

// A repeatable scatter, so the file comes out the same every time.
class Jitter {
public:
    Jitter() = default;
    explicit Jitter(std::uint32_t seed) : m_state(seed) {}

    int Next(int span)
    {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int>((m_state >> 16) % static_cast<std::uint32_t>(2 * span + 1)) - span;
    }

private:
    std::uint32_t m_state = 20260310u;
};

int WallsBetween(QPoint a, QPoint b)
{
    int walls = 0;
    for (const Room& room : kRooms) {
        if (room.rect.contains(a) != room.rect.contains(b)) {
            ++walls;
        }
    }
    return walls;
}

struct Spot {
    int x;
    int y;
    const char* location;
};

// Throughput falls with distance and with each wall crossed; stability (stored negated, so
// higher is better) worsens with it.
MapPoint Sample(const Spot& spot, QPoint ap, int index, std::int32_t startTime, Jitter& jitter)
{
    const QPoint at(spot.x, spot.y);
    const double distance = std::hypot(double(at.x() - ap.x()), double(at.y() - ap.y()));
    const int walls = WallsBetween(at, ap);
    const int throughput =
        std::max(12, static_cast<int>(195.0 - distance * 0.16 - walls * 18.0) + jitter.Next(6));
    const int spread =
        std::clamp(3 + static_cast<int>(distance * 0.035) + walls * 4 + jitter.Next(2), 1, 38);
    return MakeSamplePoint("Sample " + std::to_string(index + 1), spot.location,
                           startTime + index * 75, throughput, -spread, spot.x, spot.y);
}

struct DemoAccessPoint {
    QPoint at;
    MacAddress bssid;
    std::uint32_t frequencyMhz;
};

// What the laptop's radio would have seen at a spot: joined to the access point it hears best,
// its signal falling with the log of the distance (2.5 cm per pixel) and with each wall.
LinkFacts DemoLink(QPoint at, const std::array<DemoAccessPoint, 2>& accessPoints, Jitter& jitter)
{
    const auto signalFrom = [at](const DemoAccessPoint& ap) {
        const double metres = std::max(
            1.0, std::hypot(double(at.x() - ap.at.x()), double(at.y() - ap.at.y())) / 40.0);
        return -44.0 - 30.0 * std::log10(metres) - 6.0 * WallsBetween(at, ap.at);
    };
    const bool first = signalFrom(accessPoints[0]) >= signalFrom(accessPoints[1]);
    const DemoAccessPoint& joined = accessPoints[first ? 0 : 1];
    const int signal = std::clamp(static_cast<int>(signalFrom(joined)) + jitter.Next(2), -92, -30);
    // VHT MCS falls roughly one step per 3 dB below -50 dBm.
    const int mcs = std::clamp(9 - (-50 - signal) / 3, 0, 9);
    constexpr std::array<std::uint32_t, 10> kRates80Mhz2Streams{650,  1300, 1950, 2600, 3900,
                                                                5200, 5850, 6500, 7800, 8667};
    LinkFacts facts;
    facts.m_strSsid = "DemoOffice";
    facts.m_bssid = joined.bssid;
    facts.m_nFrequencyMhz = joined.frequencyMhz;
    facts.m_nWidthMhz = 80;
    facts.m_nSignalDbm = static_cast<std::int8_t>(signal);
    facts.m_nSignalAvgDbm = static_cast<std::int8_t>(signal + jitter.Next(1));
    facts.m_nNoiseDbm = -95;
    facts.m_tx = LinkRate{kRates80Mhz2Streams[static_cast<std::size_t>(mcs)],
                          static_cast<std::uint8_t>(mcs), 2, 80, true};
    facts.m_rx = LinkRate{kRates80Mhz2Streams[static_cast<std::size_t>(std::max(0, mcs - 1))],
                          static_cast<std::uint8_t>(std::max(0, mcs - 1)), 2, 80, false};
    facts.m_nConnectedSeconds = 600;
    facts.m_nTxRetries = static_cast<std::uint32_t>(std::max(0, (-60 - signal) * 3));
    facts.m_nTxFailed = static_cast<std::uint32_t>(std::max(0, (-75 - signal)));
    return facts;
}

constexpr std::array kFirstWalk = {
    Spot{60, 420, "Reception desk"},
    Spot{140, 480, "Reception, waiting area"},
    Spot{60, 265, "Entrance"},
    Spot{200, 265, "Corridor by Office 1"},
    Spot{380, 265, "Corridor middle"},
    Spot{560, 265, "Corridor by Office 3"},
    Spot{740, 265, "Corridor east end"},
    Spot{100, 120, "Office 1, centre"},
    Spot{290, 120, "Office 2, centre"},
    Spot{470, 120, "Office 3, centre"},
    Spot{670, 190, "Meeting Room, door"},
    Spot{740, 60, "Meeting Room, far corner"},
    Spot{235, 420, "Kitchen"},
    Spot{330, 360, "Open Plan, west desks"},
    Spot{470, 400, "Open Plan, centre"},
    Spot{620, 500, "Open Plan, south-east"},
    Spot{720, 470, "Server Room"},
    Spot{40, 60, "Office 1, window"},
    Spot{520, 500, "Open Plan, south"},
    Spot{620, 60, "Meeting Room, window"},
};

constexpr std::array kSecondWalk = {
    Spot{60, 420, "Reception desk"},           Spot{60, 265, "Entrance"},
    Spot{200, 265, "Corridor by Office 1"},    Spot{380, 265, "Corridor middle"},
    Spot{560, 265, "Corridor by Office 3"},    Spot{740, 265, "Corridor east end"},
    Spot{100, 120, "Office 1, centre"},        Spot{290, 120, "Office 2, centre"},
    Spot{470, 120, "Office 3, centre"},        Spot{670, 190, "Meeting Room, door"},
    Spot{740, 60, "Meeting Room, far corner"}, Spot{235, 420, "Kitchen"},
    Spot{330, 360, "Open Plan, west desks"},   Spot{470, 400, "Open Plan, centre"},
    Spot{620, 500, "Open Plan, south-east"},   Spot{720, 470, "Server Room"},
    Spot{140, 480, "Reception, waiting area"}, Spot{40, 60, "Office 1, window"},
};

void FillSurvey(SurveyDocument& document)
{
    document.m_strTitle = "Demonstration Office";
    document.m_nWidth = kWidth;
    document.m_nHeight = kHeight;
    document.m_strOverlayPath = "scan.bmp";

    const QPoint reception(110, 380);
    const QPoint corridor(420, 250);
    // Each access point's location names its radio, so the Access point map tells them by name.
    MapPoint receptionAp =
        MakeAccessPoint("AP Reception", {192, 168, 10, 21}, reception.x(), reception.y());
    receptionAp.m_strLocation = "BSSID 02:57:4d:00:0a:15";
    MapPoint corridorAp =
        MakeAccessPoint("AP Corridor", {192, 168, 10, 22}, corridor.x(), corridor.y());
    corridorAp.m_strLocation = "BSSID 02:57:4d:00:0a:16";
    document.AppendAccessPoint(receptionAp);
    document.AppendAccessPoint(corridorAp);

    Jitter jitter;
    Survey first("Access point in Reception");
    for (std::size_t i = 0; i < kFirstWalk.size(); ++i) {
        first.AppendSample(
            Sample(kFirstWalk[i], reception, static_cast<int>(i), 1773136800, jitter));
    }
    Survey second("Access point in Corridor");
    for (std::size_t i = 0; i < kSecondWalk.size(); ++i) {
        second.AppendSample(
            Sample(kSecondWalk[i], corridor, static_cast<int>(i), 1773223200, jitter));
    }
    // The facts come from a scatter of their own, so the figures stay what they always were.
    const std::array<DemoAccessPoint, 2> radios{
        DemoAccessPoint{reception, {0x02, 0x57, 0x4d, 0x00, 0x0a, 0x15}, 5180},
        DemoAccessPoint{corridor, {0x02, 0x57, 0x4d, 0x00, 0x0a, 0x16}, 5745}};
    Jitter linkJitter(20261218u);
    for (Survey* survey : {&first, &second}) {
        for (MapPoint& point : survey->m_points) {
            point.m_link = DemoLink({point.m_x, point.m_y}, radios, linkJitter);
        }
    }
    document.AppendSurvey(first);
    document.AppendSurvey(second);

    // The plan is drawn at 2.5 cm per pixel; the colours span what these walks measured, so
    // the map shows the weak rooms in red whoever's defaults open it.
    document.m_extras.m_fPixelsPerMetre = 40.0;
    document.m_extras.m_colourScale = SurveyColourScale{{0, 200, 70, 160}, {-40, 0, -25, -8}};
    document.m_extras.m_signalScale = kDefaultSignalRange;
    document.m_extras.m_site = {"Demonstration Office", "Ground floor", "Wavemap tutorial",
                                "Wavemap demo-data tool",
                                "Two walks, one per access point, on the same floor."};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-data FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!DrawFloorPlan().save(folder.filePath(QStringLiteral("scan.bmp")), "BMP")) {
        std::fprintf(stderr, "make-demo-data: cannot write scan.bmp\n");
        return 1;
    }
    SurveyDocument document;
    FillSurvey(document);
    const std::vector<std::uint8_t> bytes = WriteSurveyFile(document);
    std::ofstream out(folder.filePath(QStringLiteral("TestData.dat")).toStdString(),
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make-demo-data: cannot write TestData.dat\n");
        return 1;
    }
    return 0;
}
