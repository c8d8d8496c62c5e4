#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/ProxyFrame.h"

// What the radio saw of its link at one moment, as plain values: each fact is absent unless the
// kernel gave it and it lies within the bounds below.
inline constexpr std::size_t kMaxSsidBytes = 32;
inline constexpr int kMinSignalDbm = -120;
inline constexpr int kMaxSignalDbm = -1;
inline constexpr std::uint32_t kMinFrequencyMhz = 2400;
inline constexpr std::uint32_t kMaxFrequencyMhz = 71000;
// In units of 100 kbit/s, as the kernel counts: 100 Gbit/s is beyond any radio.
inline constexpr std::uint32_t kMaxBitrate100Kbps = 1000000;
inline constexpr std::uint8_t kMaxMcs = 76;
inline constexpr std::uint8_t kMaxNss = 16;
// Ten years of one association is damage, not a link.
inline constexpr std::uint32_t kMaxConnectedSeconds = 10u * 366u * 24u * 3600u;

struct LinkRate {
    std::uint32_t m_nBitrate100Kbps = 0;
    std::optional<std::uint8_t> m_nMcs;
    std::optional<std::uint8_t> m_nNss;
    std::optional<std::uint16_t> m_nWidthMhz;
    bool m_bShortGuard = false;

    bool operator==(const LinkRate&) const = default;
};

struct LinkFacts {
    std::string m_strSsid; // raw bytes as the access point sends them; cleaned before showing
    std::optional<MacAddress> m_bssid;
    std::optional<MacAddress> m_mac;
    std::optional<std::uint32_t> m_nFrequencyMhz;
    std::optional<std::uint16_t> m_nWidthMhz;
    std::optional<std::int8_t> m_nSignalDbm;
    std::optional<std::int8_t> m_nSignalAvgDbm;
    std::optional<std::int8_t> m_nNoiseDbm;
    std::optional<LinkRate> m_tx;
    std::optional<LinkRate> m_rx;
    std::optional<std::uint32_t> m_nConnectedSeconds;
    std::optional<std::uint32_t> m_nTxRetries;
    std::optional<std::uint32_t> m_nTxFailed;

    bool Joined() const { return m_bssid.has_value(); }
    bool operator==(const LinkFacts&) const = default;
};

// What one reading of the link gave: facts, or why there are none.
enum class LinkStatus : std::uint8_t { Wireless, NotWireless, Unreadable };

struct LinkReading {
    LinkStatus m_state = LinkStatus::Unreadable;
    std::string m_strReason; // for NotWireless and Unreadable
    LinkFacts m_facts;

    bool operator==(const LinkReading&) const = default;
};

bool ValidSignalDbm(int dbm);
bool ValidFrequencyMhz(std::uint32_t mhz);
// 5, 10, 20, 40, 80, 160 or 320 MHz.
bool ValidWidthMhz(std::uint16_t mhz);
// Whether every fact lies within the bounds above, as facts read from a file must.
bool WithinBounds(const LinkFacts& facts);

// The channel number of a centre frequency in the 2.4, 5, 6 and 60 GHz bands.
std::optional<int> ChannelOfFrequency(std::uint32_t mhz);

// "−61 dBm", with a true minus sign, UTF-8.
std::string SignalText(int dbm);
// "866.7": megabits per second with the one decimal the kernel gives.
std::string BitrateFigure(std::uint32_t bitrate100Kbps);
// "866.7 Mbit/s".
std::string BitrateText(std::uint32_t bitrate100Kbps);
// "866.7 Mbit/s (MCS 9, 2 streams, 80 MHz)": what is known of a rate.
std::string RateText(const LinkRate& rate);
// The SSID made safe to print: bytes outside printable ASCII become \xHH.
std::string SsidText(const LinkFacts& facts);
// "36 (5180 MHz, 80 MHz wide)": the channel, its centre frequency and width.
std::string ChannelText(const LinkFacts& facts);

// What is known of a link as labelled lines, in the order dialogs and reports list them:
// "SSID", "BSSID", "Channel", "Signal", "Transmit rate", "Receive rate", "Connected".
std::vector<std::pair<std::string, std::string>> LinkFactLines(const LinkFacts& facts);
// Those lines as "Label: value", one per line.
std::string LinkFactsText(const LinkFacts& facts);

// The facts as one compact JSON object: "ssid", "bssid", "mac", "frequency" and "channel", "width"
// (MHz), "signal", "signalAvg", "noise" (dBm), "tx" and "rx" ({"bitrate" in Mbit/s, "mcs", "nss",
// "width", "shortGuard"}), "connected" (s), "txRetries", "txFailed"; what is unknown is left out.
std::string LinkFactsJson(const LinkFacts& facts);
// A reading as JSON: {"state": "wireless", ...the facts} or {"state": "not wireless" or
// "unreadable", "reason": why}.
std::string LinkReadingJson(const LinkReading& reading);

// One line for a status bar or a probe's text output:
// "Office  aa:bb:cc:dd:ee:ff  ch 36  −61 dBm  tx 866.7 rx 780.0 Mbit/s".
std::string LinkShortText(const LinkReading& reading);
