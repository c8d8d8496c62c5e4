#pragma once

#include <cstdint>
#include <vector>

#include "survey/document/SurveyFile.h"

class SurveyDocument;

// Title Lab, 660 by 400, survey "Default" with P1, access point AP at 10.1.2.3.
void FillWorkedExample(SurveyDocument& document);
const std::vector<std::uint8_t>& WorkedExampleBytes();

// Little-endian byte helpers for building test files by hand.
void PutLe32(std::vector<std::uint8_t>& out, std::int32_t value);
void PutText(std::vector<std::uint8_t>& out, const char* text);

// The contents a file was read into; a refused file fails the test and gives empty contents.
const SurveyFileContents& Contents(const SurveyFileResult& result);
