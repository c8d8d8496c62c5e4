#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "survey/linkfacts/LinkFacts.h"

struct nl_sock;

// Asks the kernel's nl80211 family, over generic netlink, what one interface's link is: the
// interface, the BSS it is associated with, its station entry and the survey of its channel.
// No privilege is needed. Every wait is bounded by the timeout, so a reading never hangs; it
// blocks its caller for up to a few timeouts and so belongs on a thread of its own.
class LinkReader final {
public:
    explicit LinkReader(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    ~LinkReader();
    LinkReader(const LinkReader&) = delete;
    LinkReader& operator=(const LinkReader&) = delete;

    LinkReading Read(const std::string& interfaceName);

private:
    struct Exchange {
        int m_nError = 0;         // the kernel's errno, 0 when it answered
        std::string m_strProblem; // set when no complete answer arrived
    };
    std::string Open();
    void Close();
    Exchange Ask(std::uint8_t command, bool dump, std::uint32_t ifindex, LinkFacts& facts);
    Exchange Collect(std::uint32_t sequence, LinkFacts& facts);

    std::chrono::milliseconds m_timeout;
    nl_sock* m_pSocket = nullptr;
    int m_nFamily = -1;
};
