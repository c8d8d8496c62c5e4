#pragma once

#include <random>

#include "survey/document/Survey.h"

// A survey of `count` points at random places on a 900 x 900 plan, the same for the same seed;
// enough of them keep a mesh build running for a while.
inline Survey RandomSurvey(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 900);
    Survey survey("S");
    for (int i = 0; i < count; ++i) {
        survey.AppendSample(
            MakeSamplePoint("P", "", 0, 100, -10, coordinate(random), coordinate(random)));
    }
    return survey;
}
