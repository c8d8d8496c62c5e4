#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <variant>

#include <sanitizer/allocator_interface.h>

#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

// Heap bytes in use and their high-water mark, so an input that makes the reader allocate far
// more than its own size is reported like a crash.
std::int64_t g_liveBytes = 0;
std::int64_t g_peakBytes = 0;

constexpr std::int64_t kAllowedFactor = 32;
constexpr std::int64_t kAllowedSlack = 4096;

void FillDocument(SurveyDocument& document, const SurveyFileContents& contents)
{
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
}

// A file the reader accepts must survive writing and reading again unchanged.
void CheckRoundTrip(const SurveyFileContents& contents)
{
    SurveyDocument document;
    FillDocument(document, contents);
    const std::vector<std::uint8_t> written = WriteSurveyFile(document);
    const SurveyFileResult again = ReadSurveyFile(written, "fuzz");
    const auto* reread = std::get_if<SurveyFileContents>(&again);
    if (reread == nullptr) {
        std::abort();
    }
    SurveyDocument rereadDocument;
    FillDocument(rereadDocument, *reread);
    if (WriteSurveyFile(rereadDocument) != written) {
        std::abort();
    }
}

// Hooks of the sanitizer's allocator, so they see every allocation whoever makes it.
void OnMalloc(const volatile void*, std::size_t size)
{
    g_liveBytes += static_cast<std::int64_t>(size);
    g_peakBytes = std::max(g_peakBytes, g_liveBytes);
}

void OnFree(const volatile void* block)
{
    g_liveBytes -=
        static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(block)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int64_t before = g_liveBytes;
    g_peakBytes = before;
    const SurveyFileResult result = ReadSurveyFile(std::span(data, size), "fuzz");
    if (g_peakBytes - before > kAllowedFactor * static_cast<std::int64_t>(size) + kAllowedSlack) {
        std::fprintf(stderr, "the reader used %lld heap bytes for a %zu-byte file\n",
                     static_cast<long long>(g_peakBytes - before), size);
        std::abort();
    }
    if (const auto* contents = std::get_if<SurveyFileContents>(&result)) {
        CheckRoundTrip(*contents);
    }
    return 0;
}
