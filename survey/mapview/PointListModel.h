#pragma once

#include <utility>
#include <vector>

#include <QAbstractTableModel>

#include "survey/document/MapPoint.h"

class Survey;

// The sample points of the current survey as a table: name, location, time, throughput,
// stability and position, "no coverage" where a point has none. Sorting orders the rows only;
// the survey keeps its own order.
class PointListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Location, Time, Throughput, Stability, Position, ColumnCount };

    explicit PointListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Shows this survey's points; the rows are made again only when they differ from those shown.
    void Refresh(Survey* survey);
    MapPoint* PointAt(int row) const;
    int RowOf(const MapPoint* point) const;

private:
    void Order();
    bool ShowsSameAs(const Survey* survey) const;

    Survey* m_pSurvey = nullptr;
    std::vector<MapPoint*> m_rows;
    // The survey's points, where and what they were when the rows were made, to tell whether a
    // refresh changes them.
    std::vector<std::pair<const MapPoint*, MapPoint>> m_shown;
    int m_nSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
