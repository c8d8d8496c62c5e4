#pragma once

#include <ctime>
#include <string>

class MapPoint;

// The capture time in local time: "Logged on March 02, 2000 at 14:05". Month names are English
// whatever the locale, as the program's other texts are.
std::string FormatLogged(std::time_t time);

// The sample dialog's seven texts. Name and location stay code page 1252 bytes as the document
// holds them.
struct SampleTexts {
    std::string name;
    std::string location;
    std::string logged;
    std::string position;
    std::string throughput;
    std::string stability;
    // UTF-8, one "Label: value" line a fact; empty when the point holds no link facts.
    std::string link;
};

SampleTexts SampleDialogTexts(const MapPoint& point);
