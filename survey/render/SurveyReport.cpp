/*
 * Builds a PDF report in memory: a cover with facts and a summary, one map page per survey and
 * measure, then tables of the points. Cover and tables start as Blocks, which ReportPainter
 * measures into Lines and splits into page ranges before anything is drawn, because each footer
 * states the page total. Map pages skip that path: the plan is rendered to an image and the marks
 * are painted over it on the page. ReportPainter keeps the vertical position that successive
 * drawing calls advance, so their order sets the layout.
 */
#include "survey/render/SurveyReport.h"

#include <algorithm>
#include <array>

#include <QBuffer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <QtMath>

#include "survey/document/PlanScale.h"
#include "survey/document/StabilityText.h"
#include "survey/linkfacts/LinkFacts.h"
#include "survey/mesh/BandShares.h"
#include "survey/render/ColourBar.h"
#include "survey/render/MapMarks.h"
#include "survey/render/MapOverlay.h"
#include "survey/render/MapRenderer.h"
#include "survey/render/SurveyText.h"

namespace {

// Dots per inch of the writer. Page rectangles, gaps and line heights are all counted in these
// pixels, and UpdatePage must convert the page layout with the same figure.
constexpr int kResolution = 300;
// A map image sharper than the printer needs only makes the file larger.
constexpr int kMaxPictureSide = 2400;
constexpr int kGap = 50; // a sixth of an inch at 300 dpi
// Marks and labels on the page, as a share of their screen size in 300 dpi pixels: labels of
// about 7 points.
constexpr double kMarkSize = 2.6;
// In points, so 9 comes to 9 / 72 * 300 = 37.5 pixels on the page.
constexpr int kBodyPoints = 9;

struct MapPage {
    ColourMode mode;
    QString heading;
};

// The order here is the order of the summary's rows and of the map pages within each survey. The
// size also enters the page count and the progress total.
const std::array<MapPage, kReportMeasures> kMapPages = {
    MapPage{ColourMode::Throughput, QStringLiteral("Throughput")},
    MapPage{ColourMode::Stability, QStringLiteral("Stability")},
    MapPage{ColourMode::Both, QStringLiteral("Both")}};

QString LegendText(const GaugeRange& range)
{
    return QStringLiteral("Gauge range %1 to %2. Red at or below %3, green at or above %4.")
        .arg(KbPerSecond(range.RangeMin), KbPerSecond(range.RangeMax),
             KbPerSecond(range.ThresholdMin), KbPerSecond(range.ThresholdMax));
}

// The second figure is the inverse: 50 px per metre makes one pixel 1 / 50 = 0.02 metres, which
// MetresText words.
QString ScaleText(double pixelsPerMetre)
{
    return QStringLiteral("%1 px per metre (1 px = %2)")
        .arg(QString::number(pixelsPerMetre, 'g', 4),
             QString::fromStdString(MetresText(1.0 / pixelsPerMetre)));
}

// The share is already in percent, not a fraction. Each is rounded by itself, so a row need not
// add up to 100: three shares of 33.3 print as 33 each.
QString Percent(double share)
{
    return QStringLiteral("%1 %").arg(QString::number(share, 'f', 0));
}

// One block of the flowing pages: a heading, a labelled fact, or a table of rows whose cells wrap.
struct Block {
    // Decides which of the fields below LayOut reads: a heading uses only the text, a fact the
    // label and text, a table the titles, rows and wraps.
    enum Kind { Heading, Fact, Table } kind = Heading;
    QString text;
    QString label;
    // The titles fix the number of columns; wraps needs one entry for each of them, as
    // ColumnWidths indexes it by column.
    QStringList titles;
    std::vector<QStringList> rows;
    // Columns that give up width and wrap when the table is wider than the page.
    std::vector<bool> wraps;
};

Block Heading(const QString& text)
{
    return {Block::Heading, text, {}, {}, {}, {}};
}

// The label comes first here but second in Block, whose fields are filled by position.
Block Fact(const QString& label, const QString& text)
{
    return {Block::Fact, text, label, {}, {}, {}};
}

// The summary figures, the map and its colour bar all get their scale through here, so a measure
// is coloured and counted by the same ranges throughout the report.
ColourScale ScaleOf(const ReportContents& contents, ColourMode mode)
{
    return MakeColourScale(mode, contents.throughput, contents.stability);
}

// Spans the points of all surveys together and does not depend on their order. Without a single
// point the result is empty, and the cover leaves the line out.
QString SurveyPeriod(const ReportContents& contents)
{
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> last;
    for (const Survey& survey : contents.surveys) {
        for (const MapPoint& point : survey.m_points) {
            // For the first point value_or yields the point's own time, so both ends start there;
            // from then on first and last are always set together.
            first = std::min(first.value_or(point.m_tLogged), point.m_tLogged);
            last = std::max(last.value_or(point.m_tLogged), point.m_tLogged);
        }
    }
    if (!first) {
        return {};
    }
    return QStringLiteral("%1 to %2").arg(LoggedText(*first), LoggedText(*last));
}

std::size_t LinkFactCount(const ReportContents& contents)
{
    std::size_t count = 0;
    for (const Survey& survey : contents.surveys) {
        count += static_cast<std::size_t>(
            std::count_if(survey.m_points.begin(), survey.m_points.end(),
                          [](const MapPoint& point) { return point.m_link.has_value(); }));
    }
    return count;
}

// Title facts, the site facts the file holds, the period, the set-up and the summary.
std::vector<Block> CoverBlocks(const ReportContents& contents)
{
    std::vector<Block> blocks;
    for (const auto& [label, text] : SiteFactList(contents.site)) {
        // Facts left blank in the site record get no line at all.
        if (!text->empty()) {
            // A fact is one paragraph: the notes' line breaks become spaces.
            blocks.push_back(Fact(QString::fromLatin1(label), FromCp1252(*text).simplified()));
        }
    }
    if (const QString period = SurveyPeriod(contents); !period.isEmpty()) {
        blocks.push_back(Fact(QStringLiteral("Survey period"), period));
    }
    blocks.push_back(Fact(QStringLiteral("Exported"),
                          QLocale::system().toString(contents.created, QLocale::LongFormat)));
    blocks.push_back(Heading(QStringLiteral("Measurement set-up")));
    blocks.push_back(
        Fact(QStringLiteral("Maps"), QStringLiteral("throughput, stability and both, per survey")));
    blocks.push_back(Fact(QStringLiteral("Throughput"), LegendText(contents.throughput)));
    blocks.push_back(Fact(QStringLiteral("Stability"), LegendText(contents.stability)));
    if (contents.pixelsPerMetre) {
        blocks.push_back(Fact(QStringLiteral("Scale"), ScaleText(*contents.pixelsPerMetre)));
    }
    // Zero recorded links drop the line instead of printing a count of 0.
    if (const std::size_t links = LinkFactCount(contents); links > 0) {
        blocks.push_back(Fact(QStringLiteral("Wi-Fi link"),
                              QStringLiteral("recorded at %1 sample points").arg(links)));
    }
    blocks.push_back(Heading(QStringLiteral("Summary")));
    Block table{
        Block::Table,
        {},
        {},
        {"Survey", "Measure", "Points", "Minimum", "Median", "Maximum", "Red", "Yellow", "Green"},
        {},
        {true, false, false, false, false, false, false, false, false}};
    for (const Survey& survey : contents.surveys) {
        for (const MapPage& page : kMapPages) {
            const ColourScale scale = ScaleOf(contents, page.mode);
            QStringList row = {FromCp1252(survey.m_strName), page.heading,
                               QString::number(survey.m_points.size())};
            // A survey without values for this measure still gets three blank cells, so that the
            // colour shares after them stay under their own titles.
            if (const auto values = SummariseValues(survey, scale)) {
                row << ScaleValueText(scale, values->minimum)
                    << ScaleValueText(scale, values->median)
                    << ScaleValueText(scale, values->maximum);
            } else {
                row << QString() << QString() << QString();
            }
            // The shares are taken over the whole canvas, so they describe mapped area and not the
            // number of points. Where there is no map, the first of the three cells says so.
            if (const auto shares = MappedBandShares(survey, scale, contents.canvas.width(),
                                                     contents.canvas.height())) {
                row << Percent(shares->red) << Percent(shares->yellow) << Percent(shares->green);
            } else {
                row << QStringLiteral("not mapped") << QString() << QString();
            }
            table.rows.push_back(row);
        }
    }
    blocks.push_back(table);
    return blocks;
}

// With a scale, pixels become metres to two decimals: 125 pixels at 50 per metre give 2.50.
// Without one the pixel number is printed as it is, and the column titles in TableBlocks switch
// unit by the same test.
QString Position(std::int32_t pixels, const std::optional<double>& pixelsPerMetre)
{
    if (!pixelsPerMetre) {
        return QString::number(pixels);
    }
    return QString::number(pixels / *pixelsPerMetre, 'f', 2);
}

// The tables: each survey's sample points in recording order, then the access points.
std::vector<Block> TableBlocks(const ReportContents& contents)
{
    std::vector<Block> blocks;
    const bool metres = contents.pixelsPerMetre.has_value();
    const QString x = metres ? QStringLiteral("x (m)") : QStringLiteral("x (px)");
    const QString y = metres ? QStringLiteral("y (m)") : QStringLiteral("y (px)");
    for (const Survey& survey : contents.surveys) {
        blocks.push_back(Heading(
            QStringLiteral("Survey: %1 (%2 sample points)")
                .arg(FromCp1252(survey.m_strName), QString::number(survey.m_points.size()))));
        Block table{
            Block::Table, {},
            {},           {"No.", "Name", "Location", "Time", "Throughput", "Stability", x, y},
            {},           {false, true, true, false, false, false, false, false}};
        // Collected during the walk over the points and added after the table, since a link's text
        // is a fact line and not a column.
        std::vector<Block> links;
        // In recording order, numbered as the map numbers them.
        std::size_t index = survey.m_points.size();
        // The list is walked backwards to get recording order, while index follows the position in
        // the list itself: with three points it passes 2, 1 and 0 to RecordingNumber.
        for (auto recorded = survey.m_points.rbegin(); recorded != survey.m_points.rend();
             ++recorded) {
            const MapPoint& point = *recorded;
            const int number = RecordingNumber(survey, --index);
            if (point.m_link) {
                links.push_back(Fact(QStringLiteral("No. %1").arg(number),
                                     QString::fromStdString(LinkShortText(
                                         {LinkStatus::Wireless, {}, *point.m_link}))));
            }
            table.rows.push_back({QString::number(number), FromCp1252(point.m_strName),
                                  FromCp1252(point.m_strLocation), LoggedText(point.m_tLogged),
                                  KbPerSecond(point.m_nThroughput),
                                  QString::fromStdString(StabilityText(point.m_nStability)),
                                  Position(point.m_x, contents.pixelsPerMetre),
                                  Position(point.m_y, contents.pixelsPerMetre)});
        }
        blocks.push_back(table);
        if (!links.empty()) {
            blocks.push_back(Heading(QStringLiteral("Wi-Fi link at the sample points")));
            blocks.insert(blocks.end(), links.begin(), links.end());
        }
    }
    blocks.push_back(
        Heading(QStringLiteral("Access points (%1)").arg(contents.accessPoints.size())));
    Block table{Block::Table, {},
                {},           {"Name", "Address", "Location", x, y},
                {},           {true, false, true, false, false}};
    for (const MapPoint& point : contents.accessPoints) {
        table.rows.push_back(
            {FromCp1252(point.m_strName), QString::fromStdString(AddressText(point)),
             FromCp1252(point.m_strLocation), Position(point.m_x, contents.pixelsPerMetre),
             Position(point.m_y, contents.pixelsPerMetre)});
    }
    blocks.push_back(table);
    return blocks;
}

// One line of a laid-out page: what to draw and how tall it is.
struct Line {
    // A table becomes one Titles line followed by a Row line per row; DrawLine picks font and
    // alignment by this kind.
    enum Kind { Heading, Fact, Titles, Row } kind = Row;
    QStringList cells;
    // One width per cell, in page pixels. Headings leave it empty because they are drawn across
    // the whole body.
    std::vector<int> widths;
    // Includes the space between lines, so Paginate can simply add heights up.
    int height = 0;
};

QFont ReportFont(int points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Shared by Text and TextHeight, so that the height reserved for the title is the height it takes
// when drawn.
constexpr int kCellFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Cells wrap between words, and inside a word only where it is longer than the column.
QTextOption CellOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Measures and draws on one writer. Call LayOut and Paginate first, then SetPageCount, then
// NewPage before any drawing, and Finish last. Measuring changes the painter's font but puts
// nothing on the page, which is why it can run before the first page is begun.
class ReportPainter final {
public:
    // Painting begins here, so the writer's resolution, size, orientation and margins must already
    // be set. UpdatePage runs at once because LayOut needs the body width before any call to
    // NewPage.
    explicit ReportPainter(QPdfWriter& writer) : m_painter(&writer), m_writer(writer)
    {
        UpdatePage();
    }

    // Has to precede the first NewPage, which prints the total in its footer.
    void SetPageCount(int pages) { m_nPages = pages; }

    void NewPage(QPageLayout::Orientation orientation)
    {
        // The writer's first page exists as soon as painting begins, so the first call only adds
        // the footer and ignores its orientation. For later pages the orientation must be set
        // before newPage() to apply to the new page, and the rectangles are read again afterwards.
        if (m_nPage > 0) {
            m_writer.setPageOrientation(orientation);
            m_writer.newPage();
            UpdatePage();
        }
        ++m_nPage;
        m_painter.setFont(ReportFont(kBodyPoints, false));
        // The footer is aligned to the bottom of the full page, in the strip that m_body leaves
        // out.
        m_painter.drawText(m_page, Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("Page %1 of %2")
                               .arg(QString::number(m_nPage), QString::number(m_nPages)));
        m_y = 0;
    }

    // Wraps the text over the page width and moves m_y down by the height used. It never starts a
    // new page: the caller must know that the text fits.
    void Text(const QString& text, int points, bool bold)
    {
        m_painter.setFont(ReportFont(points, bold));
        const QRect room(0, m_y, m_page.width(), m_body.bottom() - m_y);
        const QRect used = m_painter.boundingRect(room, kCellFlags, text);
        m_painter.drawText(room, kCellFlags, text);
        m_y += used.height();
    }

    // The map fills what is left of the page above room for its colour bar.
    QRect MapArea(QSize canvas, int reserveBelow) const
    {
        // The extra gap is split: half lies above the map through the offset below, the other half
        // remains under it.
        const QSize room(m_body.width(), m_body.bottom() - m_y - reserveBelow - kGap);
        // Small plans are enlarged too. A 1200 x 800 canvas in a room of 3000 x 1800 becomes 2700
        // x 1800, and the left edge is then (3000 - 2700) / 2 = 150.
        const QSize size = canvas.scaled(room, Qt::KeepAspectRatio);
        return {QPoint((m_body.width() - size.width()) / 2, m_y + kGap / 2), size};
    }

    // The picture holds only the plan and its colours. Marks and labels are painted straight onto
    // the page, so their sharpness does not depend on the picture's resolution.
    void Map(const QImage& picture, const QRect& area, const MapScene& scene)
    {
        m_painter.drawImage(area, picture);
        m_painter.setPen(Qt::black);
        // Moved out by one pixel at the top left so that the frame runs around the picture and
        // covers none of it.
        m_painter.drawRect(area.adjusted(-1, -1, 0, 0));
        // The factor leads from canvas coordinates to page pixels, 2.25 for a canvas 1200 wide
        // drawn 2700 wide. It is taken from the canvas because PlanPicture may have shrunk the
        // picture.
        const OverlayFrame frame{area.topLeft(),
                                 static_cast<double>(area.width()) / scene.canvas.width(),
                                 kMarkSize, area, area};
        DrawMapOverlay(scene, m_painter, frame);
        m_y = area.bottom() + kGap;
    }

    void ColourBar(const ColourScale& scale)
    {
        // The factor 1.2 must match the one used for the room reserved in WriteSurveyReport, or
        // the bar no longer fits the space kept for it.
        const int height = ColourBarHeight(kMarkSize * 1.2);
        DrawColourBar(m_painter, QRect(0, m_y, m_body.width(), height), scale, kMarkSize * 1.2);
        m_y += height;
    }

    // Lays out the blocks as lines.
    std::vector<Line> LayOut(const std::vector<Block>& blocks)
    {
        std::vector<Line> lines;
        for (const Block& block : blocks) {
            if (block.kind == Block::Heading) {
                m_painter.setFont(ReportFont(12, true));
                // Twice the font's height, with the text drawn at the bottom, which sets the
                // heading off from what comes before it.
                lines.push_back(
                    {Line::Heading, {block.text}, {}, m_painter.fontMetrics().height() * 2});
            } else if (block.kind == Block::Fact) {
                // The label gets a fifth of the body. The text gets the remainder by subtraction,
                // so rounding loses no pixel: 2007 splits into 401 and 1606.
                lines.push_back(
                    Measured(Line::Fact, {block.label, block.text},
                             {m_body.width() / 5, m_body.width() - m_body.width() / 5}));
            } else {
                const std::vector<int> widths = ColumnWidths(block);
                lines.push_back(Measured(Line::Titles, block.titles, widths));
                for (const QStringList& row : block.rows) {
                    lines.push_back(Measured(Line::Row, row, widths));
                }
            }
        }
        return lines;
    }

    // The lines each page takes, [first, end): as many as the body's height allows.
    std::vector<std::pair<std::size_t, std::size_t>> Paginate(const std::vector<Line>& lines,
                                                              int firstPageUsed) const
    {
        std::vector<std::pair<std::size_t, std::size_t>> pages;
        std::size_t first = 0;
        int used = firstPageUsed;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // With a body of 100, 30 already used and three lines of 40, the second line would
            // reach 110, so the pages are [0, 1) and [1, 3). The test i > first gives a line
            // taller than the body a page to itself instead of producing an empty range.
            if (used + lines[i].height > m_body.height() && i > first) {
                pages.emplace_back(first, i);
                first = i;
                used = 0;
            }
            used += lines[i].height;
        }
        // Added even when there are no lines, so the result holds at least one page.
        pages.emplace_back(first, lines.size());
        return pages;
    }

    void DrawLine(const Line& line)
    {
        if (line.kind == Line::Heading) {
            m_painter.setFont(ReportFont(12, true));
            m_painter.drawText(QRect(0, m_y, m_body.width(), line.height),
                               Qt::AlignLeft | Qt::AlignBottom, line.cells.value(0));
            m_y += line.height;
            return;
        }
        int left = 0;
        for (qsizetype i = 0; i < line.cells.size(); ++i) {
            const int width = line.widths[static_cast<std::size_t>(i)];
            m_painter.setFont(ReportFont(kBodyPoints, line.kind == Line::Titles ||
                                                          (line.kind == Line::Fact && i == 0)));
            // The same half gap is kept free on the right as in Measured, so the column offers the
            // text the width it was measured for.
            m_painter.drawText(QRectF(left, m_y, width - kGap / 2.0, line.height), line.cells[i],
                               CellOption());
            left += width;
        }
        if (line.kind == Line::Titles) {
            // The rule under the titles lies in the spacing that Measured adds below the text.
            m_painter.drawLine(0, m_y + line.height - 4, left, m_y + line.height - 4);
        }
        m_y += line.height;
    }

    // Measures as Text would draw, over the page width, but leaves m_y alone. The height of 1 <<
    // 20 stands for no limit.
    int TextHeight(const QString& text, int points, bool bold)
    {
        m_painter.setFont(ReportFont(points, bold));
        return m_painter.boundingRect(QRect(0, 0, m_page.width(), 1 << 20), kCellFlags, text)
            .height();
    }
    // The PDF is complete only once painting ends.
    void Finish() { m_painter.end(); }

private:
    void UpdatePage()
    {
        // The painter's origin is the corner inside the margins, so the rectangle keeps only the
        // size of the printable area and starts at 0, 0.
        m_page = QRect(QPoint(0, 0), m_writer.pageLayout().paintRectPixels(kResolution).size());
        m_painter.setFont(ReportFont(kBodyPoints, false));
        // Two lines of body text are held back at the bottom for the page number.
        m_body = m_page.adjusted(0, 0, 0, -m_painter.fontMetrics().height() * 2);
    }

    // The tallest cell sets the height of the whole line, and a third of a gap, 16 pixels, is
    // added as spacing.
    Line Measured(Line::Kind kind, const QStringList& cells, const std::vector<int>& widths)
    {
        int height = 0;
        for (qsizetype i = 0; i < cells.size() && static_cast<std::size_t>(i) < widths.size();
             ++i) {
            m_painter.setFont(ReportFont(kBodyPoints, kind == Line::Titles));
            const QRectF room(0, 0, widths[static_cast<std::size_t>(i)] - kGap / 2.0, 1 << 20);
            height = std::max(height,
                              qCeil(m_painter.boundingRect(room, cells[i], CellOption()).height()));
        }
        return {kind, cells, widths, height + kGap / 3};
    }

    // Each column as wide as its widest cell; when they do not fit, the wrapping columns share
    // what the others leave.
    std::vector<int> ColumnWidths(const Block& table)
    {
        std::vector<int> widths;
        for (qsizetype column = 0; column < table.titles.size(); ++column) {
            m_painter.setFont(ReportFont(kBodyPoints, true));
            int width = m_painter.fontMetrics().horizontalAdvance(table.titles[column]);
            m_painter.setFont(ReportFont(kBodyPoints, false));
            for (const QStringList& row : table.rows) {
                // A cell with line breaks needs only the width of its longest part. value() gives
                // an empty string for a missing cell, so a short row does no harm here.
                for (const QString& part : row.value(column).split(u'\n')) {
                    width = std::max(width, m_painter.fontMetrics().horizontalAdvance(part));
                }
            }
            widths.push_back(width + kGap);
        }
        // The wrapping columns are capped at the widest width that lets the table fit: short
        // names keep their line while long locations wrap.
        const int floor = m_body.width() / 8;
        // The table's width if no wrapping column may exceed cap. Columns narrower than the cap
        // keep their own width, and a cap below an eighth of the body counts as that eighth.
        const auto total = [&](int cap) {
            int sum = 0;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                sum += table.wraps[i] ? std::min(widths[i], std::max(cap, floor)) : widths[i];
            }
            return sum;
        };
        int low = floor;
        int high = *std::max_element(widths.begin(), widths.end());
        // With the widest column as the cap nothing is cut, so this asks whether the natural
        // widths fit.
        if (total(high) <= m_body.width()) {
            return widths;
        }
        // Binary search for the largest cap that fits. In a body of 2000 with 1000 taken by fixed
        // columns, wrapping columns of 300 and 1200 end at a cap of 700: the first stays at 300
        // and the second shrinks.
        while (low < high) {
            // Rounded up so that low = middle makes progress: with 4 and 5 left the middle is 5,
            // whereas 4 would repeat forever.
            const int middle = low + (high - low + 1) / 2;
            if (total(middle) <= m_body.width()) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (table.wraps[i]) {
                widths[i] = std::min(widths[i], low);
            }
        }
        return widths;
    }

