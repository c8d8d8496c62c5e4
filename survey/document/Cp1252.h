#pragma once

#include <string>
#include <string_view>

// Survey texts are code page 1252 bytes; these convert them at the edges of the program.
// Every byte value round-trips: the five bytes the code page leaves undefined map to the C1
// control characters of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters the code page cannot hold, and malformed UTF-8, become '?'. `lossless`, when given,
// tells whether the conversion kept every character.
std::string Utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);
