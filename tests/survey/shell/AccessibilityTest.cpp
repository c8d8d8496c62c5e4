// What a screen reader meets in the main window, read through Qt's accessibility interfaces as
// the platform bridge reads them.
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CommandIds.h"
#include "survey/mapview/PointListModel.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CPointsBar.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// Shows a real main window over an in-memory store, scripted prompts and a fake measurement. The
// frame is declared last because it is built from the other three: members are constructed in the
// order of declaration and destroyed in reverse, so the frame is gone before what it was given.
class AccessibilityTest : public testing::Test {
protected:
    AccessibilityTest() : frame(store, prompts, FakeMeasurementFactory(measurement), false)
    {
        frame.resize(1000, 700);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // Walks the window anew on each call. The list shows one moment, so take it again after a
    // change to the window.
    QList<AccessibleNode> Tree()
    {
        return WalkAccessibleTree(QAccessible::queryAccessibleInterface(&frame));
    }

    // Gives the first node with exactly this role and name, or null. The pointer leads into the
    // caller's list and is valid no longer than that list.
    static const AccessibleNode* Find(const QList<AccessibleNode>& nodes, const QString& role,
                                      const QString& name)
    {
        for (const AccessibleNode& node : nodes) {
            if (node.role == role && node.name == name) {
                return &node;
            }
        }
        return nullptr;
    }

    CMapView& View() { return *frame.MapView(); }
    Survey& Current() { return *View().Document().m_pCurrentSurvey; }

    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    FakeMeasurementLog measurement;
    CMainFrame frame;
};

TEST_F(AccessibilityTest, EveryControlIsNamedWithoutShortcutTextAndHasItsRole)
{
    // Opens the Points pane first, so that its table is part of the tree walked below.
    frame.Action(ID_VIEW_POINTS_BAR)->trigger();
    const QList<AccessibleNode> nodes = Tree();
    // Guards the loop below, which would pass without checking anything on an empty tree.
    ASSERT_GT(nodes.size(), 20);
    // "ComboBox" is left out on purpose: its name is the text chosen in it, so the loop asks for a
    // label instead.
    static const QStringList kNeedNames = {"EditableText", "SpinBox", "Slider", "ProgressBar",
                                           "Table",        "List",    "Button", "CheckBox",
                                           "RadioButton",  "Canvas"};
    for (const AccessibleNode& node : nodes) {
        SCOPED_TRACE((node.role + u' ' + node.name).toStdString());
        EXPECT_FALSE(node.name.contains(u'\t')) << "the shortcut is told apart, not in the name";
        if (kNeedNames.contains(node.role)) {
            EXPECT_FALSE(node.name.trimmed().isEmpty()) << "a control without a name";
        }
        if (node.role == "ComboBox") {
            EXPECT_FALSE(node.label.isEmpty()) << "a box is named by its text: it needs a label";
        }
    }
    const AccessibleNode* displayMode = Find(nodes, "ComboBox", "Throughput");
    ASSERT_NE(displayMode, nullptr) << "the display mode box";
    EXPECT_EQ(displayMode->label, "Overlay:");
    EXPECT_NE(Find(nodes, "Button", "Reset"), nullptr) << "a push button, not a check box";
    EXPECT_NE(Find(nodes, "Button", "Edit..."), nullptr) << "the survey bar's Edit";
    EXPECT_NE(Find(nodes, "Button", "New"), nullptr) << "the toolbar's names carry no keys";
    EXPECT_NE(Find(nodes, "Table", "Points of the current survey"), nullptr);
    int gauges = 0;
    // A gauge is recognised by the bracket in its value text; a progress bar without one is not
    // counted.
    for (const AccessibleNode& node : nodes) {
        gauges += node.role == "ProgressBar" && node.value.contains(u'[') ? 1 : 0;
    }
    EXPECT_EQ(gauges, 2) << "both gauges as levels with value, minimum and maximum";
}

TEST_F(AccessibilityTest, MenuItemsAreNamedByTheirTextAndTellTheirKeysApart)
{
    QMenu* file = frame.menuBar()->actions().at(0)->menu();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(file);
    ASSERT_NE(menu, nullptr);
    // Shows that the loop really met the item; otherwise a menu without "New" would pass the key
    // check unnoticed.
    bool sawNew = false;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        EXPECT_FALSE(item->text(QAccessible::Name).contains(u'\t'))
            << item->text(QAccessible::Name).toStdString();
        if (item->text(QAccessible::Name) == "New") {
            sawNew = true;
            // The key is found under Accelerator, which is why the name can do without it.
            EXPECT_EQ(item->text(QAccessible::Accelerator), "Ctrl+N");
        }
    }
    EXPECT_TRUE(sawNew);
}

// A blind user reviews a survey in the Points table; choosing a row there selects the point on
// the map, and a point selected on the map is the table's selected row.
TEST_F(AccessibilityTest, ThePointsTableListsTheSurveyAndFollowsTheMapBothWays)
{
    frame.Action(ID_VIEW_POINTS_BAR)->trigger();
    ASSERT_TRUE(frame.PointsBar().isVisible());
    // The test holds on to both points by address: hall is still compared after lab has been
    // added, so AddSample must not move points that are already in the survey.
    MapPoint& hall = Current().AddSample(MakeSamplePoint("Hall", "Ground", 0, 120, -7, 10, 20));
    // This point has kNoCoverageStability, and its throughput cell has to read "no coverage" and
    // not a number.
    MapPoint& lab =
        Current().AddSample(MakeSamplePoint("Lab", "First", 0, 0, kNoCoverageStability, 30, 40));
    // Drawing the map comes before the row count is read, so the table has had its chance to take
    // in the two new points.
    View().RenderMap();

    QTableView& table = frame.PointsBar().Table();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&table);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTableInterface* cells = accessible->tableInterface();
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->columnCount(), PointListModel::ColumnCount);
    EXPECT_EQ(cells->columnDescription(PointListModel::Throughput), "Throughput");
    // Rows follow the sort order and not the order of adding, so a point's row is asked for each
    // time and never assumed.
    const int labRow = View().PointList().RowOf(&lab);
    EXPECT_EQ(cells->cellAt(labRow, PointListModel::Name)->text(QAccessible::Name), "Lab");
    EXPECT_EQ(cells->cellAt(labRow, PointListModel::Throughput)->text(QAccessible::Name),
              "no coverage");
    EXPECT_EQ(cells->cellAt(labRow, PointListModel::Position)->text(QAccessible::Name), "30 x 40");

    table.sortByColumn(PointListModel::Throughput, Qt::DescendingOrder);
    EXPECT_EQ(View().PointList().PointAt(0), &hall) << "sorted by throughput, highest first";

    // From table to map: sorting may have moved the rows, so the row of lab is looked up again.
    table.selectRow(View().PointList().RowOf(&lab));
    EXPECT_EQ(View().Document().m_pSelection, &lab) << "the table's row selects on the map";
    // From map to table: the pointer is set directly, as a plain assignment, and RenderMap is the
    // call after which the table must have caught up.
    View().Document().m_pSelection = &hall;
    View().RenderMap();
    EXPECT_EQ(table.currentIndex().row(), View().PointList().RowOf(&hall))
        << "the map's selection is the table's row";
    // Qt keeps the current cell and the selected rows apart, so both have to follow the map.
    EXPECT_TRUE(table.selectionModel()->isRowSelected(View().PointList().RowOf(&hall)));
}

} // namespace
