#pragma once

#include <optional>
#include <string>

#include "survey/document/Survey.h"

struct SurveyFileContents;

// Reports on a survey file for people and scripts. Texts are converted from code page 1252 to
// UTF-8 on the way out; text meant for people shows control characters escaped (\x1B).
std::string InfoText(const SurveyFileContents& contents);
std::string DumpJson(const SurveyFileContents& contents);
// One row per sample point with its survey; fields quoted as RFC 4180 requires. For a terminal,
// control characters are escaped as in InfoText; for a file or pipe the text is kept exact.
std::string SamplesCsv(const SurveyFileContents& contents, bool toTerminal);

// Colour-map vertices and triangles of every survey, or only of the one at `survey`, which the
// caller has checked to be an index into the file's surveys.
std::string MeshJson(const SurveyFileContents& contents, std::optional<std::size_t> survey,
                     MeshStyle style);
std::string MeshText(const SurveyFileContents& contents, std::optional<std::size_t> survey,
                     MeshStyle style);
