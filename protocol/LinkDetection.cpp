/*
 * Works out which interface carries a route, and whether the default one is wireless, from the
 * kernel's route table and interface directories. UpRoutes turns the table text into entries, and
 * the two selection functions pick from those by prefix length and metric. They take the table as
 * text; RouteInterfaceFor and DetectWirelessLink read it from the given paths.
 */
#include "protocol/LinkDetection.h"

#include <arpa/inet.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

constexpr unsigned kRouteFlagUp = 0x1;

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened gives an empty text, which later reads as a table without
    // routes.
    return text.str();
}

std::optional<unsigned long> ParseNumber(const std::string& text, int base)
{
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole field must be a number: an empty one, "12x" or one too large is refused.
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct Route {
    std::string iface;
    std::uint32_t destination = 0; // network byte order, as the table prints it
    std::uint32_t mask = 0;
    unsigned long metric = 0;
};

// The routes of a /proc/net/route table that are up; lines that do not parse are passed over.
std::vector<Route> UpRoutes(std::string_view routeTable)
{
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line); // column headings
    std::vector<Route> routes;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Named in the order of the table's columns; columns after the mask are ignored.
        std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >>
              mask))
            continue;
        const auto dest = ParseNumber(destination, 16);
        const auto netmask = ParseNumber(mask, 16);
        const auto routeFlags = ParseNumber(flags, 16);
        const auto routeMetric = ParseNumber(metric, 10);
        if (!dest || !netmask || !routeFlags || !routeMetric || (*routeFlags & kRouteFlagUp) == 0)
            continue;
        routes.push_back({iface, static_cast<std::uint32_t>(*dest),
                          static_cast<std::uint32_t>(*netmask), *routeMetric});
    }
    return routes;
}

} // namespace

std::optional<std::string> DefaultRouteInterface(std::string_view routeTable)
{
    std::optional<std::string> best;
    unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
    for (const Route& route : UpRoutes(routeTable)) {
        const bool isDefault = route.destination == 0 && route.mask == 0;
        // On equal metrics the earlier line stays.
        if (isDefault && (!best || route.metric < bestMetric)) {
            best = route.iface;
            bestMetric = route.metric;
        }
    }
    return best;
}

std::optional<std::string> RouteInterface(std::string_view routeTable, std::string_view address)
{
    in_addr parsed{};
    // inet_pton needs a terminated string, which a string_view does not promise. Host names fail
    // here, as nothing is resolved.
    if (inet_pton(AF_INET, std::string(address).c_str(), &parsed) != 1) {
        return std::nullopt;
    }
    // Loopback routes live in the local table, which this one does not show.
    if ((ntohl(parsed.s_addr) >> 24) == 127) {
        return "lo";
    }
    std::optional<Route> best;
    for (const Route& route : UpRoutes(routeTable)) {
        if ((parsed.s_addr & route.mask) != route.destination) {
            continue;
        }
        const int length = std::popcount(route.mask);
        // With -1 even a default route of length 0 beats having none, and best is not dereferenced
        // below while it is empty.
        const int bestLength = best ? std::popcount(best->mask) : -1;
        if (length > bestLength || (length == bestLength && route.metric < best->metric)) {
            best = route;
        }
    }
    return best ? std::optional<std::string>(best->iface) : std::nullopt;
}

std::optional<std::string> RouteInterfaceFor(std::string_view address, const LinkPaths& paths)
{
    return RouteInterface(ReadWholeFile(paths.routeTable), address);
}

bool DetectWirelessLink(const LinkPaths& paths)
{
    const auto iface = DefaultRouteInterface(ReadWholeFile(paths.routeTable));
    // The name becomes one directory below netClass, so names that would lead elsewhere are
    // refused.
    if (!iface || iface->find('/') != std::string::npos || *iface == ".." || *iface == ".")
        return false;
    const std::filesystem::path dir = paths.netClass / *iface;
    // With an error code, exists() returns false on failure instead of throwing, so an unreadable
    // directory counts as wired.
    std::error_code ec;
    return std::filesystem::exists(dir / "wireless", ec) ||
           std::filesystem::exists(dir / "phy80211", ec);
}

std::optional<bool> ParseLinkChoice(std::string_view text)
{
    if (text == "wireless")
        return true;
    if (text == "wired")
        return false;
    // The match is exact: "Wired" or an empty text is no choice, which differs from false.
    return std::nullopt;
}
