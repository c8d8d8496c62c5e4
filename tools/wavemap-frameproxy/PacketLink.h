#pragma once

#include <span>
#include <string>
#include <string_view>

#include "protocol/FrameProxyCodec.h"

// Interface names as the kernel allows them, so a name from the command line cannot be a path.
bool IsValidInterfaceName(std::string_view name);

struct ReceiveResult {
    enum class Status { Frame, Skipped, NoneWaiting, Failed };
    Status status;
    std::size_t length = 0;
};

// A packet socket on one interface for 802.2 (LLC) frames.
class PacketLink final {
public:
    PacketLink() = default;
    ~PacketLink();
    PacketLink(const PacketLink&) = delete;
    PacketLink& operator=(const PacketLink&) = delete;

    // Opens the packet socket, which needs CAP_NET_RAW and no interface yet. Returns an error
    // text, empty when the socket is open.
    std::string OpenSocket();
    // Binds the open socket to an interface that is there and up. Returns an error text, empty
    // when the link is ready.
    std::string Bind(const std::string& interfaceName);

    int Descriptor() const { return m_fd; }
    const ProxyAdapterInfo& Info() const { return m_info; }

    // Sends one frame; false with errno set when the kernel would not take it.
    bool Send(std::span<const std::uint8_t> frame) const;
    // Takes one waiting frame, without waiting for one, into `buffer`. Frames this host sent
    // and frames longer than the buffer are skipped: no Mac-mode answers.
    ReceiveResult Receive(std::span<std::uint8_t> buffer) const;

private:
    // Empties the socket of whatever came before the link was ready.
    void Drain() const;

    int m_fd = -1;
    ProxyAdapterInfo m_info;
};
