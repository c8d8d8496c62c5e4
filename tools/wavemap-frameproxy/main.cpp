/*
 * Starts the frame proxy: it reads the options, cuts its privileges down, opens and binds the
 * packet socket, and hands over to RunProxy. The order matters: the raw-socket capability must
 * last until the socket is open and bound, and is dropped before any frame is moved. Usage errors
 * go to stderr as text, while failures after that go through ReportError to the client on stdout.
 * The exit status tells the starter whether the arguments, the host or the network stopped it.
 */
#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <getopt.h>
#include <unistd.h>

#include "PacketLink.h"
#include "Privileges.h"
#include "ProxyLoop.h"
#include "platform/CommandLineText.h"
#include "protocol/FrameProxyCodec.h"
#include "protocol/FrameProxyExit.h"
#include "protocol/LinkDetection.h"

namespace {

// The identifier and the exit statuses are written out by hand here, so a change to MAC_MODE_OUI
// or to the kProxyExit constants must be repeated in this text.
constexpr const char* kHelp =
    "Usage: wavemap-frameproxy [--interface IFACE] [--check]\n"
    "\n"
    "Frame proxy for the Mac mode of wavemap and echomat: opens a packet socket on one network\n"
    "interface and moves Mac-mode frames (802.3 LLC/SNAP, identifier 0A 3C 71) between it and\n"
    "the program that started it, over standard input and output. No other frames pass.\n"
    "\n"
    "  -i, --interface IFACE  use IFACE instead of the interface of the default route\n"
    "  -c, --check            report the adapter and end, to test that the proxy can run\n"
    "  -h, --help             show this text\n"
    "  -v, --version          show the version and the licence\n"
    "\n"
    "It needs the capability CAP_NET_RAW and drops every other one at start. The install step\n"
    "grants it with: setcap cap_net_raw+ep wavemap-frameproxy\n"
    "\n"
    "Exit status: 1 when it cannot run here, 2 for a wrong argument, 3 when the network offers\n"
    "no interface to serve (no default route, the interface down or gone).\n";

// When error is not empty the other fields may be half filled; main looks at it first, so a wrong
// argument wins even over --help.
struct Options {
    std::optional<std::string> interfaceName;
    bool check = false;
    bool help = false;
    bool version = false;
    std::string error;
};

// The option getopt_long could not take, as typed.
std::string OffendingOption(char* argv[])
{
    // For a short option, or a known option without its value, optopt holds the option's
    // character: a bare "--interface" is told as "-i". For an unknown long name it is 0.
    if (optopt != 0)
        return std::string("-") + char(optopt);
    // optind has already moved past the unknown long option, so the word is one back. "--foo=bar"
    // gives "--foo"; without a '=' the whole word is kept.
    const std::string_view typed = argv[optind - 1];
    return std::string(typed.substr(0, typed.find('=')));
}

Options ParseOptions(int argc, char* argv[])
{
    static const std::array<option, 5> kLongOptions{{{"interface", required_argument, nullptr, 'i'},
                                                     {"check", no_argument, nullptr, 'c'},
                                                     {"help", no_argument, nullptr, 'h'},
                                                     {"version", no_argument, nullptr, 'v'},
                                                     {nullptr, 0, nullptr, 0}}};
    Options options;
    // Silences getopt_long's own messages; the text in options.error takes their place.
    opterr = 0;
    int choice = 0;
    // '+': options end at the first other argument; ':': a missing value is told apart. Read
    // once at start, while no other thread runs.
    // NOLINTBEGIN(concurrency-mt-unsafe)
    while (options.error.empty() &&
           (choice = getopt_long(argc, argv, "+:i:chv", kLongOptions.data(), nullptr)) != -1) {
        switch (choice) {
        case 'i':
            options.interfaceName = optarg;
            break;
        case 'c':
            options.check = true;
            break;
        case 'h':
            options.help = true;
            break;
        case 'v':
            options.version = true;
            break;
        case ':':
            options.error = OffendingOption(argv) + " needs a value";
            break;
        default:
            options.error = UnknownOptionText(OffendingOption(argv));
            break;
        }
    }
    // NOLINTEND(concurrency-mt-unsafe)
    if (options.error.empty() && optind < argc)
        options.error = "unexpected argument '" + std::string(argv[optind]) + "'";
    // Runs only while no error is set, so the first mistake found is the one told.
    if (options.error.empty() && options.interfaceName &&
        !IsValidInterfaceName(*options.interfaceName))
        options.error = "'" + *options.interfaceName + "' is not an interface name";
    return options;
}

std::string OwnPath()
{
    std::array<char, 4096> path{};
    // readlink adds no terminating zero, so the string is built from the returned length. The path
    // only serves the setcap hint, which is why a plain program name will do on failure.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length))
                      : std::string("wavemap-frameproxy");
}

std::optional<std::string> ChooseInterface(const Options& options)
{
    if (options.interfaceName)
        return options.interfaceName;
    // A route table that cannot be read leaves the text empty, and the search then runs on
    // nothing.
    std::ifstream routes(LinkPaths{}.routeTable);
    std::stringstream table;
    table << routes.rdbuf();
    // A name from the route table is used only when it is one the kernel could have made.
    const auto name = DefaultRouteInterface(table.str());
    return name && IsValidInterfaceName(*name) ? name : std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // Without this, writing to a client that has gone would kill the process; now the write fails
    // and WriteAll can return false.
    std::signal(SIGPIPE, SIG_IGN);
    const Options options = ParseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fputs(UsageErrorText("wavemap-frameproxy", options.error).c_str(), stderr);
        return kProxyExitUsage;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? kHelp : VersionText("wavemap-frameproxy").c_str(), stdout);
        return 0;
    }
    if (const std::string error = KeepOnlyRawSocketCapability(); !error.empty()) {
        ReportError(STDOUT_FILENO, error);
        return kProxyExitFailure;
    }
    // The socket comes first: a proxy that cannot run is said as such whatever the network.
    PacketLink link;
    if (std::string error = link.OpenSocket(); !error.empty()) {
        // Matches the wording of the system's EPERM message, so the hint appears only when a
        // permission is lacking.
        if (error.find("not permitted") != std::string::npos)
            error += "; grant the capability with: sudo setcap cap_net_raw+ep " + OwnPath();
        ReportError(STDOUT_FILENO, error);
        return kProxyExitFailure;
    }
    const std::optional<std::string> interfaceName = ChooseInterface(options);
    if (!interfaceName) {
        ReportError(STDOUT_FILENO, "no default route to take the interface from; name one with "
                                   "--interface or the Mac-mode interface setting");
        return kProxyExitNoLink;
    }
    // From here a failure lies with the chosen interface, hence the no-link status rather than the
    // general one.
    if (const std::string error = link.Bind(*interfaceName); !error.empty()) {
        ReportError(STDOUT_FILENO, error);
        return kProxyExitNoLink;
    }
    // An open packet socket keeps working without the capability, so the frame loop needs no
    // privilege.
    if (const std::string error = DropAllCapabilities(); !error.empty()) {
        ReportError(STDOUT_FILENO, error);
        return kProxyExitFailure;
    }
    // Status 0 here means that the socket was opened and bound, the capabilities were dropped and
    // the adapter message was written in full.
    if (options.check) {
        std::vector<std::uint8_t> message;
        AppendProxyMessage(message, ProxyMessageType::AdapterInfo, EncodeAdapterInfo(link.Info()));
        return WriteAll(STDOUT_FILENO, message) ? 0 : kProxyExitFailure;
    }
    return RunProxy(link, STDIN_FILENO, STDOUT_FILENO);
}
