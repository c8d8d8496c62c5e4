#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "survey/linkfacts/LinkFacts.h"

// Which nl80211 answer a message was.
enum class Nl80211Message : std::uint8_t { Interface, Station, Scan, Survey, Other };

struct Nl80211Result {
    Nl80211Message m_kind = Nl80211Message::Other;
    // Why the message was refused whole; empty when it was read. A single attribute that is out
    // of bounds is left out without refusing the rest.
    std::string m_strProblem;
};

// Far above any nl80211 answer a reader asks for; larger is refused unread.
inline constexpr std::size_t kMaxNl80211MessageBytes = std::size_t{64} * 1024;

// Reads one netlink message (its header included) that nl80211 sent in answer to
// GET_INTERFACE, GET_STATION, GET_SCAN or GET_SURVEY, and adds what it tells to `facts`.
// A station other than the BSSID already known is another peer and adds nothing; a scan result
// counts only for the BSS the interface is associated with; a survey only for the channel in use.
Nl80211Result ParseNl80211Message(std::span<const std::uint8_t> message, LinkFacts& facts);
