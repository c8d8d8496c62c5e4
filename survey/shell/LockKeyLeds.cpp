/*
 * Looks through the LED folder and stops at the first matching LED that is lit, so one of several
 * keyboards is enough.
 */
#include "survey/shell/LockKeyLeds.h"

#include <fstream>
#include <string>
#include <system_error>

bool IsLockLedOn(std::string_view lock, const std::filesystem::path& ledsFolder)
{
    // For "capslock" this is "::capslock", which matches a folder such as "input3::capslock".
    const std::string suffix = "::" + std::string(lock);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ledsFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(suffix)) {
            continue;
        }
        std::ifstream brightness(entry.path() / "brightness");
        int level = 0;
        if (brightness >> level && level > 0) {
            return true;
        }
    }
    return false;
}
