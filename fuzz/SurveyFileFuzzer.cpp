#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

// A file the reader accepts must survive writing and reading again unchanged.
void CheckRoundTrip(const SurveyFileContents& contents)
{
    SurveyDocument document;
    document.m_strTitle = contents.m_strTitle;
    document.m_nWidth = contents.m_nWidth;
    document.m_nHeight = contents.m_nHeight;
    document.m_strOverlayPath = contents.m_strOverlayPath;
    for (const Survey& survey : contents.m_surveys) {
        document.AppendSurvey(survey);
    }
    for (const MapPoint& point : contents.m_accessPoints) {
        document.AppendAccessPoint(point);
    }
    const std::vector<std::uint8_t> written = WriteSurveyFile(document);
    const SurveyFileResult again = ReadSurveyFile(written, "fuzz");
    const auto* reread = std::get_if<SurveyFileContents>(&again);
    if (reread == nullptr || WriteSurveyFile(document) != written ||
        reread->m_surveys.size() != contents.m_surveys.size() ||
        reread->m_accessPoints.size() != contents.m_accessPoints.size() ||
        reread->m_strTitle != contents.m_strTitle) {
        std::abort();
    }
    for (std::size_t i = 0; i < contents.m_accessPoints.size(); ++i) {
        if (!reread->m_accessPoints[i].SameRecord(contents.m_accessPoints[i])) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SurveyFileResult result = ReadSurveyFile(std::span(data, size), "fuzz");
    if (const auto* contents = std::get_if<SurveyFileContents>(&result)) {
        CheckRoundTrip(*contents);
    }
    return 0;
}
