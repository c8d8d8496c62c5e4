#pragma once

#include <QString>

// The filter bar's controls that the map view writes or reads.
class IFilterBar {
public:
    virtual ~IFilterBar() = default;

    // "Samples Remaining": a count, or "--" while the statistics restart.
    virtual void SetSamplesRemaining(const QString& text) = 0;
    virtual void EnableReset(bool enable) = 0;
    // A call whose ready flag equals the current one changes nothing.
    virtual void SetLinkState(bool ready, bool localWireless, bool remoteWireless) = 0;
    virtual bool IsFitToWindow() const = 0;
};
