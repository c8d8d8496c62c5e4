/*
 * Reads the state of one interface's link by putting four questions to nl80211 over one netlink
 * socket. Read opens the socket when needed, and Ask sends each request and has Collect match the
 * answer by sequence number and pass it to the parser, which adds to the same LinkFacts. The
 * interface question decides whether there is a wireless link at all; the three dumps after it
 * only add detail. The socket and the family number are kept between readings and dropped together
 * when an answer goes missing.
 */
#include "survey/measure/link/LinkReader.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <span>

#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <sys/socket.h>

#include "platform/ErrorText.h"
#include "survey/measure/link/Nl80211Parser.h"

namespace {

// Bounds one answer: a dump of more messages or receives than these is not a link's answer.
constexpr int kMaxReceives = 64;
constexpr int kMaxMessages = 512;

// Read tells NotWireless from Unreadable by this prefix, so the text Open gives for a missing
// nl80211 must begin with it.
const std::string kNotWireless = "not wireless";

struct MessageFree {
    void operator()(nl_msg* message) const { nlmsg_free(message); }
};
// nl_recv allocates its buffer with malloc, so it must go back through free, not delete.
struct BufferFree {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

// Takes a positive errno, as Collect returns it. 0 is not among these, so a missing answer never
// counts as "not wireless".
bool NotWirelessError(int error)
{
    return error == ENODEV || error == EOPNOTSUPP || error == EINVAL;
}

std::string KernelError(int error)
{
    return "the kernel refused: " + std::string(ErrorText(error));
}

} // namespace

LinkReader::LinkReader(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

LinkReader::~LinkReader()
{
    Close();
}

// May be called when nothing is open. The family number goes with the socket, since Open resolves
// it again for the next one.
void LinkReader::Close()
{
    if (m_pSocket != nullptr) {
        nl_socket_free(m_pSocket);
        m_pSocket = nullptr;
    }
    m_nFamily = -1;
}

// Empty when open; otherwise why not. A kernel without nl80211 has no wireless interface at all.
std::string LinkReader::Open()
{
    if (m_pSocket != nullptr) {
        return {};
    }
    m_pSocket = nl_socket_alloc();
    if (m_pSocket == nullptr) {
        return "no memory for a netlink socket";
    }
    if (const int error = genl_connect(m_pSocket); error < 0) {
        Close();
        return "cannot open a generic netlink socket: " + std::string(nl_geterror(error));
    }
    // Split into whole seconds and the rest, as timeval wants: 500 ms gives 0 s and 500000 us,
    // 1500 ms gives 1 s and 500000 us.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(m_timeout).count();
    const timeval wait{static_cast<time_t>(micros / 1000000),
                       static_cast<suseconds_t>(micros % 1000000)};
    // Set after connecting, when the descriptor exists, and before the family is resolved, so that
    // this first exchange is bounded too.
    setsockopt(nl_socket_get_fd(m_pSocket), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Otherwise libnl would request an acknowledgement with every message, and Collect, which
    // stops at the end of the answer, would leave it queued.
    nl_socket_disable_auto_ack(m_pSocket);
    m_nFamily = genl_ctrl_resolve(m_pSocket, NL80211_GENL_NAME);
    if (m_nFamily < 0) {
        const bool absent = m_nFamily == -NLE_OBJ_NOTFOUND;
        std::string why = absent ? kNotWireless + ": this kernel has no Wi-Fi support"
                                 : "cannot find nl80211: " + std::string(nl_geterror(m_nFamily));
        // Comes after the text is built, because Close resets m_nFamily, which holds the error
        // code.
        Close();
        return why;
    }
    return {};
}

LinkReader::Exchange LinkReader::Ask(std::uint8_t command, bool dump, std::uint32_t ifindex,
                                     LinkFacts& facts)
{
    const std::unique_ptr<nl_msg, MessageFree> request(nlmsg_alloc());
    if (request == nullptr ||
        genlmsg_put(request.get(), NL_AUTO_PORT, NL_AUTO_SEQ, m_nFamily, 0, dump ? NLM_F_DUMP : 0,
                    command, 0) == nullptr ||
        nla_put_u32(request.get(), NL80211_ATTR_IFINDEX, ifindex) < 0) {
        return {0, "no memory for a request"};
    }
    if (const int error = nl_send_auto(m_pSocket, request.get()); error < 0) {
        return {0, "cannot ask the kernel: " + std::string(nl_geterror(error))};
    }
    // The sequence number is filled in by nl_send_auto, so it can be read from the header only
    // after sending.
    return Collect(nlmsg_hdr(request.get())->nlmsg_seq, facts);
}

// Reads the answer to one request: messages of other requests are passed over, and the number
// of receives and messages is bounded.
LinkReader::Exchange LinkReader::Collect(std::uint32_t sequence, LinkFacts& facts)
{
    int messages = 0;
    for (int receive = 0; receive < kMaxReceives; ++receive) {
        sockaddr_nl peer{};
        unsigned char* raw = nullptr;
        const int received = nl_recv(m_pSocket, &peer, &raw, nullptr);
        // Takes ownership at once, so every return below frees the buffer.
        const std::unique_ptr<unsigned char, BufferFree> buffer(raw);
        if (received <= 0) {
            return {0, "no answer from the kernel within " + std::to_string(m_timeout.count()) +
                           " ms"};
        }
        // One receive can hold several messages; nlmsg_next lowers this count until nlmsg_ok finds
        // no whole message left.
        int remaining = received;
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.get()); nlmsg_ok(header, remaining);
             header = nlmsg_next(header, &remaining)) {
            if (header->nlmsg_seq != sequence) {
                continue;
            }
            if (header->nlmsg_type == NLMSG_DONE) {
                return {};
            }
            if (header->nlmsg_type == NLMSG_ERROR) {
                // The error field may be read only once the message is known to hold a full
                // nlmsgerr.
                if (header->nlmsg_len < static_cast<std::uint32_t>(nlmsg_size(sizeof(nlmsgerr)))) {
                    return {0, "a truncated error from the kernel"};
                }
                const auto* error = static_cast<const nlmsgerr*>(nlmsg_data(header));
                // The kernel sends errno negated: -19 becomes 19, ENODEV. A 0 here is an
                // acknowledgement and counts as answered.
                return {-error->error, {}};
            }
            if (++messages > kMaxMessages) {
                return {0, "an answer of more than " + std::to_string(kMaxMessages) + " messages"};
            }
            if (static_cast<int>(header->nlmsg_type) == m_nFamily) {
                ParseNl80211Message(
                    std::span(reinterpret_cast<const std::uint8_t*>(header), header->nlmsg_len),
                    facts);
            }
            // A single answer ends here; the parts of a dump carry this flag, and reading goes on
            // until NLMSG_DONE.
            if ((header->nlmsg_flags & NLM_F_MULTI) == 0) {
                return {};
            }
        }
    }
    return {0, "an answer of more than " + std::to_string(kMaxReceives) + " parts"};
}

LinkReading LinkReader::Read(const std::string& interfaceName)
{
    LinkReading reading;
    // IF_NAMESIZE counts the terminating zero, so a name of that length or more cannot exist and
    // is treated like an unknown one, index 0.
    const unsigned index =
        interfaceName.size() < IF_NAMESIZE ? if_nametoindex(interfaceName.c_str()) : 0;
    if (index == 0) {
        reading.m_strReason = "no interface named " + interfaceName;
        return reading;
    }
    if (std::string problem = Open(); !problem.empty()) {
        // The state is judged before the text is moved out of problem.
        reading.m_state =
            problem.starts_with(kNotWireless) ? LinkStatus::NotWireless : LinkStatus::Unreadable;
        reading.m_strReason = std::move(problem);
        return reading;
    }
    // The interface comes first, then scan before station: the frequency found here wins over the
    // scan's, and the BSSID found by the scan lets the parser turn away other stations.
    const Exchange interface = Ask(NL80211_CMD_GET_INTERFACE, false, index, reading.m_facts);
    if (!interface.m_strProblem.empty() || interface.m_nError != 0) {
        // A socket that missed an answer may hold it still; the next reading starts afresh.
        Close();
        reading.m_state =
            NotWirelessError(interface.m_nError) ? LinkStatus::NotWireless : LinkStatus::Unreadable;
        reading.m_strReason =
            reading.m_state == LinkStatus::NotWireless
                ? kNotWireless
                : (interface.m_strProblem.empty() ? KernelError(interface.m_nError)
                                                  : interface.m_strProblem);
        return reading;
    }
    // The rest is what the driver offers: a part it refuses leaves those facts out.
    for (const std::uint8_t command :
         {NL80211_CMD_GET_SCAN, NL80211_CMD_GET_STATION, NL80211_CMD_GET_SURVEY}) {
        // Only a missing answer ends the loop. An errno from the kernel is passed over, and the
        // next question is still asked.
        if (!Ask(command, true, index, reading.m_facts).m_strProblem.empty()) {
            Close();
            break;
        }
    }
    // Holds even if the loop ended early, since the interface itself has answered as wireless.
    reading.m_state = LinkStatus::Wireless;
    return reading;
}
