#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"
#include "survey/document/SurveyExtras.h"

class ISurveyWindow;

inline constexpr std::int32_t kDefaultPlanWidth = 660;
inline constexpr std::int32_t kDefaultPlanHeight = 400;

// Why a survey file could not be loaded: the system's reason when it cannot be read, or the
// reader's reason and the byte offset where it found the damage.
struct SurveyLoadError {
    std::string m_strReason;
    std::optional<std::size_t> m_nOffset;
};

struct SurveyFileError;

// Detail text for a message: "it is damaged (REASON, at byte N)", or the system's reason.
std::string DescribeLoadError(const SurveyLoadError& error);

// What the reader found, as the load error a message describes.
SurveyLoadError LoadErrorOf(const SurveyFileError& error);

// The open survey file. Lists hold their records by value in std::list so the current survey and
// the selection stay valid while other records come and go.
class SurveyDocument final {
public:
    SurveyDocument() = default;
    SurveyDocument(const SurveyDocument&) = delete;
    SurveyDocument& operator=(const SurveyDocument&) = delete;

    std::string m_strPathName;
    bool m_bModified = false;
    std::string m_strTitle;
    std::int32_t m_nWidth = kDefaultPlanWidth;
    std::int32_t m_nHeight = kDefaultPlanHeight;
    std::string m_strOverlayPath;
    std::list<Survey> m_surveys;
    std::list<MapPoint> m_accessPoints;
    Survey* m_pCurrentSurvey = nullptr;
    MapPoint* m_pSelection = nullptr;
    SurveyExtras m_extras;

    Survey& AddSurvey(const std::string& name);
    Survey& AppendSurvey(const Survey& survey);
    void RemoveSurvey(const Survey* survey);
    void RemoveAllSurveys();

    MapPoint& AddAccessPoint(const MapPoint& point);
    void AppendAccessPoint(const MapPoint& point);
    void RemoveAllAccessPoints();

    // Removes every point stacked on the selected one: matched by position, not identity.
    void DeleteSelectedPoints();

    // A name no survey has: `first` while there is none, then "Survey 2", "Survey 3", and so on.
    std::string UnusedSurveyName(const std::string& first) const;
    // The names of the surveys a saved file cannot bring back: those without points.
    std::vector<std::string> SurveysNotKept() const;

    // False when the user cancelled the unsaved-changes question or the file could not be read;
    // a file that cannot be read leaves the document as it was and reaches the window's
    // ShowLoadError.
    bool LoadSurveyFile(const std::string& path, bool import, ISurveyWindow& window);
    // False when the file could not be written; the previous file is then left untouched.
    bool SaveSurveyFile(const std::string& path, ISurveyWindow& window);

private:
    bool SelectionIsSample() const;
};
