#pragma once

#include <string>

struct SurveyFileContents;

// Reports on a survey file for people and scripts. Texts are converted from code page 1252 to
// UTF-8 on the way out.
std::string InfoText(const SurveyFileContents& contents);
std::string DumpJson(const SurveyFileContents& contents);
// One row per sample point with its survey; fields quoted as RFC 4180 requires.
std::string SamplesCsv(const SurveyFileContents& contents);
