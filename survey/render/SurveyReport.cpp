#include "survey/render/SurveyReport.h"

#include <algorithm>
#include <array>

#include <QBuffer>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include "survey/document/PlanScale.h"
#include "survey/document/StabilityText.h"
#include "survey/linkfacts/LinkFacts.h"
#include "survey/render/MapMarks.h"
#include "survey/render/MapRenderer.h"
#include "survey/render/SurveyText.h"

namespace {

constexpr int kResolution = 300;
// A map image sharper than the printer needs only makes the file larger.
constexpr int kMaxPictureSide = 2400;
constexpr int kMargin = 150; // half an inch at 300 dpi
// Shares of the page width, in per cent, for name, location, time, throughput and stability.
constexpr std::array kColumnShares = {22, 22, 26, 15, 15};

struct MapPage {
    int displayMode;
    QString heading;
    const GaugeRange* range;
};

// One line of a table page: a heading, the column titles, or the cells of a record.
struct Row {
    // A fact is a label and a text that takes the rest of the line.
    enum Kind { Heading, Titles, Record, Fact } kind;
    QStringList cells;
};

QString KbPerSecond(std::int32_t value)
{
    return QStringLiteral("%1 KB/s").arg(value);
}

QString LegendText(const GaugeRange& range)
{
    return QStringLiteral("Gauge range %1 to %2. Red at or below %3, green at or above %4.")
        .arg(KbPerSecond(range.RangeMin), KbPerSecond(range.RangeMax),
             KbPerSecond(range.ThresholdMin), KbPerSecond(range.ThresholdMax));
}

QString ScaleText(double pixelsPerMetre)
{
    return QStringLiteral("%1 px per metre (1 px = %2)")
        .arg(QString::number(pixelsPerMetre, 'g', 4),
             QString::fromStdString(MetresText(1.0 / pixelsPerMetre)));
}

// The site facts and the scale, each only when the survey has it.
void SiteRows(const ReportContents& contents, std::vector<Row>& rows)
{
    std::vector<Row> found;
    for (const auto& [label, text] : SiteFactList(contents.site)) {
        if (!text->empty()) {
            // A table row is one line: the notes' line breaks become spaces.
            found.push_back(
                {Row::Fact, {QString::fromLatin1(label), FromCp1252(*text).simplified()}});
        }
    }
    if (contents.pixelsPerMetre) {
        found.push_back(
            {Row::Fact, {QStringLiteral("Scale"), ScaleText(*contents.pixelsPerMetre)}});
    }
    if (!found.empty()) {
        rows.push_back({Row::Heading, {QStringLiteral("Site")}});
        rows.insert(rows.end(), found.begin(), found.end());
    }
}

std::vector<Row> TableRows(const ReportContents& contents)
{
    std::vector<Row> rows;
    SiteRows(contents, rows);
    for (const Survey& survey : contents.surveys) {
        rows.push_back(
            {Row::Heading,
             {QStringLiteral("Survey: %1 (%2 sample points)")
                  .arg(FromCp1252(survey.m_strName), QString::number(survey.m_points.size()))}});
        rows.push_back({Row::Titles, {"Name", "Location", "Time", "Throughput", "Stability"}});
        for (const MapPoint& point : survey.m_points) {
            rows.push_back({Row::Record,
                            {FromCp1252(point.m_strName), FromCp1252(point.m_strLocation),
                             LoggedText(point.m_tLogged), KbPerSecond(point.m_nThroughput),
                             QString::fromStdString(StabilityText(point.m_nStability))}});
            if (point.m_link) {
                rows.push_back(
                    {Row::Fact,
                     {QStringLiteral("Link"), QString::fromStdString(LinkShortText(
                                                  {LinkStatus::Wireless, {}, *point.m_link}))}});
            }
        }
    }
    rows.push_back(
        {Row::Heading, {QStringLiteral("Access points (%1)").arg(contents.accessPoints.size())}});
    rows.push_back({Row::Titles, {"Name", "Address"}});
    for (const MapPoint& point : contents.accessPoints) {
        rows.push_back({Row::Record,
                        {FromCp1252(point.m_strName), QString::fromStdString(AddressText(point))}});
    }
    return rows;
}

int LineHeight(int points)
{
    return points * kResolution / 72 * 3 / 2;
}

int RowHeight(const Row& row)
{
    return row.kind == Row::Heading ? LineHeight(9) / 2 + LineHeight(12) : LineHeight(9);
}

// The rows each table page takes, [first, end), filled as far as the body's height allows.
std::vector<std::pair<std::size_t, std::size_t>> Paginate(const std::vector<Row>& rows,
                                                          int bodyHeight)
{
    std::vector<std::pair<std::size_t, std::size_t>> pages;
    std::size_t first = 0;
    int used = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int height = RowHeight(rows[row]);
        if (used + height > bodyHeight && row > first) {
            pages.emplace_back(first, row);
            first = row;
            used = 0;
        }
        used += height;
    }
    pages.emplace_back(first, rows.size());
    return pages;
}

