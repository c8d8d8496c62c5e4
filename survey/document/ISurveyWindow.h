#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Survey;
struct ExtensionProblem;
struct SurveyLoadError;

// The window-side steps of opening and saving a survey file. The map view implements them; tests
// and command-line tools supply their own.
class ISurveyWindow {
public:
    virtual ~ISurveyWindow() = default;

    // The unsaved-changes question; true when the caller may go on.
    virtual bool SaveModified() = 0;
    // Deletes every entry of the survey list.
    virtual void ClearSurveyEntries() = 0;
    // Appends the survey's entry to the survey list, checked.
    virtual void AddSurveyEntry(Survey& survey) = 0;
    // Selects and focuses the survey's entry: once, after a file's surveys are all in the list.
    virtual void SelectSurveyEntry(Survey& survey) = 0;
    virtual void BuildColourMesh(Survey& survey) = 0;
    virtual void AddRecentFile(const std::string& path) = 0;
    // Applies a floor-plan description to the document and the map.
    virtual void SetSurveyDetails(const std::string& title, std::int32_t width, std::int32_t height,
                                  const std::string& overlayPath) = 0;
    virtual void RenderMap() = 0;
    virtual void ShowError(const std::string& message) = 0;
    // A survey file that could not be loaded: `message` is the headline, `error` says why and
    // where. A window that shows no detail shows the headline alone.
    virtual void ShowLoadError(const std::string& message,
                               [[maybe_unused]] const SurveyLoadError& error)
    {
        ShowError(message);
    }
    // Extension blocks of the file at `path` that were skipped; the file itself was read.
    virtual void
    ReportSkippedExtensions([[maybe_unused]] const std::string& path,
                            [[maybe_unused]] const std::vector<ExtensionProblem>& problems)
    {
    }
};
