#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

// Where the two surveys of WriteTwoSurveyFile colour the map: inside one triangle each.
inline constexpr int kLeftX = 120;
inline constexpr int kRightX = 540;
inline constexpr int kInsideY = 120;

// A survey file with two named surveys, "Left" and "Right", each a triangle of samples on its
// own side of a 660 x 400 plan, and no access points. Returns its path. The canvas size written
// into the header can be chosen, to try damaged ones.
inline QString WriteTwoSurveyFile(const QString& dir, std::int32_t width = kDefaultPlanWidth,
                                  std::int32_t height = kDefaultPlanHeight)
{
    SurveyDocument document;
    document.m_strTitle = "Two sides";
    document.m_nWidth = width;
    document.m_nHeight = height;
    for (const auto& [name, x] : {std::pair{"Left", kLeftX}, std::pair{"Right", kRightX}}) {
        Survey& survey = document.AppendSurvey(Survey(name));
        for (const auto& [dx, dy] : {std::pair{-80, -60}, std::pair{80, -60}, std::pair{0, 180}}) {
            MapPoint sample;
            sample.m_strName = "S";
            sample.m_nThroughput = 400;
            sample.m_nStability = -20;
            sample.m_x = x + dx;
            sample.m_y = kInsideY + dy;
            survey.AppendSample(sample);
        }
    }
    const QString path = QDir(dir).filePath(QStringLiteral("two.dat"));
    const std::vector<std::uint8_t> bytes = WriteSurveyFile(document);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        return {};
    }
    return path;
}
