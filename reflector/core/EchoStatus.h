#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where the echo service writes its status line: the window's label, or stdout when headless.
class IStatusSink {
public:
    virtual ~IStatusSink() = default;
    virtual void SetStatus(std::string_view text) = 0;
};

inline constexpr std::string_view kStatusConnected = "Connected.";
inline constexpr std::string_view kStatusReceiving = "Receiving data....";
inline constexpr std::string_view kStatusReflected = "Data reflected...";
inline constexpr std::string_view kStatusWaiting = "Waiting on port 0x1234....";

// "Reflecting data.... %i KB data block" with the length in whole KB, rounded down.
std::string ReflectingStatus(std::int32_t length);

// The status line once the service runs: "Pinging port 0x4444.  Listening on port 0x1234."
std::string ListeningStatus();
