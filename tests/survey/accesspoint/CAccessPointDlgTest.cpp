#include <memory>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "FakeTelnetService.h"
#include "survey/accesspoint/CAccessPointDlg.h"
#include "survey/accesspoint/CIpAddressCtrl.h"

namespace {

const QHostAddress kManager(QStringLiteral("127.0.0.1"));
const QHostAddress kLobby(QStringLiteral("127.0.0.2"));
const QHostAddress kLocked(QStringLiteral("127.0.0.3"));

// Each test runs in a network namespace of its own, so the telnet port is free on every
// loopback address.
class AccessPointDlgTest : public ::testing::Test {
protected:
    void StartNetwork(const std::string& managerPassword)
    {
        manager = std::make_unique<FakeTelnetService>(
            kManager, 23, managerPassword,
            std::map<std::string, std::string>{{"arp",
                                                "? (127.0.0.2) at 00:11:22:33:44:55 127.0.0.2\r\n"
                                                "gateway 127.0.0.3\r\n"
                                                "not an address 127.0.0.300\r\n"}});
        lobby = std::make_unique<FakeTelnetService>(
            kLobby, 23, "brantol",
            std::map<std::string, std::string>{{"config", "Model: X\r\nAP_name: Lobby\r\n"}});
        // Its password differs from the one the dialog is given, so it refuses, and "Hidden" must
        // never reach the list.
        locked = std::make_unique<FakeTelnetService>(
            kLocked, 23, "not the default",
            std::map<std::string, std::string>{{"config", "AP_name: Hidden\r\n"}});
        // A fatal assertion needs a function returning void, and it leaves only this function, not
        // the test that called it.
        ASSERT_TRUE(manager->Listening() && lobby->Listening() && locked->Listening());
    }

    std::unique_ptr<CAccessPointDlg> Open(CAccessPointDlg::DialogRunner runPassword = {})
    {
        // Without a runner of its own, a test gets one that counts the question and cancels it, so
        // no modal dialog can block the run.
        if (!runPassword) {
            runPassword = [this](QDialog&) {
                ++passwordDialogs;
                return false;
            };
        }
        auto dialog = std::make_unique<CAccessPointDlg>(ApDiscoverySettings{"127.0.0.1", "brantol"},
                                                        std::move(runPassword));
        dialog->show();
        return dialog;
    }

    // Children are found by object name, so these names have to match those the dialog sets.
    QListWidget& List(CAccessPointDlg& dialog) { return *dialog.findChild<QListWidget*>("1030"); }
    QString Search(CAccessPointDlg& dialog) { return dialog.findChild<QLabel*>("search")->text(); }

    // A set, because the order of the rows depends on which access point is done first. Equal rows
    // would merge, so the tests check the row count separately.
    std::set<std::pair<QString, quint32>> Entries(CAccessPointDlg& dialog)
    {
        std::set<std::pair<QString, quint32>> entries;
        for (int row = 0; row < List(dialog).count(); ++row) {
            const QListWidgetItem* item = List(dialog).item(row);
            entries.emplace(item->text(), item->data(Qt::UserRole).toUInt());
        }
        return entries;
    }

    // Held by the fixture while the dialog is local to the test, so the dialog goes first and the
    // services outlive its connections.
    std::unique_ptr<FakeTelnetService> manager;
    std::unique_ptr<FakeTelnetService> lobby;
    std::unique_ptr<FakeTelnetService> locked;
    int passwordDialogs = 0;
};

} // namespace

