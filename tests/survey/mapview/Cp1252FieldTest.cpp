#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include "survey/mapview/Cp1252Field.h"

namespace {

TEST(Cp1252Field, NamesTheCharactersAFileCannotHold)
{
    const struct {
        const char* text;
        const char* outside;
    } cases[] = {
        {"Caf\u00e9 \u20ac5 \u2013 ok", ""},            // Latin-1 and the code page's own extras
        {"\u0141\u00f3d\u017a \u017e", "\u0141\u017a"}, // ž is in the code page, ź is not
        {"\u4e2d\u6587\u4e2d", "\u4e2d\u6587"},         // each once, in order
        {"\U0001F600", "\U0001F600"},                   // beyond the basic plane
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharactersOutsideCp1252(QString::fromUtf8(c.text)), QString::fromUtf8(c.outside))
            << c.text;
    }
}

TEST(Cp1252Field, TypedCharactersOutsideTheCodePageAreLeftOutAndNamed)
{
    QLineEdit field;
    GuardCp1252(field);
    field.show();
    // Typed as one input, as an input method or a paste delivers it.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString::fromUtf8("\u0141\u00f3d\u017a \u4e2d"));
    QCoreApplication::sendEvent(&field, &typed);
    EXPECT_EQ(field.text(), QString::fromUtf8("\u00f3d "));
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u4e2d")))
        << QToolTip::text().toStdString();

    field.setText(QString::fromUtf8("\u0141"));
    EXPECT_EQ(field.text(), QString::fromUtf8("\u0141")) << "only what the user types is checked";
}

} // namespace
