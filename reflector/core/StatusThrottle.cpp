/*
 * Thins a stream of status texts window by window: Offer prints a text's first occurrence and
 * counts the rest, and Flush closes the window with at most one summary line. A window opens with
 * the first text offered after the last one closed, so idle time opens none.
 */
#include "reflector/core/StatusThrottle.h"

#include <algorithm>

#include "reflector/core/EchoStatus.h"

namespace {

// Distinct texts printed per window; "Reflecting data.... N KB" differs with every block size.
constexpr std::size_t kMaxDistinctPerWindow = 8;

} // namespace

void CStatusThrottle::Offer(std::string_view text, Tick now, std::vector<std::string>& out)
{
    // Flushing first puts an overdue summary ahead of the new text and lets that text open a fresh
    // window.
    Flush(now, out);
    if (!m_bWindowOpen) {
        m_bWindowOpen = true;
        m_nWindowStart = now;
    }
    const bool printedAlready =
        std::find(m_printed.begin(), m_printed.end(), text) != m_printed.end();
    if (!printedAlready && m_printed.size() < kMaxDistinctPerWindow) {
        m_printed.emplace_back(text);
        out.emplace_back(text);
        return;
    }
    // Held lines are repeats, and also new texts once eight have been printed in this window.
    ++m_nHeldLines;
    if (text == kStatusReflected)
        ++m_nHeldBlocks;
}

void CStatusThrottle::Flush(Tick now, std::vector<std::string>& out)
{
    if (!m_bWindowOpen || TicksSince(m_nWindowStart, now) < m_nWindowMs)
        return;
    Summarise(out);
    m_bWindowOpen = false;
    m_printed.clear();
}

void CStatusThrottle::Summarise(std::vector<std::string>& out)
{
    if (m_nHeldLines == 0)
        return;
    out.push_back("\u2026 " + GroupThousands(m_nHeldBlocks) + " blocks echoed (" +
                  GroupThousands(m_nHeldLines) + " status lines summarised)");
    m_nHeldLines = 0;
    m_nHeldBlocks = 0;
}

std::string GroupThousands(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Working from the right keeps the remaining positions valid: 1234567 gets commas at 4, then
    // at 1. The index is signed so that short numbers end the loop at once.
    for (std::ptrdiff_t at = std::ptrdiff_t(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), 1, ',');
    return digits;
}
