#include "protocol/LinkDetection.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr unsigned kRouteFlagUp = 0x1;

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<unsigned long> ParseNumber(const std::string& text, int base)
{
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> DefaultRouteInterface(std::string_view routeTable)
{
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line); // column headings

    std::optional<std::string> best;
    unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >>
              mask))
            continue;
        const auto dest = ParseNumber(destination, 16);
        const auto netmask = ParseNumber(mask, 16);
        const auto routeFlags = ParseNumber(flags, 16);
        const auto routeMetric = ParseNumber(metric, 10);
        if (!dest || !netmask || !routeFlags || !routeMetric)
            continue;
        const bool isDefault = *dest == 0 && *netmask == 0;
        const bool isUp = (*routeFlags & kRouteFlagUp) != 0;
        if (isDefault && isUp && (!best || *routeMetric < bestMetric)) {
            best = iface;
            bestMetric = *routeMetric;
        }
    }
    return best;
}

bool DetectWirelessLink(const LinkPaths& paths)
{
    const auto iface = DefaultRouteInterface(ReadWholeFile(paths.routeTable));
    if (!iface || iface->find('/') != std::string::npos || *iface == ".." || *iface == ".")
        return false;
    const std::filesystem::path dir = paths.netClass / *iface;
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
    return std::nullopt;
}
