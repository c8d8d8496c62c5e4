#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyExtras.h"

// The current layout begins with this marker; any other value marks the earlier layout.
inline constexpr std::int32_t FILE_MARKER = -2;
inline constexpr std::int32_t BLOCK_NAMED = -1;

// Everything a survey file holds, read completely before any of it reaches a document. Surveys
// that received no sample point are not kept, and unnamed ones are already named.
struct SurveyFileContents {
    bool m_bCurrentLayout = true;
    std::string m_strTitle;
    std::int32_t m_nWidth = kDefaultPlanWidth;
    std::int32_t m_nHeight = kDefaultPlanHeight;
    std::string m_strOverlayPath;
    std::vector<Survey> m_surveys;
    std::vector<MapPoint> m_accessPoints;
    SurveyExtras m_extras;
    // Extension blocks that were skipped, and why; the rest of the file is read all the same.
    std::vector<ExtensionProblem> m_extensionProblems;
};

// Why a file was refused, and where the damage was found; or that it is no survey file at all,
// with the reason in words and no offset.
struct SurveyFileError {
    std::string m_strReason;
    std::size_t m_nOffset = 0;
    bool m_bNotSurveyFile = false;
};

using SurveyFileResult = std::variant<SurveyFileContents, SurveyFileError>;

// Off reads extension blocks as the layout's rules alone do: as surveys without points.
enum class ExtensionSupport { On, Off };

// A file that does not start as a survey file does (no current-layout marker, and a header that
// cannot be read or the leading bytes of an image, a document or text) is called no survey file.
// A damaged file (one that ends inside a block or record, or holds a negative or oversized count,
// an address count above 11 or an unknown kind) is refused whole; 1 to 3 bytes after the last block
// are not a block and are ignored. `baseName` names unnamed surveys. A damaged extension block is
// reported in the contents and skipped.
SurveyFileResult ReadSurveyFile(std::span<const std::uint8_t> bytes, std::string_view baseName,
                                ExtensionSupport support = ExtensionSupport::On);

// The current layout: header, one named block per survey, one unnamed access point block, then
// the extension blocks, if the document has any.
std::vector<std::uint8_t> WriteSurveyFile(const SurveyDocument& document);

// The file name after the last "\" or "/", up to its last ".".
std::string SurveyBaseName(std::string_view path);
