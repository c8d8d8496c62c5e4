/*
 * Drives the map view's access point commands and checks the document, the redrawing and the
 * launched programs. A test scripts the dialog in advance, selects a point by setting the
 * document's selection pointer, triggers an action and then reads what the dialog had shown and
 * what became of the point. Dialogs and launches go to the collaborators the fixture inherits, so
 * the script must be in place before the action is triggered.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include "ViewCollaborators.h"
#include "survey/accesspoint/CAccessPointDlg.h"
#include "survey/accesspoint/CIpAddressCtrl.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CommandIds.h"

namespace {

// What the dialog showed before anything was typed. An empty name and address 0 are also the
// initial values, so a position that is not empty is what proves the dialog ran.
struct DialogSeen {
    QString name;
    quint32 address = 0;
    QString position;
};

class MapAccessPointsTest : public ::testing::Test, protected ViewCollaborators {
protected:
    MapAccessPointsTest()
    {
        // Set before the view is made, so that the view starts in the mode in which its default
        // action adds a point.
        settings.EditMode = static_cast<int>(EditMode::AddAccessPoint);
        view = MakeView();
        // The position is read from the member at each call, so a test can move the mouse after
        // the view is made.
        view->SetCursorPositionSource([this] { return mouse; });
    }

    SurveyDocument& Document() { return view->Document(); }

    // Answers "AP Details": records what it showed, then types the given name and address
    // and presses OK, or cancels when `ok` is false.
    void Answer(bool ok, const QString& name = {}, quint32 address = 0)
    {
        // The answer is captured by value because the dialog opens after this method has returned.
        // It stays installed for later dialogs until a test replaces it.
        prompts.onDialog = [this, ok, name, address](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "AP Details");
            auto* control = dialog.findChild<CIpAddressCtrl*>("1029");
            // Read before the typing below, which would overwrite the values the view had put in.
            seen = DialogSeen{dialog.findChild<QLineEdit*>("1025")->text(), control->Address(),
                              dialog.findChild<QLabel*>("1026")->text()};
            if (!ok) {
                return false;
            }
            dialog.findChild<QLineEdit*>("1025")->setText(name);
            control->SetAddress(address);
            dialog.accept();
            return true;
        };
    }

    // Returns the point stored in the document, not a copy, so a test can select it and see an
    // edit through the same reference.
    MapPoint& AddAccessPoint(const char* name, ApAddress address, int x, int y)
    {
        return Document().AddAccessPoint(
            MakeAccessPoint(name, {address[0], address[1], address[2], address[3]}, x, y));
    }

    QPoint mouse{40, 30};
    DialogSeen seen;
    // Declared last and so destroyed first, while the mouse position and the inherited
    // collaborators it uses still exist.
    std::unique_ptr<CMapView> view;
};

} // namespace

TEST_F(MapAccessPointsTest, AddPlacesANewAccessPointAtTheMouse)
{
    AddAccessPoint("old", {1, 1, 1, 1}, 500, 500);
    // The address holds its first part in the highest byte: 0x0A010203 is 0A, 01, 02, 03, which is
    // 10.1.2.3.
    Answer(true, QString::fromUtf8("Caf\u00e9"), 0x0A010203);
    QSignalSpy modified(view.get(), &CMapView::ModifiedChanged);
    // The key changes when the image is drawn anew, so comparing it before and after shows a
    // redraw without looking at pixels.
    const qint64 rendered = view->BackBuffer().cacheKey();
    view->DefaultAction();
    EXPECT_NE(view->BackBuffer().cacheKey(), rendered) << "the map is redrawn";

    EXPECT_EQ(seen.name, "");
    EXPECT_EQ(seen.address, 0u);
    EXPECT_EQ(seen.position, "40 x 30");
    ASSERT_EQ(Document().m_accessPoints.size(), 2u);
    // The new point goes ahead of "old", which was there first.
    const MapPoint& added = Document().m_accessPoints.front();
    EXPECT_EQ(added.m_nKind, PK_ACCESS_POINT);
    // The document keeps one byte for the accented letter, E9, where UTF-8 would have two.
    EXPECT_EQ(added.m_strName, "Caf\xe9");
    EXPECT_EQ(added.m_strLocation, "");
    EXPECT_EQ(added.m_cbAddress, 4);
    EXPECT_EQ(AddressText(added), "10.1.2.3");
    EXPECT_EQ(QPoint(added.m_x, added.m_y), QPoint(40, 30));
    EXPECT_EQ(Document().m_pSelection, nullptr) << "an added point is let go";
    EXPECT_TRUE(Document().m_bModified);
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(MapAccessPointsTest, CancelChangesNothing)
{
    Answer(false);
    view->Action(ID_EDIT_ACCESS_POINT)->trigger();
    // Added after the first cancelled dialog, so the count of 1 at the end also shows that the
    // cancelled add left nothing behind.
    MapPoint& point = AddAccessPoint("AP", {10, 0, 0, 1}, 100, 100);
    // A copy, because the reference would follow any change and compare equal to itself.
    const MapPoint before = point;
    Document().m_pSelection = &point;
    const qint64 rendered = view->BackBuffer().cacheKey();
    view->Action(ID_ACCESS_POINT_SETTINGS)->trigger();

    EXPECT_EQ(view->BackBuffer().cacheKey(), rendered) << "the map is not redrawn";
    EXPECT_EQ(prompts.dialogsRun, 2);
    EXPECT_EQ(Document().m_accessPoints.size(), 1u);
    EXPECT_TRUE(point.SameRecord(before));
    EXPECT_FALSE(Document().m_bModified);
}

TEST_F(MapAccessPointsTest, EditingTakesTheNameAndTheAddress)
{
    MapPoint& point = AddAccessPoint("Hall", {10, 0, 0, 1}, 70, 80);
    Document().m_pSelection = &point;
    Answer(true, "Lobby", 0xC0A80005);
    // The mode is still the adding one, but with an access point selected the default action edits
    // that point: the count stays 1, and the position shown is the point's 70 x 80, not the
    // mouse's 40 x 30.
    view->DefaultAction();
    EXPECT_EQ(seen.name, "Hall");
    EXPECT_EQ(seen.address, 0x0A000001u);
    EXPECT_EQ(seen.position, "70 x 80");
    EXPECT_EQ(point.m_strName, "Lobby");
    // 0xC0A80005 splits into C0, A8, 00 and 05, which is 192.168.0.5.
    EXPECT_EQ(AddressText(point), "192.168.0.5");
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(70, 80));
    EXPECT_EQ(Document().m_accessPoints.size(), 1u);
    EXPECT_TRUE(Document().m_bModified);
}

// An address of another length (read from a file) shows as 0.0.0.0 and keeps its bytes.
TEST_F(MapAccessPointsTest, AnAddressThatIsNotFourBytesIsKept)
{
    MapPoint wide = MakeAccessPoint("Wide", {1, 2, 3, 4}, 10, 10);
    // Set by hand after the point is made from four bytes, to give it the length of six.
    wide.m_cbAddress = 6;
    wide.m_abAddress = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0};
    MapPoint& point = Document().AddAccessPoint(wide);
    Document().m_pSelection = &point;
    Answer(true, "Renamed", 0x0A0B0C0D);
    view->Action(ID_ACCESS_POINT_SETTINGS)->trigger();
    EXPECT_EQ(seen.address, 0u);
    EXPECT_EQ(point.m_strName, "Renamed");
    EXPECT_EQ(point.m_cbAddress, 6);
    EXPECT_EQ(point.m_abAddress, wide.m_abAddress);
}

TEST_F(MapAccessPointsTest, EditSettingsOpensTheSelectedPointsOwnDialog)
{
    QStringList titles;
    // Cancels each dialog and notes its title, so the list tells which dialogs opened and in what
    // order.
    prompts.onDialog = [&titles](QDialog& dialog) {
        titles << dialog.windowTitle();
        return false;
    };
    view->Action(ID_ACCESS_POINT_SETTINGS)->trigger();
    EXPECT_TRUE(titles.isEmpty()) << "nothing selected";
    MapPoint& sample =
        Document().m_pCurrentSurvey->AddSample(MakeSamplePoint("S", "", 0, 1, 0, 5, 5));
    Document().m_pSelection = &sample;
    view->Action(ID_ACCESS_POINT_SETTINGS)->trigger();
    // Opens nothing for a sample point, which is why the list below holds a single title.
    view->Action(ID_EDIT_ACCESS_POINT)->trigger();
    EXPECT_EQ(titles, QStringList{"Sample Details"}) << "2015 never edits a sample point";
}

TEST_F(MapAccessPointsTest, LaunchesTakeTheSelectedAccessPointsAddress)
{
    MapPoint& point = AddAccessPoint("AP", {10, 1, 2, 3}, 100, 100);
    MapPoint& sample =
        Document().m_pCurrentSurvey->AddSample(MakeSamplePoint("S", "", 0, 1, 0, 5, 5));
    Document().m_pSelection = &sample;
    view->Action(ID_ACCESS_POINT_WEB)->trigger();
    view->Action(ID_ACCESS_POINT_TELNET)->trigger();
    EXPECT_TRUE(launcher.urls.empty() && launcher.started.empty()) << "a sample point: nothing";

    Document().m_pSelection = &point;
    view->Action(ID_ACCESS_POINT_WEB)->trigger();
    view->Action(ID_ACCESS_POINT_TELNET)->trigger();
    // The whole lists are compared, so this also shows that Telnet opened no URL while its program
    // could be started.
    EXPECT_EQ(launcher.urls, std::vector<QString>{"http://10.1.2.3"});
    const std::vector<QStringList> telnet = {{"x-terminal-emulator", "-e", "telnet", "10.1.2.3"}};
    EXPECT_EQ(launcher.started, telnet);

    // Save Mode's default action on an access point is Web Connect.
    view->SetEditMode(EditMode::SaveMode);
    view->DefaultAction();
    EXPECT_EQ(launcher.urls.size(), 2u);
}

TEST_F(MapAccessPointsTest, AFailedLaunchFallsBackThenSaysWhy)
{
    MapPoint& point = AddAccessPoint("AP", {10, 1, 2, 3}, 100, 100);
    Document().m_pSelection = &point;
    // Telnet first starts a terminal program; when that fails it turns to a telnet URL, and the
    // failure is reported if that cannot be opened either.
    launcher.programsStart = false;
    QSignalSpy failed(view.get(), &CMapView::LaunchFailed);
    view->Action(ID_ACCESS_POINT_TELNET)->trigger();
    EXPECT_EQ(launcher.urls, std::vector<QString>{"telnet://10.1.2.3"});
    EXPECT_EQ(failed.count(), 0) << "the telnet URL's handler took it";

    // From here neither way works. Web Connect has just the URL to try, so each of the two
    // triggers gives one signal, Telnet's first.
    launcher.urlsOpen = false;
    view->Action(ID_ACCESS_POINT_TELNET)->trigger();
    view->Action(ID_ACCESS_POINT_WEB)->trigger();
    ASSERT_EQ(failed.count(), 2);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains("10.1.2.3"));
    EXPECT_TRUE(failed.at(1).at(0).toString().contains("http://10.1.2.3"));
}
