/*
 * A dock holding a read-only, sortable table that selects one whole row at a time; its rows and
 * its selection both come from the caller through SetModel.
 */
#include "survey/shell/CPointsBar.h"

#include <QHeaderView>
#include <QTableView>

CPointsBar::CPointsBar(QWidget* parent) : QDockWidget(tr("Points"), parent)
{
    // QMainWindow's saveState and restoreState match docks by object name.
    setObjectName(QStringLiteral("PointsBar"));
    m_table = new QTableView(this);
    m_table->setAccessibleName(tr("Points of the current survey"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    setWidget(m_table);
}

void CPointsBar::SetModel(QAbstractItemModel& model, QItemSelectionModel& selection)
{
    m_table->setModel(&model);
    // Must follow setModel, which installs a fresh selection model; Qt rejects a selection built
    // on a different model.
    m_table->setSelectionModel(&selection);
    // No order until the user picks a column: the survey's own order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}
