#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "survey/document/GaugeRange.h"
#include "survey/document/SurveyExtensions.h"

// The payload types this version reads and writes.
enum class ExtensionType : std::uint16_t {
    Scale = 1,
    ColourScale = 2,
    SiteFacts = 3,
    // Read and written beside the surveys whose points they belong to (PointLinks.h).
    PointLinks = 4,
    SignalScale = 5,
};

// The payload version this version writes for each type; newer versions are kept unread.
inline constexpr std::uint8_t kKnownExtensionVersion = 1;

// A plan's scale is kept only within these bounds, so distances stay finite and meaningful.
inline constexpr double kMinPixelsPerMetre = 0.01;
inline constexpr double kMaxPixelsPerMetre = 100000.0;

// Site facts are texts in the survey's code page, each within its bound.
inline constexpr std::size_t kMaxSiteFactBytes = 255;
inline constexpr std::size_t kMaxSiteNotesBytes = 2000;

// The colour scale a survey was made with: both gauges' ranges and thresholds.
struct SurveyColourScale {
    GaugeRange m_throughput;
    GaugeRange m_stability;

    bool operator==(const SurveyColourScale&) const = default;
};

struct SiteFacts {
    std::string m_strSite;
    std::string m_strFloor;
    std::string m_strCustomer;
    std::string m_strSurveyor;
    std::string m_strNotes;

    bool Empty() const;
    bool operator==(const SiteFacts&) const = default;
};

// Everything a survey file carries beyond the layout's own fields.
struct SurveyExtras {
    std::optional<double> m_fPixelsPerMetre;
    std::optional<SurveyColourScale> m_colourScale;
    // The signal's range and thresholds in dBm, apart from the colour scale so that versions
    // that read only the two gauges' ranges keep reading theirs.
    std::optional<GaugeRange> m_signalScale;
    SiteFacts m_site;
    // Extensions of types or versions this version does not know, written back as they were read
    // unless the document holds a value of the same type.
    std::vector<ExtensionPayload> m_kept;

    bool operator==(const SurveyExtras&) const = default;
};

// Each fact with its label, in the order forms and reports list them.
std::array<std::pair<const char*, const std::string*>, 5> SiteFactList(const SiteFacts& site);
std::array<std::pair<const char*, std::string*>, 5> EditableSiteFactList(SiteFacts& site);

bool ValidPixelsPerMetre(double pixelsPerMetre);

// What a type is called in reports: "scale", "colour scale", "site facts", "point link facts",
// "signal scale" or "unknown".
std::string ExtensionTypeName(std::uint16_t type);

// The payloads to write, in writing order: an empty document gives none.
std::vector<ExtensionPayload> EncodeExtras(const SurveyExtras& extras);

// A payload that does not decode is reported and left out; unknown ones are kept.
SurveyExtras DecodeExtras(const std::vector<ReadExtension>& read,
                          std::vector<ExtensionProblem>& problems);
