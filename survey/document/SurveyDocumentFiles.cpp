#include <variant>

#include "survey/document/FileIo.h"
#include "survey/document/ISurveyWindow.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

std::string LoadFailedMessage(const std::string& path)
{
    return "Unable to load file " + path + ".";
}

} // namespace

std::string DescribeLoadError(const SurveyLoadError& error)
{
    if (!error.m_nOffset) {
        return error.m_strReason;
    }
    return "it is damaged (" + error.m_strReason + ", at byte " + std::to_string(*error.m_nOffset) +
           ")";
}

SurveyLoadError LoadErrorOf(const SurveyFileError& error)
{
    if (error.m_bNotSurveyFile) {
        return {error.m_strReason, std::nullopt};
    }
    return {error.m_strReason, error.m_nOffset};
}

bool SurveyDocument::LoadSurveyFile(const std::string& path, bool import, ISurveyWindow& window)
{
    if (m_bModified && (!window.SaveModified() || m_bModified)) {
        return false;
    }
    m_pSelection = nullptr;

    // Read and check the whole file before touching the document, so a damaged file changes
    // nothing and a later Save cannot write the old contents over the file that failed.
    const auto bytes = ReadWholeFile(path, kMaxSurveyFileBytes);
    if (const auto* refusal = std::get_if<FileRefusal>(&bytes)) {
        // A file of the wrong kind or size is named as such, so the user does not look for damage.
        window.ShowLoadError(LoadFailedMessage(path),
                             {DescribeRefusal(*refusal, kMaxSurveyFileBytes), std::nullopt});
        return false;
    }
    SurveyFileResult result =
        ReadSurveyFile(std::get<std::vector<std::uint8_t>>(bytes), SurveyBaseName(path));
    if (const auto* damage = std::get_if<SurveyFileError>(&result)) {
        window.ShowLoadError(LoadFailedMessage(path), LoadErrorOf(*damage));
        return false;
    }
    auto& contents = std::get<SurveyFileContents>(result);

    if (!import) {
        m_strPathName = path;
        m_extras = std::move(contents.m_extras);
        // The entries go before their surveys, so nothing drawn in between meets a dead one.
        window.ClearSurveyEntries();
        RemoveAllSurveys();
    }
    RemoveAllAccessPoints();
    for (const MapPoint& point : contents.m_accessPoints) {
        AppendAccessPoint(point);
    }
    for (const Survey& read : contents.m_surveys) {
        Survey& survey = AppendSurvey(read);
        window.AddSurveyEntry(survey);
        m_pCurrentSurvey = &survey;
        window.BuildColourMesh(survey);
    }
    // Selected once at the end: selecting each as it came made every survey redraw the map.
    if (m_pCurrentSurvey != nullptr && !contents.m_surveys.empty()) {
        window.SelectSurveyEntry(*m_pCurrentSurvey);
    }
    if (!contents.m_extensionProblems.empty()) {
        window.ReportSkippedExtensions(path, contents.m_extensionProblems);
    }
    if (import) {
        window.RenderMap();
    } else {
        window.AddRecentFile(path);
        window.SetSurveyDetails(contents.m_strTitle, contents.m_nWidth, contents.m_nHeight,
                                contents.m_strOverlayPath);
    }
    return true;
}

bool SurveyDocument::SaveSurveyFile(const std::string& path, ISurveyWindow& window)
{
    const auto failure = WriteFileAtomically(path, WriteSurveyFile(*this));
    if (failure) {
        window.ShowError("Unable to save file " + path + ": " + failure->message + ".");
        return false;
    }
    m_bModified = false;
    window.AddRecentFile(path);
    return true;
}
