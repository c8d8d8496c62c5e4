#pragma once

#include <string>

// Told of every Beacon heard; the address is the announced text, used as given.
class IBeaconSink {
public:
    virtual ~IBeaconSink() = default;
    virtual void OnBeacon(const std::string& address, bool reflectorWireless) = 0;
};
