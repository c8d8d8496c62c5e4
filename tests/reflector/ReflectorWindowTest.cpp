// The window's texts and start-up choices under the offscreen platform; the keyboard and the
// user's answers come from a fake.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "LoopbackClient.h"
#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "reflector/net/Reflector.h"
#include "reflector/window/DirectPingDlg.h"
#include "reflector/window/ReflectorDlg.h"
#include "reflector/window/StartupChoices.h"

namespace {

// Answers the start-up questions from preset fields instead of opening dialogs, which would block
// the test. Each question adds its key to `asked`, so a test can check both which questions came
// and in what order.
class FakeChoices final : public IStartupChoices {
public:
    Qt::KeyboardModifiers HeldModifiers() const override { return modifiers; }
    QMessageBox::StandardButton AskForceWired(QWidget*) override
    {
        asked += QStringLiteral("shift;");
        return forceWired;
    }
    std::optional<QString> AskDirectPingTarget(QWidget*) override
    {
        asked += QStringLiteral("ctrl;");
        return pingTarget;
    }

    Qt::KeyboardModifiers modifiers;
    QMessageBox::StandardButton forceWired = QMessageBox::Cancel;
    // Left empty, this acts as a cancelled target dialog.
    std::optional<QString> pingTarget;
    QString asked;
};

ReflectorSetup LoopbackSetup(bool wireless)
{
    return {"127.0.0.1", "127.0.0.255", wireless, {}};
}

// Finds a label by its object name. A missing one yields a text such as "<no label status>", so
// the comparison fails with a readable message instead of dereferencing null.
QString LabelText(const QWidget& parent, const char* name)
{
    const auto* label = parent.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Several tests listen on the fixed echo port, so the
// reflector is a local that is gone before the next test or row needs the port.
class ReflectorWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsItsFixedTextsBeforeInitialisation()
    {
        CReflector reflector(LoopbackSetup(false));
        FakeChoices choices;
        // Declared last, so the dialog is destroyed before the reflector and the choices it was
        // given.
        CReflectorDlg dialog(reflector, choices);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Echomat"));
        QCOMPARE(LabelText(dialog, "status"), QStringLiteral("Listening... on port 0x1234"));
        QCOMPARE(LabelText(dialog, "broadcast"), QStringLiteral("Broadcast Address"));
        // OnInitDialog has not run yet, so this is the initial text and not the outcome of the
        // link detection.
        QCOMPARE(LabelText(dialog, "link"), QStringLiteral("Wired to wired network."));
        QCOMPARE(LabelText(dialog, "version"), QStringLiteral("v1.02"));
        QStringList captions;
        // The captions are looked for by their text among all the labels, not by an object name.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            captions << label->text();
        QVERIFY(captions.contains(QStringLiteral("Status:")));
        QVERIFY(captions.contains(QStringLiteral("Broadcast:")));
        QVERIFY(captions.contains(QStringLiteral("Link:")));
        const auto* exit = dialog.findChild<QPushButton*>(QStringLiteral("exit"));
        QVERIFY(exit);
        QCOMPARE(exit->text(), QStringLiteral("E&xit"));
        // The default button is the one that Enter presses in a dialog.
        QVERIFY(exit->isDefault());
    }

    // Each row gives the detected link, the keys held and the preset answers, followed by the
    // questions, link text and target to expect. The values in a row must follow the order of the
    // columns, with matching types.
    void startupChoicesDecideLinkAndBroadcast_data()
    {
        QTest::addColumn<bool>("detectedWireless");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("forceWired");
        QTest::addColumn<QString>("pingTarget"); // empty: the dialog is cancelled
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("broadcast");

        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const QString wireless = QStringLiteral("Wireless link detected");
        const QString wired = QStringLiteral("Wired link detected");
        const QString subnet = QStringLiteral("127.0.0.255");
        QTest::newRow("no keys, wireless")
            << true << none << 0 << QString() << "" << wireless << subnet;
        QTest::newRow("no keys, wired") << false << none << 0 << QString() << "" << wired << subnet;
        // Yes overrules the detection: a wireless link is shown as wired.
        QTest::newRow("shift, yes")
            << true << shift << int(QMessageBox::Yes) << QString() << "shift;" << wired << subnet;
        // No also overrules it, the other way round: detected as wired, shown as wireless.
        QTest::newRow("shift, no") << false << shift << int(QMessageBox::No) << QString()
                                   << "shift;" << wireless << subnet;
        // Cancel keeps what was detected, here wireless.
        QTest::newRow("shift, cancel") << true << shift << int(QMessageBox::Cancel) << QString()
                                       << "shift;" << wireless << subnet;
        // The given target takes the place of the subnet broadcast address.
        QTest::newRow("ctrl, name") << false << ctrl << 0 << "localhost"
                                    << "ctrl;" << wired << "localhost";
        // Ctrl was held and the question asked, but without a target the subnet broadcast address
        // stays.
        QTest::newRow("ctrl, cancelled")
            << false << ctrl << 0 << QString() << "ctrl;" << wired << subnet;
        // Both questions are asked and both answers take effect. The order of the entries in the
        // expected text shows that Shift is handled first.
        QTest::newRow("shift and ctrl, shift first")
            << true << (shift | ctrl) << int(QMessageBox::Yes) << "127.0.0.9"
            << "shift;ctrl;" << wired << "127.0.0.9";
    }

    void startupChoicesDecideLinkAndBroadcast()
    {
        QFETCH(bool, detectedWireless);
        QFETCH(int, modifiers);
        QFETCH(int, forceWired);
        QFETCH(QString, pingTarget);
        QFETCH(QString, asked);
        QFETCH(QString, link);
        QFETCH(QString, broadcast);

        CReflector reflector(LoopbackSetup(detectedWireless));
        // Listening comes before OnInitDialog, because the dialog starts the beacon only for a
        // reflector that has its port.
        QVERIFY2(reflector.Listen(), qPrintable(reflector.ListenError()));
        FakeChoices choices;
        choices.modifiers = Qt::KeyboardModifiers(modifiers);
        choices.forceWired = QMessageBox::StandardButton(forceWired);
        // An empty cell must stay nullopt, since an empty string would be an answer and not a
        // cancelled dialog.
        if (!pingTarget.isEmpty())
            choices.pingTarget = pingTarget;
        {
            // The dialog lives in its own block, so that the check after the block sees the state
            // its destruction leaves behind.
            CReflectorDlg dialog(reflector, choices);
            dialog.OnInitDialog();
            QCOMPARE(choices.asked, asked);
            QCOMPARE(LabelText(dialog, "link"), link);
            QCOMPARE(LabelText(dialog, "broadcast"), broadcast);
            // The label and the reflector are compared separately, so the window cannot show one
            // target while the beacon uses another.
            QCOMPARE(QString::fromStdString(reflector.BeaconTarget()), broadcast);
            QCOMPARE(LabelText(dialog, "status"),
                     QStringLiteral("Pinging port 0x4444.  Listening on port 0x1234."));
            QVERIFY(reflector.BeaconRunning());
            QVERIFY(!dialog.windowIcon().pixmap(32).isNull());
        }
        QVERIFY2(!reflector.BeaconRunning(), "the beacon outlived the window");
    }

    // Real echo traffic from a client on loopback; each step waits where the service rests.
    void statusLineFollowsTheEchoService()
    {
        CReflector reflector(LoopbackSetup(false));
        QVERIFY2(reflector.Listen(), qPrintable(reflector.ListenError()));
        FakeChoices choices;
        CReflectorDlg dialog(reflector, choices);
        dialog.OnInitDialog();

        LoopbackClient client;
        QVERIFY(client.Connect(ECHO_PORT));
        QTRY_COMPARE(LabelText(dialog, "status"), QStringLiteral("Connected."));
        const std::vector<std::uint8_t> block = MakeEchoBlock(0x10000);
        // Sending just the first 1000 bytes keeps the service waiting for the rest, so the
        // receiving text stays long enough to be seen.
        QVERIFY(client.Send(std::span(block).first(1000)));
        QTRY_COMPARE(LabelText(dialog, "status"), QStringLiteral("Receiving data...."));
        QVERIFY(client.Send(std::span(block).subspan(1000)));
        // Read blocks this thread without running Qt's event loop, so the echo has to come back
        // without help from this thread. The label is polled afterwards with QTRY_COMPARE, which
        // does process events.
        const auto echo = client.Read(block.size());
        QVERIFY(echo.has_value() && *echo == block);
        QTRY_COMPARE(LabelText(dialog, "status"), QStringLiteral("Data reflected..."));
        client.Close();
        QTRY_COMPARE(LabelText(dialog, "status"), QStringLiteral("Waiting on port 0x1234...."));
    }

    void withoutItsPortItSaysWhyAndSendsNoBeacon()
    {
        // Occupies the echo port on all IPv4 addresses for the whole test, so that Listen fails.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, ECHO_PORT));
        CReflector reflector(LoopbackSetup(false));
        QVERIFY(!reflector.Listen());
        FakeChoices choices;
        CReflectorDlg dialog(reflector, choices);
        // Initialisation still runs after the failed Listen; it has to show the reason and leave
        // the beacon off.
        dialog.OnInitDialog();
        QVERIFY(!reflector.BeaconRunning());
        const QString status = LabelText(dialog, "status");
        // The text must carry the reflector's own error as well as advice on what to do. On
        // failure the actual text is printed.
        QVERIFY2(status.startsWith(QStringLiteral("Cannot listen on port 0x1234: ") +
                                   reflector.ListenError()) &&
                     status.contains(QStringLiteral("Close the program that holds the port")),
                 qPrintable(status));
    }

    void everyWayOutEndsTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"exit", "enter", "escape", "close"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }

