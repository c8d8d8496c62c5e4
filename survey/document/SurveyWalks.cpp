#include "survey/document/SurveyWalks.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kNumberMark = " \xB7 ";
constexpr std::string_view kWalkPrefix = "Walk ";

// The number after `prefix` when the rest of `text` is nothing but digits.
std::optional<int> NumberAfter(std::string_view text, std::string_view prefix)
{
    if (!text.starts_with(prefix) || text.size() == prefix.size()) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(prefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.front() < '0' || digits.front() > '9' || error != std::errc{} ||
        end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

bool IsWalkPointOf(const MapPoint& point, const std::string& walk)
{
    return !walk.empty() && point.m_strLocation == walk &&
           NumberAfter(point.m_strName, walk + std::string(kNumberMark)).has_value();
}

} // namespace

std::string WalkPointName(const std::string& walk, int number)
{
    return walk + std::string(kNumberMark) + std::to_string(number);
}

std::string WalkOf(const MapPoint& point)
{
    return IsWalkPointOf(point, point.m_strLocation) ? point.m_strLocation : std::string();
}

std::vector<std::string> WalkNames(const Survey& survey)
{
    std::vector<std::string> names;
    for (const MapPoint& point : survey.m_points) {
        std::string walk = WalkOf(point);
        if (!walk.empty() && std::find(names.begin(), names.end(), walk) == names.end()) {
            names.push_back(std::move(walk));
        }
    }
    return names;
}

std::string NextWalkName(const Survey& survey)
{
    int highest = 0;
    for (const std::string& walk : WalkNames(survey)) {
        highest = std::max(highest, NumberAfter(walk, kWalkPrefix).value_or(0));
    }
    return std::string(kWalkPrefix) + std::to_string(highest + 1);
}

std::size_t RenameWalk(Survey& survey, const std::string& from, const std::string& to)
{
    std::size_t renamed = 0;
    for (MapPoint& point : survey.m_points) {
        if (IsWalkPointOf(point, from)) {
            point.m_strName = to + point.m_strName.substr(from.size());
            point.m_strLocation = to;
            ++renamed;
        }
    }
    return renamed;
}

std::size_t RemoveWalk(Survey& survey, const std::string& walk)
{
    return survey.m_points.remove_if(
        [&walk](const MapPoint& point) { return IsWalkPointOf(point, walk); });
}