class ReportPainter final {
public:
    explicit ReportPainter(QPdfWriter& writer) : m_painter(&writer), m_writer(writer)
    {
        m_page = QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(kResolution).size());
        m_body = m_page.adjusted(0, 0, 0, -LineHeight(9) * 2);
    }

    void SetPageCount(int pages) { m_nPages = pages; }

    void NewPage()
    {
        if (m_nPage > 0) {
            m_writer.newPage();
        }
        ++m_nPage;
        SetFont(9, false);
        m_painter.drawText(m_page, Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("Page %1 of %2")
                               .arg(QString::number(m_nPage), QString::number(m_nPages)));
        m_y = 0;
    }

    void Text(const QString& text, int points, bool bold)
    {
        SetFont(points, bold);
        const int height = LineHeight(points);
        m_painter.drawText(QRect(0, m_y, m_page.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                           Elided(text, m_page.width()));
        m_y += height;
    }

    void Picture(const QImage& image, int reserveBelow)
    {
        const QSize room(m_body.width(), m_body.bottom() - m_y - reserveBelow);
        const QSize size = image.size().scaled(room, Qt::KeepAspectRatio);
        m_painter.drawImage(QRect(QPoint(0, m_y + kMargin / 3), size), image);
        m_y += size.height() + kMargin / 3 * 2;
    }

    void Legend(const GaugeRange& range)
    {
        const QRect bar(0, m_y, m_body.width(), LineHeight(9));
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        gradient.setColorAt(0, QColor(255, 0, 0));
        gradient.setColorAt(0.5, QColor(255, 255, 0));
        gradient.setColorAt(1, QColor(0, 255, 0));
        m_painter.fillRect(bar, gradient);
        m_y += bar.height();
        SetFont(9, false);
        const QRect labels(0, m_y, m_body.width(), LineHeight(9));
        m_painter.drawText(labels, Qt::AlignLeft, KbPerSecond(range.ThresholdMin));
        m_painter.drawText(labels, Qt::AlignRight, KbPerSecond(range.ThresholdMax));
        m_y += labels.height();
        Text(LegendText(range), 10, false);
    }

    void TableRow(const Row& row)
    {
        const bool bold = row.kind == Row::Heading || row.kind == Row::Titles;
        const int points = row.kind == Row::Heading ? 12 : 9;
        if (row.kind == Row::Heading) {
            m_y += LineHeight(9) / 2;
            Text(row.cells.value(0), points, bold);
            return;
        }
        SetFont(points, bold);
        int left = 0;
        const auto columns = std::min<std::size_t>(row.cells.size(), kColumnShares.size());
        for (std::size_t column = 0; column < columns; ++column) {
            const bool rest = row.kind == Row::Fact && column + 1 == columns;
            const int width =
                rest ? m_body.width() - left : m_body.width() * kColumnShares[column] / 100;
            const QRect cell(left, m_y, width - kMargin / 6, LineHeight(points));
            m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                               Elided(row.cells[static_cast<qsizetype>(column)], cell.width()));
            left += width;
        }
        m_y += LineHeight(points);
    }

    int BodyHeight() const { return m_body.height(); }
    // The PDF is complete only once painting ends.
    void Finish() { m_painter.end(); }

private:
    void SetFont(int points, bool bold)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }
    QString Elided(const QString& text, int width) const
    {
        return m_painter.fontMetrics().elidedText(text, Qt::ElideRight, width);
    }

    QPainter m_painter;
    QPdfWriter& m_writer;
    int m_nPages = 1;
    int m_nPage = 0;
    QRect m_page;
    QRect m_body;
    int m_y = 0;
};

QImage RenderMapPicture(ReportContents& contents, int displayMode)
{
    MapScene scene;
    scene.floorPlan = contents.floorPlan;
    scene.canvas = contents.canvas;
    scene.displayMode = displayMode;
    scene.scale = MakeColourScale(static_cast<ColourMode>(displayMode), contents.throughput,
                                  contents.stability);
    for (Survey& survey : contents.surveys) {
        scene.surveyList.push_back({&survey, survey.m_bShown});
    }
    if (contents.currentSurvey >= 0 &&
        static_cast<std::size_t>(contents.currentSurvey) < contents.surveys.size()) {
        scene.currentSurvey = &contents.surveys[static_cast<std::size_t>(contents.currentSurvey)];
    }
    scene.accessPoints = &contents.accessPoints;
    scene.showLocation = contents.showLocation;
    scene.showDateTime = contents.showDateTime;
    scene.asM412 = contents.asM412;
    scene.pixelsPerMetre = contents.pixelsPerMetre;
    QImage image;
    MapRenderer().RenderMap(scene, image);
    if (std::max(image.width(), image.height()) > kMaxPictureSide) {
        image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    return image;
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
    const MapPage maps[] = {{1, QStringLiteral("Throughput"), &contents.throughput},
                            {2, QStringLiteral("Stability"), &contents.stability}};
    const std::vector<Row> rows = TableRows(contents);
    const int total = static_cast<int>(std::size(maps)) + 1;
    int done = 0;
    const auto step = [&] { return !progress || progress(++done, total); };

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(kResolution);
    writer.setPageSize(contents.pageSize);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(contents.title);
    writer.setCreator(QStringLiteral("Wavemap"));
    ReportPainter painter(writer);
    // The table pages are laid out first, so every page can say how many there are.
    const auto tablePages = Paginate(rows, painter.BodyHeight());
    painter.SetPageCount(static_cast<int>(std::size(maps) + tablePages.size()));
    for (const MapPage& map : maps) {
        painter.NewPage();
        painter.Text(contents.title, 18, true);
        painter.Text(QStringLiteral("Created %1")
                         .arg(QLocale::system().toString(contents.created, QLocale::LongFormat)),
                     10, false);
        painter.Text(map.heading, 14, true);
        painter.Picture(RenderMapPicture(contents, map.displayMode), LineHeight(9) * 6);
        painter.Legend(*map.range);
        if (!step()) {
            return ReportCancelled{};
        }
    }
    for (const auto& [first, end] : tablePages) {
        painter.NewPage();
        for (std::size_t row = first; row < end; ++row) {
            painter.TableRow(rows[row]);
        }
    }
    painter.Finish();
    step();
    return pdf.data();
}
