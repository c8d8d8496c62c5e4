/*
 * A display that draws nothing: it appends each call's arguments to a public vector, one vector
 * per kind of call, and only counts resets. Order is kept within a vector but not between them, so
 * a test cannot tell whether a link change came before or after a figure.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "survey/measure/core/MeasurementParts.h"

// Keeps everything the measurement showed, in order.
using LinkState = std::tuple<bool, bool, bool>;
using Figures = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

class RecordingDisplay final : public IMeasurementDisplay {
public:
    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override
    {
        figures.emplace_back(remaining, throughput, stability);
    }
    void SetLinkState(bool ready, bool localWireless, bool remoteWireless) override
    {
        links.emplace_back(ready, localWireless, remoteWireless);
    }
    void OnMeasurementReset() override { ++resets; }
    void SetLive(bool live, const std::string& reason) override
    {
        lives.emplace_back(live, reason);
    }

    std::vector<Figures> figures;
    std::vector<LinkState> links;
    std::vector<std::pair<bool, std::string>> lives;
    int resets = 0;
};
