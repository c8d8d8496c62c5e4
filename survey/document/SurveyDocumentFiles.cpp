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

// A file of the wrong kind or size is named as such, so the user does not look for damage.
std::string RefusedMessage(const std::string& path, FileRefusal refusal)
{
    if (refusal == FileRefusal::NotAFile || refusal == FileRefusal::TooLarge) {
        std::string reason = DescribeRefusal(refusal, kMaxSurveyFileBytes);
        reason[0] = 'I';
        return LoadFailedMessage(path) + "\n\n" + reason + ".";
    }
    return LoadFailedMessage(path);
}

} // namespace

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
        window.ShowError(RefusedMessage(path, *refusal));
        return false;
    }
    SurveyFileResult result = ReadSurveyFile(std::get<std::vector<std::uint8_t>>(bytes), SurveyBaseName(path));
    auto* contents = std::get_if<SurveyFileContents>(&result);
    if (contents == nullptr) {
        window.ShowError(LoadFailedMessage(path));
        return false;
    }

    if (!import) {
        m_strPathName = path;
        // The entries go before their surveys, so nothing drawn in between meets a dead one.
        window.ClearSurveyEntries();
        RemoveAllSurveys();
    }
    RemoveAllAccessPoints();
    for (const MapPoint& point : contents->m_accessPoints) {
        AppendAccessPoint(point);
    }
    for (const Survey& read : contents->m_surveys) {
        Survey& survey = AppendSurvey(read);
        window.AddSurveyEntry(survey);
        m_pCurrentSurvey = &survey;
        window.BuildColourMesh(survey);
    }
    if (import) {
        window.RenderMap();
    } else {
        window.AddRecentFile(path);
        window.SetSurveyDetails(contents->m_strTitle, contents->m_nWidth, contents->m_nHeight,
                                contents->m_strOverlayPath);
    }
    return true;
}

bool SurveyDocument::SaveSurveyFile(const std::string& path, ISurveyWindow& window)
{
    const std::string failure = WriteFileAtomically(path, WriteSurveyFile(*this));
    if (!failure.empty()) {
        window.ShowError("Unable to save file " + path + ": " + failure + ".");
        return false;
    }
    m_bModified = false;
    window.AddRecentFile(path);
    return true;
}
