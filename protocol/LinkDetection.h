#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the kernel publishes routes and interfaces; tests point these at a fixture tree.
struct LinkPaths final {
    std::filesystem::path routeTable = "/proc/net/route";
    std::filesystem::path netClass = "/sys/class/net";
};

// The interface that carries the IPv4 default route (lowest metric wins), read from a
// /proc/net/route table; nothing when there is no default route.
std::optional<std::string> DefaultRouteInterface(std::string_view routeTable);

// The interface that carries the route to an IPv4 address: the longest matching prefix, then the
// lowest metric; "lo" for loopback addresses; nothing without a route or for anything else.
std::optional<std::string> RouteInterface(std::string_view routeTable, std::string_view address);

// The same, read from the system's route table.
std::optional<std::string> RouteInterfaceFor(std::string_view address, const LinkPaths& paths = {});

// The host counts as wireless when the interface of its default route is a wireless one.
bool DetectWirelessLink(const LinkPaths& paths = {});

// Parses "wired" or "wireless", the value of the programs' link override flags.
std::optional<bool> ParseLinkChoice(std::string_view text);
