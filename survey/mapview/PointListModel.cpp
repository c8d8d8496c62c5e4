/*
 * Presents the points of one survey as a table with sortable columns. Refresh compares the survey
 * with the copies in m_shown and, only when something differs, rebuilds the rows and applies the
 * last chosen order. The rows are pointers into the survey's own points, so after points are
 * added, removed or destroyed Refresh has to run before a view reads the model again. Cell texts
 * are made on demand from the live points, while sorting uses separate keys.
 */
#include "survey/mapview/PointListModel.h"

#include <algorithm>
#include <tuple>

#include "survey/document/Survey.h"
#include "survey/mapview/SampleText.h"
#include "survey/render/SurveyText.h"

namespace {

// Indexed by column number, so the order must match that of the model's column enumeration.
constexpr const char* kHeaders[] = {"Name",       "Location",  "Time",
                                    "Throughput", "Stability", "Position"};

QString CellText(const MapPoint& point, int column)
{
    const SampleTexts texts = SampleDialogTexts(point);
    // A point without coverage shows words in both figure columns instead of its stored numbers.
    const bool none = IsNoCoverage(point);
    switch (column) {
    case PointListModel::Name:
        return FromCp1252(texts.name);
    case PointListModel::Location:
        return FromCp1252(texts.location);
    case PointListModel::Time:
        return QString::fromStdString(texts.logged);
    case PointListModel::Throughput:
        return none ? QStringLiteral("no coverage") : QString::fromStdString(texts.throughput);
    case PointListModel::Stability:
        return none ? QStringLiteral("no coverage") : QString::fromStdString(texts.stability);
    case PointListModel::Position:
        return QString::fromStdString(texts.position);
    default:
        return {};
    }
}

// Figures sort by value, texts by their letters, a point without coverage below every figure.
QVariant SortKey(const MapPoint& point, int column)
{
    switch (column) {
    case PointListModel::Time:
        // Sorts by the logged time itself and not by its displayed text, whose letters need not
        // follow the order of time.
        return point.m_tLogged;
    case PointListModel::Throughput:
        return IsNoCoverage(point) ? -1 : point.m_nThroughput;
    case PointListModel::Stability:
        return point.m_nStability;
    case PointListModel::Position:
        // Puts y in the upper half of one number, so points sort from top to bottom and then by x.
        // For example, (900, 1) gives 4294968196 and (500, 2) gives 8589935092, so the first comes
        // first despite its larger x. Multiplying also works for a negative y.
        return static_cast<qlonglong>(point.m_y) * (qlonglong{1} << 32) + point.m_x;
    default:
        // Lower case makes the order of names and locations ignore capitals.
        return CellText(point, column).toLower();
    }
}

} // namespace

PointListModel::PointListModel(QObject* parent) : QAbstractTableModel(parent) {}

int PointListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PointListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PointListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which PointAt gives null.
    const MapPoint* point = PointAt(index.row());
    if (point == nullptr || role != Qt::DisplayRole) {
        return {};
    }
    return CellText(*point, index.column());
}

QVariant PointListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromLatin1(kHeaders[section]);
}

void PointListModel::sort(int column, Qt::SortOrder order)
{
    m_nSortColumn = column;
    m_sortOrder = order;
    // Has to come before the persistent indexes are read, because views may create some in answer
    // to this signal.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Remembers the points themselves, since row numbers mean something else once the rows are
    // reordered.
    std::vector<const MapPoint*> pointsBefore;
    for (const QModelIndex& index : before) {
        pointsBefore.push_back(PointAt(index.row()));
    }
    Order();
    QModelIndexList after;
    for (std::size_t i = 0; i < pointsBefore.size(); ++i) {
        // Points each index at its point's new row: if the point in row 4 moves to row 0, index
        // (4, 2) becomes (0, 2). Without this a selection would stay on the row and jump to
        // another point.
        after << index(RowOf(pointsBefore[i]), before[static_cast<qsizetype>(i)].column());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void PointListModel::Order()
{
    // A column out of range, such as the -1 a header uses for no sorting, leaves the rows in their
    // present order.
    if (m_nSortColumn < 0 || m_nSortColumn >= ColumnCount) {
        return;
    }
    const int column = m_nSortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Equal keys keep their earlier order in both directions, because descending compares with
    // Greater and does not reverse an ascending result. Both comparisons are strict, as the
    // algorithm requires. The keys are made anew for each comparison, so a sort costs more than
    // its row count suggests.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, ascending](MapPoint* a, MapPoint* b) {
        const QVariant keyA = SortKey(*a, column);
        const QVariant keyB = SortKey(*b, column);
        const auto order = QVariant::compare(keyA, keyB);
        return ascending ? order == QPartialOrdering::Less : order == QPartialOrdering::Greater;
    });
}

bool PointListModel::ShowsSameAs(const Survey* survey) const
{
    if (survey != m_pSurvey) {
        return false;
    }
    if (survey == nullptr) {
        return true;
    }
    // The same records at other addresses (a file opened again) are other points.
    if (survey->m_points.size() != m_shown.size()) {
        return false;
    }
    auto shown = m_shown.begin();
    for (const MapPoint& point : survey->m_points) {
        // The address shows that it is the same point, the stored copy that its record has not
        // been edited in place since the last Refresh.
        if (&point != shown->first || !point.SameRecord(shown->second)) {
            return false;
        }
        ++shown;
    }
    return true;
}

void PointListModel::Refresh(Survey* survey)
{
    // A reset makes views drop their selection, so an unchanged survey must not cause one.
    if (ShowsSameAs(survey)) {
        return;
    }
    beginResetModel();
    m_pSurvey = survey;
    m_rows.clear();
    m_shown.clear();
    if (survey != nullptr) {
        for (MapPoint& point : survey->m_points) {
            m_rows.push_back(&point);
            // Keeps a copy beside the address, as a later edit through the pointer would otherwise
            // leave nothing to compare with.
            m_shown.emplace_back(&point, point);
        }
    }
    // Sorting inside the reset means views first see the rows in their final order, with no layout
    // signals needed.
    Order();
    endResetModel();
}

MapPoint* PointListModel::PointAt(int row) const
{
    return row < 0 || static_cast<std::size_t>(row) >= m_rows.size()
               ? nullptr
               : m_rows[static_cast<std::size_t>(row)];
}

// Searches the rows one by one and gives -1 for a point that is not listed.
int PointListModel::RowOf(const MapPoint* point) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), point);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}
