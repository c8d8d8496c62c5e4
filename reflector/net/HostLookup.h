#pragma once

#include <string>

// The reflector's own address and where its beacons go by default.
struct HostAddressing final {
    std::string address;      // empty when the host has no IPv4 address at all
    std::string beaconTarget; // the broadcast address of its subnet
};

// Looks up the host's own name and its interfaces and applies ChooseHostAddress.
HostAddressing ResolveHostAddress();