    void everyWayOutEndsTheDialog()
    {
        QFETCH(QString, how);
        CReflector reflector(LoopbackSetup(false));
        FakeChoices choices;
        CReflectorDlg dialog(reflector, choices);
        dialog.OnInitDialog();
        // The dialog has to be visible: QDialog turns a close into a rejection, and so into
        // finished, only while it is shown.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy finished(&dialog, &QDialog::finished);

        if (how == QLatin1String("exit"))
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("exit")),
                              Qt::LeftButton);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();

        // Exactly one signal: zero would mean that this way out does nothing, two that the dialog
        // ended twice.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void directPingNameWinsOverTheAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("target");

        QTest::newRow("name wins")
            << "reflector.lan" << QStringList{"10", "0", "0", "5"} << "reflector.lan";
        QTest::newRow("name as typed") << " host " << QStringList{"", "", "", ""} << " host ";
        QTest::newRow("address") << "" << QStringList{"192", "168", "1", "37"} << "192.168.1.37";
        QTest::newRow("blank fields count 0") << "" << QStringList{"", "", "", ""} << "0.0.0.0";
        QTest::newRow("some blank") << "" << QStringList{"10", "", "", "7"} << "10.0.0.7";
        QTest::newRow("above 255 reads 255")
            << "" << QStringList{"300", "1", "2", "3"} << "255.1.2.3";
    }

    void directPingNameWinsOverTheAddress()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        QFETCH(QString, target);

        CDirectPingDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Direct Pings..."));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("name")), name);
        // The fields are found by the names field0 to field3, in address order. An empty text
        // types nothing and leaves its field blank.
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("field%1").arg(i)),
                             fields[i]);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Target(), target);
    }

    void directPingFieldsTakeDigitsOnlyAndMoveOnAtADot()
    {
        CDirectPingDlg dialog;
        dialog.show();
        // Without an active window there may be no focus widget, and the loop below sends its keys
        // to that widget.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("field0"));
        first->setFocus();
        // The focus is looked up again for each key, because a dot moves it on. "10" goes into
        // field0, the dot leads to field1, the x is dropped and 2 is kept, then 3 lands in field2
        // and 40 in field3.
        for (const QChar c : QStringLiteral("10.x2.3.40"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        dialog.accept();
        QCOMPARE(dialog.Target(), QStringLiteral("10.2.3.40"));
    }

    void directPingCancelLeavesNoTarget()
    {
        CDirectPingDlg dialog;
        // A name is typed first, so the empty target at the end comes from cancelling and not from
        // a blank dialog.
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("name")),
                         QStringLiteral("somewhere"));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.Target().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ReflectorWindowTest)
#include "ReflectorWindowTest.moc"
