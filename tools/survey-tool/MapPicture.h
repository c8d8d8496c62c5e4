#pragma once

#include <optional>
#include <string>

#include "survey/document/Survey.h"
#include "survey/document/SurveyExtras.h"

struct SurveyFileContents;

struct PictureOptions {
    std::string surveyPath;
    std::string outPath;
    int displayMode = 1;
    std::optional<int> width;
    SurveyColourScale colours;
    MeshStyle style = MeshStyle::Classic;
};

// Flushes standard output; a write that failed is said on stderr. Returns the exit status.
int FinishStandardOutput();

// The colour scale a file is drawn with: its own, else the built-in ranges.
SurveyColourScale FileColourScale(const SurveyFileContents& contents);

// Draws the map as the survey window shows it right after opening the file (every survey
// checked, the last one current) and writes it as PNG, to standard output for the path "-". Returns
// the exit status; problems are reported on stderr.
int WriteMapPicture(const SurveyFileContents& contents, const PictureOptions& options);

// Writes the survey report as PDF, as the survey window's File > Export Report does after
// opening the file: a cover with the site and a summary, a throughput, stability and both map
// per survey with their colour bars, every sample point and access point, to standard output for
// the path "-". Returns the exit status; problems are reported on stderr.
int WriteReportPdf(const SurveyFileContents& contents, const std::string& surveyPath,
                   const std::string& outPath, const SurveyColourScale& colours, MeshStyle style);
