#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "survey/document/Survey.h"

// A walk's samples are ordinary sample points: the walk's name is their location, and each is
// named by walk and number, "Walk 2 · 17" (the dot is 0xB7 in the files' code page). So a file
// keeps its walks for every reader, and a walk is the set of points that carry its name.

std::string WalkPointName(const std::string& walk, int number);

// The walk a point was taken on, when its name and location say so; empty otherwise.
std::string WalkOf(const MapPoint& point);

// Whether any point of the survey was taken on a walk.
bool HasWalk(const Survey& survey);

// The walks of a survey, each once, in the order their newest points come.
std::vector<std::string> WalkNames(const Survey& survey);

// Where each walk starts, turns and ends, as its samples show it: the file keeps no waypoints, but
// the samples of a segment lie on one straight line, so the corners of their line within
// `kWalkLineTolerance` pixels are the waypoints' places; of two samples either side of a turn,
// the first.
inline constexpr double kWalkLineTolerance = 1.5;
std::unordered_set<const MapPoint*> WalkTurns(const Survey& survey);

// "Walk N", one above the highest such walk of the survey.
std::string NextWalkName(const Survey& survey);

// Each gives the number of points changed or removed; a point selected among them must be let go
// by the caller first.
std::size_t RenameWalk(Survey& survey, const std::string& from, const std::string& to);
std::size_t RemoveWalk(Survey& survey, const std::string& walk);