    QPainter m_painter;
    // Owned by the caller and needed for as long as the painter is active.
    QPdfWriter& m_writer;
    int m_nPages = 1;
    int m_nPage = 0;
    QRect m_page;
    QRect m_body;
    // Top of the next item, counted from the top of the body; NewPage resets it to 0.
    int m_y = 0;
};

// The scene of one survey's page: it alone on the plan, current, its points numbered.
MapScene PageScene(ReportContents& contents, Survey& survey, ColourMode mode)
{
    // The scene only points at the survey, the plan and the access points, so contents must
    // outlive it unchanged. The selection stays null: no point is marked as selected in print.
    MapScene scene;
    scene.floorPlan = contents.floorPlan;
    scene.canvas = contents.canvas;
    scene.displayMode = static_cast<int>(mode);
    scene.scale = ScaleOf(contents, mode);
    scene.surveyList.push_back({&survey, true});
    scene.currentSurvey = &survey;
    scene.accessPoints = &contents.accessPoints;
    scene.showLocation = contents.showLocation;
    scene.showDateTime = contents.showDateTime;
    scene.pointNumbers = true;
    scene.asM412 = contents.asM412;
    scene.pixelsPerMetre = contents.pixelsPerMetre;
    return scene;
}

QImage PlanPicture(const MapScene& scene)
{
    QImage image;
    MapRenderer().RenderPlan(scene, image);
    // The longer side decides: 4800 x 3000 is reduced to 2400 x 1500.
    if (std::max(image.width(), image.height()) > kMaxPictureSide) {
        image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    return image;
}

QPageLayout::Orientation MapOrientation(QSize canvas)
{
    // A square canvas goes on a portrait page.
    return canvas.width() > canvas.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

QPageSize ReportPageSize(const QLocale& locale)
{
    return {locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                    : QPageSize::A4};
}

std::variant<QByteArray, ReportCancelled> WriteSurveyReport(ReportContents& contents,
                                                            const ReportProgress& progress)
{
    // One step for each map page and one for the finished file: two surveys with three measures
    // make 7.
    const int total = static_cast<int>(contents.surveys.size() * kMapPages.size()) + 1;
    int done = 0;
    // Without a callback the report always runs on; with one, a false answer asks to stop.
    const auto step = [&] { return !progress || progress(++done, total); };

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(kResolution);
    writer.setPageSize(contents.pageSize);
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(contents.title);
    writer.setCreator(QStringLiteral("Wavemap"));
    ReportPainter painter(writer);
    // Laid out first, so that every page can say how many there are.
    const std::vector<Line> cover = painter.LayOut(CoverBlocks(contents));
    const std::vector<Line> tables = painter.LayOut(TableBlocks(contents));
    // The title stands only on the first cover page, so its height counts as used there.
    const auto coverPages = painter.Paginate(cover, painter.TextHeight(contents.title, 18, true));
    const auto tablePages = painter.Paginate(tables, 0);
    // Must equal the number of NewPage calls below, or the footers show a wrong total.
    painter.SetPageCount(static_cast<int>(coverPages.size() + tablePages.size() +
                                          contents.surveys.size() * kMapPages.size()));
    painter.NewPage(QPageLayout::Portrait);
    painter.Text(contents.title, 18, true);
    for (std::size_t page = 0; page < coverPages.size(); ++page) {
        if (page > 0) {
            painter.NewPage(QPageLayout::Portrait);
        }
        for (std::size_t line = coverPages[page].first; line < coverPages[page].second; ++line) {
            painter.DrawLine(cover[line]);
        }
    }
    const QPageLayout::Orientation mapOrientation = MapOrientation(contents.canvas);
    for (Survey& survey : contents.surveys) {
        for (const MapPage& page : kMapPages) {
            painter.NewPage(mapOrientation);
            painter.Text(QStringLiteral("%1: %2").arg(FromCp1252(survey.m_strName), page.heading),
                         14, true);
            const MapScene scene = PageScene(contents, survey, page.mode);
            // Asked for after the title is drawn, because MapArea starts from the current
            // position. Besides the bar, four gaps, 200 pixels, are reserved for the legend text
            // below it.
            const QRect area =
                painter.MapArea(scene.canvas, ColourBarHeight(kMarkSize * 1.2) + kGap * 4);
            painter.Map(PlanPicture(scene), area, scene);
            painter.ColourBar(scene.scale);
            // A legend describes a single gauge range, so the page that combines both measures has
            // none.
            if (page.mode != ColourMode::Both) {
                painter.Text(LegendText(page.mode == ColourMode::Throughput ? contents.throughput
                                                                            : contents.stability),
                             kBodyPoints, false);
            }
            // Cancelling is possible after each map page; the unfinished bytes are dropped with
            // the local buffer.
            if (!step()) {
                return ReportCancelled{};
            }
        }
    }
    for (const auto& [first, end] : tablePages) {
        painter.NewPage(QPageLayout::Portrait);
        for (std::size_t line = first; line < end; ++line) {
            painter.DrawLine(tables[line]);
        }
    }
    // Has to come before the buffer is read. The last step only reports completion: its answer is
    // ignored, since the report is already finished.
    painter.Finish();
    step();
    return pdf.data();
}
