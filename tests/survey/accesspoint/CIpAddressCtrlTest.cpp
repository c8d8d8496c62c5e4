/*
 * Types and inserts text into the four-field address control and checks the number it yields, the
 * first field in the highest byte. Keys go to whichever widget has the focus, so the control must
 * be shown and active first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "survey/accesspoint/CIpAddressCtrl.h"

namespace {

// Types into whichever field has the focus, as a user does.
void Type(const QString& text)
{
    // The focus is looked up again for each key, because a dot moves it to the next field.
    for (const QChar c : text) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

class IpAddressCtrlTest : public ::testing::Test {
protected:
    IpAddressCtrlTest()
    {
        control.show();
        control.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&control));
        control.setFocus();
    }

    CIpAddressCtrl control;
};

TEST_F(IpAddressCtrlTest, ADotMovesToTheNextFieldAsTheAddressIsTyped)
{
    Type(QStringLiteral("10.1.22.3"));
    // 10, 1, 22 and 3 are 0A, 01, 16 and 03 in hexadecimal.
    EXPECT_EQ(control.Address(), 0x0A011603u);
    EXPECT_EQ(QApplication::focusWidget(), &control.Field(3));
    Type(QStringLiteral("...")); // nowhere further to go, and no dot in a field
    EXPECT_EQ(control.Field(3).text(), QStringLiteral("3"));
}

TEST_F(IpAddressCtrlTest, ADottedAddressPastedIntoAnyFieldFillsAllFour)
{
    control.SetAddress(0x01020304);
    control.Field(2).setFocus(Qt::TabFocusReason); // selects the field's text, as Tab does
    control.Field(2).insert(QStringLiteral(" 192.168.0.7 "));
    QCoreApplication::processEvents();
    EXPECT_EQ(control.Address(), 0xC0A80007u);
    control.Field(0).clear();
    control.Field(0).insert(QStringLiteral("10.9.8.7"));
    QCoreApplication::processEvents();
    EXPECT_EQ(control.Address(), 0x0A090807u) << "into an empty field";
    for (const char* bad : {"10.1.2", "10.1.2.300", "a.b.c.d", "1.2.3.4.5"}) {
        control.Field(1).selectAll();
        control.Field(1).insert(QString::fromLatin1(bad));
        QCoreApplication::processEvents();
        EXPECT_EQ(control.Address(), 0x0A090807u) << bad << " is refused as before";
    }
}

} // namespace
