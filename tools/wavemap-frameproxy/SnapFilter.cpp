#include "SnapFilter.h"

#include <array>
#include <cerrno>

#include <linux/filter.h>
#include <sys/socket.h>

#include "platform/ErrorText.h"
#include "protocol/ProxyFrame.h"

namespace {

constexpr std::uint32_t kLlcAndOuiStart =
    (0xAAu << 24) | (0xAAu << 16) | (0x03u << 8) | MAC_MODE_OUI[0];
constexpr std::uint32_t kOuiEnd = (std::uint32_t{MAC_MODE_OUI[1]} << 8) | MAC_MODE_OUI[2];
constexpr std::uint32_t kLargestLength = 1500;
// Whole frames up to the receive buffer; longer ones are cut and then skipped as too long.
constexpr std::uint32_t kKeepBytes = kProxyReceiveBufferSize + 1;

// A load past the end of a short frame ends the program with 0: the frame is dropped.
constexpr std::array<sock_filter, 8> kProgram{{
    BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 12),                    // 802.3 length
    BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, kLargestLength, 5, 0), // an EtherType: drop
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, 14),                    // LLC and the first OUI byte
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kLlcAndOuiStart, 0, 3),
    BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 18), // the rest of the OUI
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kOuiEnd, 0, 1),
    BPF_STMT(BPF_RET | BPF_K, kKeepBytes),
    BPF_STMT(BPF_RET | BPF_K, 0),
}};

} // namespace

std::string AttachSnapFilter(int fd)
{
    auto program = kProgram;
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) != 0)
        return std::string("cannot filter the packet socket: ") + ErrorText(errno);
    return {};
}
