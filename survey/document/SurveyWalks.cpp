#include "survey/document/SurveyWalks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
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

// The point's number on the walk its location names, if its name says it is one.
std::optional<int> WalkNumber(const MapPoint& point)
{
    if (point.m_strLocation.empty()) {
        return std::nullopt;
    }
    return NumberAfter(point.m_strName, point.m_strLocation + std::string(kNumberMark));
}

bool IsWalkPointOf(const MapPoint& point, const std::string& walk)
{
    return point.m_strLocation == walk && WalkNumber(point).has_value();
}

using WalkLine = std::vector<const MapPoint*>;

// Each walk's points in the order they were taken, by the number in their names.
std::map<std::string, WalkLine> WalkLines(const Survey& survey)
{
    std::map<std::string, std::vector<std::pair<int, const MapPoint*>>> numbered;
    for (const MapPoint& point : survey.m_points) {
        if (const auto number = WalkNumber(point)) {
            numbered[point.m_strLocation].emplace_back(*number, &point);
        }
    }
    std::map<std::string, WalkLine> lines;
    for (auto& [walk, points] : numbered) {
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        WalkLine& line = lines[walk];
        for (const auto& [number, point] : points) {
            line.push_back(point);
        }
    }
    return lines;
}

// How far a point lies from the chord between two others: from its nearest point, so that a walk
// that turns back along its own line has its turn found too.
double DistanceFromChord(const MapPoint& point, const MapPoint& from, const MapPoint& to)
{
    // In doubles before subtracting: coordinates far apart overflow an int.
    const double dx = static_cast<double>(to.m_x) - from.m_x;
    const double dy = static_cast<double>(to.m_y) - from.m_y;
    const double px = static_cast<double>(point.m_x) - from.m_x;
    const double py = static_cast<double>(point.m_y) - from.m_y;
    const double squaredLength = dx * dx + dy * dy;
    const double share =
        squaredLength == 0 ? 0 : std::clamp((px * dx + py * dy) / squaredLength, 0.0, 1.0);
    return std::hypot(px - share * dx, py - share * dy);
}

// Which points of the line are its corners: its ends, and stretch by stretch the point farthest
// from the stretch's chord where one strays from it by more than the tolerance.
std::vector<bool> Corners(const WalkLine& line)
{
    std::vector<bool> corner(line.size(), false);
    corner.front() = corner.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stretches{{0, line.size() - 1}};
    while (!stretches.empty()) {
        const auto [first, last] = stretches.back();
        stretches.pop_back();
        std::size_t farthest = first;
        double distance = kWalkLineTolerance;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = DistanceFromChord(*line[i], *line[first], *line[last]);
            if (d > distance) {
                distance = d;
                farthest = i;
            }
        }
        if (farthest != first) {
            corner[farthest] = true;
            stretches.emplace_back(first, farthest);
            stretches.emplace_back(farthest, last);
        }
    }
    return corner;
}

// A turn between two samples makes both corners; the one before it stands for the turn, so a
// label follows a labelled corner only at the walk's end.
void AddTurns(const WalkLine& line, std::unordered_set<const MapPoint*>& turns)
{
    const std::vector<bool> corner = Corners(line);
    bool previousTaken = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool taken = corner[i] && (!previousTaken || i + 1 == line.size());
        if (taken) {
            turns.insert(line[i]);
        }
        previousTaken = taken;
    }
}

} // namespace

std::string WalkPointName(const std::string& walk, int number)
{
    return walk + std::string(kNumberMark) + std::to_string(number);
}

std::string WalkOf(const MapPoint& point)
{
    return WalkNumber(point) ? point.m_strLocation : std::string();
}

bool HasWalk(const Survey& survey)
{
    return std::ranges::any_of(survey.m_points,
                               [](const MapPoint& point) { return WalkNumber(point).has_value(); });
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

std::unordered_set<const MapPoint*> WalkTurns(const Survey& survey)
{
    std::unordered_set<const MapPoint*> turns;
    for (const auto& [walk, line] : WalkLines(survey)) {
        AddTurns(line, turns);
    }
    return turns;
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
