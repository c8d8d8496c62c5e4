/*
 * Checks the lookup of a lock key's state from LED folders, using a temporary directory laid out
 * like the one Linux keeps for LEDs.
 */
#include "survey/shell/LockKeyLeds.h"

#include <fstream>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteLed(const std::filesystem::path& folder, const std::string& name, const char* level)
{
    std::filesystem::create_directories(folder / name);
    std::ofstream(folder / name / "brightness") << level << '\n';
}

} // namespace

TEST(LockKeyLeds, ReadsTheBrightnessOfAnyKeyboardsLed)
{
    // Two keyboards disagree about caps lock, and one lit LED is enough. An LED without a folder,
    // or a missing root, counts as off.
    QTemporaryDir dir;
    const std::filesystem::path leds = dir.path().toStdString();
    WriteLed(leds, "input3::capslock", "0");
    WriteLed(leds, "input7::capslock", "1");
    WriteLed(leds, "input3::numlock", "0");

    EXPECT_TRUE(IsLockLedOn("capslock", leds));
    EXPECT_FALSE(IsLockLedOn("numlock", leds));
    EXPECT_FALSE(IsLockLedOn("scrolllock", leds));
    EXPECT_FALSE(IsLockLedOn("capslock", leds / "missing"));
}
