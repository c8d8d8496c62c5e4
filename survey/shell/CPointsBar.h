#pragma once

#include <QDockWidget>

class QAbstractItemModel;
class QItemSelectionModel;
class QTableView;

// The bar listing the current survey's points as a sortable table, for finding a point by name,
// checking its figures, and reviewing a survey without the map. It shows a table model and its
// selection, which belong to whoever owns the points.
class CPointsBar final : public QDockWidget {
    Q_OBJECT

public:
    explicit CPointsBar(QWidget* parent = nullptr);

    QTableView& Table() { return *m_table; }
    void SetModel(QAbstractItemModel& model, QItemSelectionModel& selection);

private:
    QTableView* m_table = nullptr;
};
