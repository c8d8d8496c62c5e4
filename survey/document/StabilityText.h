#pragma once

#include <cstdint>
#include <string>

// Stability is stored and gauged as the spread negated, so that higher reads better; people read
// it as a spread. Every text of it goes through here, in UTF-8: "± 23" and "± 23 KB/s" for -23.
// The sign of the stored value does not change the text: a spread has no direction. A point
// recorded without live figures reads "no coverage".
std::string StabilityFigure(std::int32_t stability);
std::string StabilityText(std::int32_t stability);
