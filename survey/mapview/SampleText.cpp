/*
 * Turns a sample point into the strings its dialog shows. SampleDialogTexts copies or formats each
 * field, leaving the time to FormatLogged and the stability and link wording to their own helpers.
 */
#include "survey/mapview/SampleText.h"

#include <array>
#include <cstdio>

#include "survey/document/MapPoint.h"
#include "survey/document/StabilityText.h"
#include "survey/linkfacts/LinkFacts.h"

namespace {

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

} // namespace

std::string FormatLogged(std::time_t time)
{
    std::tm local{};
    // A time that has no local calendar form gives an empty text.
    if (localtime_r(&time, &local) == nullptr) {
        return {};
    }
    std::array<char, 64> text{};
    // tm_mon counts from 0, so 2 picks March; tm_year counts from 1900, so 100 prints as 2000.
    std::snprintf(text.data(), text.size(), "Logged on %s %02d, %d at %02d:%02d",
                  kMonths.at(static_cast<std::size_t>(local.tm_mon)), local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text.data();
}

SampleTexts SampleDialogTexts(const MapPoint& point)
{
    SampleTexts texts;
    texts.name = point.m_strName;
    texts.location = point.m_strLocation;
    texts.logged = FormatLogged(point.m_tLogged);
    texts.position = std::to_string(point.m_x) + " x " + std::to_string(point.m_y);
    texts.throughput = std::to_string(point.m_nThroughput) + " KB/s";
    // The figure stays in front of the note.
    if (IsNoCoverage(point))
        texts.throughput += " (no coverage)";
    texts.stability = StabilityText(point.m_nStability);
    if (point.m_link) {
        texts.link = LinkFactsText(*point.m_link);
        // Link facts that are present but yield no text read "not joined"; a point without facts
        // keeps the empty string.
        if (texts.link.empty()) {
            texts.link = "not joined";
        }
    }
    return texts;
}
