#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Tick.h"

// Keeps the headless status output readable under any load. Within each window (a minute for
// the journal, or a second) a status text is printed the first time it occurs; repeats are counted
// and summarised once the window is over ("… 12,345 blocks echoed (37,035 status lines
// summarised)"). A client sending tiny blocks as fast as it can thus yields a few lines a window
// instead of millions.
class CStatusThrottle final {
public:
    static constexpr Tick kSecondMs = 1000;
    static constexpr Tick kMinuteMs = 60 * kSecondMs;

    explicit CStatusThrottle(Tick windowMs = kSecondMs) : m_nWindowMs(windowMs) {}

    // Appends to `out` what is to be printed now for `text`: a summary of the last window first,
    // when one is due, then the text unless it has been printed within this window.
    void Offer(std::string_view text, Tick now, std::vector<std::string>& out);
    // Appends the summary of a window that is over; call at least once a window.
    void Flush(Tick now, std::vector<std::string>& out);

private:
    void Summarise(std::vector<std::string>& out);

    Tick m_nWindowMs;
    bool m_bWindowOpen = false;
    Tick m_nWindowStart = 0;
    std::vector<std::string> m_printed;
    std::uint64_t m_nHeldLines = 0;
    std::uint64_t m_nHeldBlocks = 0;
};

// 12345 as "12,345".
std::string GroupThousands(std::uint64_t value);