TEST_F(AccessPointDlgTest, ListsOneByNameAndTheRefusingOneByAddress)
{
    StartNetwork("brantol");
    const std::unique_ptr<CAccessPointDlg> dialog = Open();
    // The fakes space their pieces 300 ms apart, so the manager's dialogue takes about 1.2 s
    // (banner, prompt, OK, reply), and the access points follow only after it. Hence the generous
    // 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List(*dialog).count() == 2; }, 10000));
    const std::set<std::pair<QString, quint32>> expected = {{"Lobby", kLobby.toIPv4Address()},
                                                            {"127.0.0.3", kLocked.toIPv4Address()}};
    EXPECT_EQ(Entries(*dialog), expected);
    EXPECT_EQ(passwordDialogs, 0) << "an access point's refusal asks nobody";
    EXPECT_EQ(dialog->ClientCount(), 3u) << "the manager and one client per valid address";
    EXPECT_FALSE(dialog->m_bListing);
    EXPECT_EQ(Search(*dialog), "The manager at 127.0.0.1 listed 2 access points: 1 answered, 1 "
                               "refused the password (127.0.0.3).");

    // Picking fills the fields; a double-click also closes with OK.
    const QList<QListWidgetItem*> found = List(*dialog).findItems("Lobby", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    List(*dialog).setCurrentItem(found.front());
    EXPECT_EQ(dialog->NameEdit().text(), "Lobby");
    EXPECT_EQ(dialog->findChild<CIpAddressCtrl*>("1029")->Address(), kLobby.toIPv4Address());
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    const QRect rect = List(*dialog).visualItemRect(found.front());
    // As the window system sends it: a click, then the double-click.
    QTest::mouseClick(List(*dialog).viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(List(*dialog).viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_strName, "Lobby");
    // The bytes stand in written order, while the control's Address() is one number, 0x7F000002
    // for the same address.
    EXPECT_EQ(dialog->m_abAddress, (ApAddress{127, 0, 0, 2}));
    EXPECT_EQ(dialog->ClientCount(), 0u) << "closing ends every query";
}

TEST_F(AccessPointDlgTest, TheManagersPasswordIsAskedForOnce)
{
    // Not the "brantol" that Open passes in, so the manager refuses the first try and the password
    // dialog is run.
    StartNetwork("manager secret");
    QString hostShown;
    // Stands in for the user: fills in the field, accepts and reports true, all without a nested
    // event loop.
    const std::unique_ptr<CAccessPointDlg> dialog = Open([&](QDialog& asked) {
        ++passwordDialogs;
        EXPECT_EQ(asked.windowTitle(), "Access Point Password");
        hostShown = asked.findChild<QLabel*>("1034")->text();
        auto* password = asked.findChild<QLineEdit*>("1033");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        password->setText("manager secret");
        asked.accept();
        return true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return List(*dialog).count() == 2; }, 10000));
    // The locked access point refuses as well, yet only the manager's refusal brings up the
    // dialog.
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_EQ(hostShown, "127.0.0.1");
}

TEST_F(AccessPointDlgTest, CancelledManagerPasswordEndsDiscovery)
{
    StartNetwork("manager secret");
    const std::unique_ptr<CAccessPointDlg> dialog = Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return passwordDialogs == 1; }, 10000));
    // Gives a connection that should not be made time to show itself before the zeros below are
    // checked.
    QTest::qWait(300);
    EXPECT_EQ(List(*dialog).count(), 0);
    // The manager's client is still counted; none was added for an access point.
    EXPECT_EQ(dialog->ClientCount(), 1u);
    EXPECT_EQ(lobby->Connections(), 0);
    EXPECT_EQ(Search(*dialog), "No access-point manager answered at 127.0.0.1 (it refused the "
                               "password and no other was given).");
}

TEST_F(AccessPointDlgTest, AManagerThatIsNotThereIsSaidWithTheReason)
{
    const std::unique_ptr<CAccessPointDlg> dialog = Open();
    // Read before the test first waits, while the opening text still stands.
    EXPECT_EQ(Search(*dialog), "Searching 127.0.0.1 for access points...");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Search(*dialog).startsWith("No access-point"); }, 10000));
    EXPECT_EQ(Search(*dialog),
              "No access-point manager answered at 127.0.0.1 (Connection refused).");
}

TEST_F(AccessPointDlgTest, WithoutAManagerTheDialogIsAPlainForm)
{
    const std::unique_ptr<CAccessPointDlg> dialog = Open();
    dialog->findChild<CIpAddressCtrl*>("1029")->SetAddress(0x0A010203);
    dialog->NameEdit().setText("Hall");
    // Lets the search fail in the meantime; the typed name and address must outlast it.
    QTest::qWait(100);
    EXPECT_EQ(List(*dialog).count(), 0);
    dialog->accept();
    EXPECT_EQ(dialog->m_strName, "Hall");
    EXPECT_EQ(dialog->m_abAddress, (ApAddress{10, 1, 2, 3}));
}
