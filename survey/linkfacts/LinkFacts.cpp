/*
 * Checks the facts of a wireless link against their bounds, works out channel numbers, and words
 * the facts for people and as JSON. The text side builds up from single figures to a rate, to
 * labelled lines, to the joined text; the JSON side collects its fields in JsonFields through
 * AddFacts, which both JSON functions share. Absent facts are skipped on both sides. The functions
 * keep no state between calls.
 */
#include "survey/linkfacts/LinkFacts.h"

#include <algorithm>
#include <iterator>

#include "protocol/PrintableText.h"

namespace {

// Only text for people uses this sign. The JSON takes its signals from std::to_string, whose ASCII
// hyphen a JSON number needs.
constexpr const char* kMinusSign = "\xe2\x88\x92";

// Printable ASCII already: only the quote and the backslash need escaping.
std::string JsonString(const std::string& printable)
{
    std::string text = "\"";
    for (const char c : printable) {
        // A name such as a\b comes out as "a\\b". Control characters are not handled, so callers
        // pass other text through PrintableText first.
        if (c == '"' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
    return text + "\"";
}

class JsonFields final {
public:
    // `json` goes in as it stands, so it must already be a JSON value: a number, true or false, an
    // object, or a string from JsonString. A key added twice would appear twice.
    void Add(const char* key, const std::string& json)
    {
        m_text += (m_text.empty() ? "" : ",") + JsonString(key) + ":" + json;
    }
    // An absent value leaves out the key as well, rather than writing null.
    template <typename T> void AddNumber(const char* key, const std::optional<T>& value)
    {
        if (value) {
            Add(key, std::to_string(*value));
        }
    }
    std::string Object() const { return "{" + m_text + "}"; }

private:
    std::string m_text;
};

std::string RateJson(const LinkRate& rate)
{
    JsonFields fields;
    // The figure goes in without quotes: 8667 becomes 866.7, which is a valid JSON number.
    fields.Add("bitrate", BitrateFigure(rate.m_nBitrate100Kbps));
    fields.AddNumber("mcs", rate.m_nMcs ? std::optional<int>(*rate.m_nMcs) : std::nullopt);
    fields.AddNumber("nss", rate.m_nNss ? std::optional<int>(*rate.m_nNss) : std::nullopt);
    fields.AddNumber("width", rate.m_nWidthMhz);
    fields.Add("shortGuard", rate.m_bShortGuard ? "true" : "false");
    return fields.Object();
}

void AddFacts(JsonFields& fields, const LinkFacts& facts)
{
    const auto dbm = [](const std::optional<std::int8_t>& value) {
        return value ? std::optional<int>(*value) : std::nullopt;
    };
    if (!facts.m_strSsid.empty()) {
        fields.Add("ssid", JsonString(SsidText(facts)));
    }
    if (facts.m_bssid) {
        fields.Add("bssid", JsonString(MacText(*facts.m_bssid)));
    }
    if (facts.m_mac) {
        fields.Add("mac", JsonString(MacText(*facts.m_mac)));
    }
    fields.AddNumber("frequency", facts.m_nFrequencyMhz);
    // A frequency that matches no channel is still written, just without "channel".
    if (facts.m_nFrequencyMhz) {
        fields.AddNumber("channel", ChannelOfFrequency(*facts.m_nFrequencyMhz));
    }
    fields.AddNumber("width", facts.m_nWidthMhz);
    fields.AddNumber("signal", dbm(facts.m_nSignalDbm));
    fields.AddNumber("signalAvg", dbm(facts.m_nSignalAvgDbm));
    fields.AddNumber("noise", dbm(facts.m_nNoiseDbm));
    if (facts.m_tx) {
        fields.Add("tx", RateJson(*facts.m_tx));
    }
    if (facts.m_rx) {
        fields.Add("rx", RateJson(*facts.m_rx));
    }
    fields.AddNumber("connected", facts.m_nConnectedSeconds);
    fields.AddNumber("txRetries", facts.m_nTxRetries);
    fields.AddNumber("txFailed", facts.m_nTxFailed);
}

} // namespace

// Both ends count, so 0 dBm and above is refused along with anything under -120.
bool ValidSignalDbm(int dbm)
{
    return dbm >= kMinSignalDbm && dbm <= kMaxSignalDbm;
}

bool ValidFrequencyMhz(std::uint32_t mhz)
{
    return mhz >= kMinFrequencyMhz && mhz <= kMaxFrequencyMhz;
}

bool ValidWidthMhz(std::uint16_t mhz)
{
    constexpr std::uint16_t kWidths[] = {5, 10, 20, 40, 80, 160, 320};
    return std::find(std::begin(kWidths), std::end(kWidths), mhz) != std::end(kWidths);
}

// An absent fact passes, as there is nothing to check; one present value out of range fails the
// whole set. The retry and failure counts may be any 32-bit number.
bool WithinBounds(const LinkFacts& facts)
{
    const auto within = [](const auto& value, auto valid) { return !value || valid(*value); };
    const auto validRate = [](const LinkRate& rate) {
        // A rate needs a bitrate above 0, and a stream count, if given, of at least 1, while MCS 0
        // is a valid index.
        return rate.m_nBitrate100Kbps > 0 && rate.m_nBitrate100Kbps <= kMaxBitrate100Kbps &&
               (!rate.m_nMcs || *rate.m_nMcs <= kMaxMcs) &&
               (!rate.m_nNss || (*rate.m_nNss > 0 && *rate.m_nNss <= kMaxNss)) &&
               (!rate.m_nWidthMhz || ValidWidthMhz(*rate.m_nWidthMhz));
    };
    const auto validDbm = [](std::int8_t dbm) { return ValidSignalDbm(dbm); };
    return facts.m_strSsid.size() <= kMaxSsidBytes &&
           within(facts.m_nFrequencyMhz, ValidFrequencyMhz) &&
           within(facts.m_nWidthMhz, ValidWidthMhz) && within(facts.m_nSignalDbm, validDbm) &&
           within(facts.m_nSignalAvgDbm, validDbm) && within(facts.m_nNoiseDbm, validDbm) &&
           within(facts.m_tx, validRate) && within(facts.m_rx, validRate) &&
           within(facts.m_nConnectedSeconds,
                  [](std::uint32_t seconds) { return seconds <= kMaxConnectedSeconds; });
}

std::optional<int> ChannelOfFrequency(std::uint32_t mhz)
{
    const auto f = static_cast<int>(mhz);
    // Channel 14 lies off the 5 MHz grid of the others: the formula below would make 2484 channel
    // 15.
    if (f == 2484) {
        return 14;
    }
    if (f >= 2412 && f <= 2472) {
        // 2412 gives 1, 2437 gives 6 and 2472 gives 13.
        return (f - 2407) / 5;
    }
    // This 6 GHz channel lies below the start of that band's grid, where the next formula would
    // give -3.
    if (f == 5935) {
        return 2;
    }
    if (f >= 5955 && f <= 7115) {
        // 5955 gives 1 and 7115 gives 233. The 6 GHz band counts its channels anew, so a number
        // alone does not tell the band.
        return (f - 5950) / 5;
    }
    if (f >= 5000 && f <= 5925) {
        // 5180 gives 36 and 5825 gives 165.
        return (f - 5000) / 5;
    }
    if (f >= 58320 && f <= 70200) {
        // Channels are 2160 MHz apart here: 58320 gives 1 and 60480 gives 2.
        return (f - 56160) / 2160;
    }
    return std::nullopt;
}

std::string SignalText(int dbm)
{
    // The sign is written by hand, so only the digits come from the number: -61 is negated to 61
    // first.
    return (dbm < 0 ? kMinusSign + std::to_string(-dbm) : std::to_string(dbm)) + " dBm";
}

std::string BitrateFigure(std::uint32_t bitrate100Kbps)
{
    // Whole-number arithmetic keeps the decimal exact: 8667 splits into 866 and 7, and 10 gives
    // "1.0".
    return std::to_string(bitrate100Kbps / 10) + "." + std::to_string(bitrate100Kbps % 10);
}

std::string BitrateText(std::uint32_t bitrate100Kbps)
{
    return BitrateFigure(bitrate100Kbps) + " Mbit/s";
}

// Each known detail joins a comma list, and the brackets appear only if the list has something in
// it. The tests ask whether a value is present, not whether it is nonzero, so MCS 0 is shown.
std::string RateText(const LinkRate& rate)
{
    std::string details;
    const auto add = [&details](const std::string& part) {
        details += (details.empty() ? "" : ", ") + part;
    };
    if (rate.m_nMcs) {
        add("MCS " + std::to_string(*rate.m_nMcs));
    }
    if (rate.m_nNss) {
        add(std::to_string(*rate.m_nNss) + (*rate.m_nNss == 1 ? " stream" : " streams"));
    }
    if (rate.m_nWidthMhz) {
        add(std::to_string(*rate.m_nWidthMhz) + " MHz");
    }
    if (rate.m_bShortGuard) {
        add("short guard");
    }
    const std::string text = BitrateText(rate.m_nBitrate100Kbps);
    return details.empty() ? text : text + " (" + details + ")";
}

std::string SsidText(const LinkFacts& facts)
{
    return PrintableText(facts.m_strSsid);
}

std::string ChannelText(const LinkFacts& facts)
{
    // LinkFactLines asks for this text only when the frequency is known, so "unknown" reaches
    // other callers alone.
    if (!facts.m_nFrequencyMhz) {
        return "unknown";
    }
    std::string text = std::to_string(*facts.m_nFrequencyMhz) + " MHz";
    if (facts.m_nWidthMhz) {
        text += ", " + std::to_string(*facts.m_nWidthMhz) + " MHz wide";
    }
    const auto channel = ChannelOfFrequency(*facts.m_nFrequencyMhz);
    // Without a channel the frequency stands without brackets: 5945 MHz lies between the ranges
    // and gives "5945 MHz".
    return channel ? std::to_string(*channel) + " (" + text + ")" : text;
}

std::string LinkShortText(const LinkReading& reading)
{
    if (reading.m_state != LinkStatus::Wireless) {
        return reading.m_strReason;
    }
    const LinkFacts& facts = reading.m_facts;
    // This test also guards the dereference of m_bssid below.
    if (!facts.Joined()) {
        return "not joined";
    }
    std::string text = SsidText(facts) + "  " + MacText(*facts.m_bssid);
    if (facts.m_nFrequencyMhz) {
        if (const auto channel = ChannelOfFrequency(*facts.m_nFrequencyMhz)) {
            text += "  ch " + std::to_string(*channel);
        }
    }
    if (facts.m_nSignalDbm) {
        text += "  " + SignalText(*facts.m_nSignalDbm);
    }
    if (facts.m_tx) {
        text += "  tx " + BitrateText(facts.m_tx->m_nBitrate100Kbps);
    }
    if (facts.m_rx) {
        text += "  rx " + BitrateText(facts.m_rx->m_nBitrate100Kbps);
    }
    return text;
}

std::string LinkFactsText(const LinkFacts& facts)
{
    std::string text;
    // The line break goes before each line but the first, so the text has none at its end and is
    // empty when no fact is known.
    for (const auto& [label, value] : LinkFactLines(facts)) {
        if (!text.empty()) {
            text += '\n';
        }
        text.append(label).append(": ").append(value);
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> LinkFactLines(const LinkFacts& facts)
{
    std::vector<std::pair<std::string, std::string>> lines;
    if (!facts.m_strSsid.empty()) {
        lines.emplace_back("SSID", SsidText(facts));
    }
    if (facts.m_bssid) {
        lines.emplace_back("BSSID", MacText(*facts.m_bssid));
    }
    if (facts.m_nFrequencyMhz) {
        lines.emplace_back("Channel", ChannelText(facts));
    }
    // Average and noise are extras of the signal line: without a current signal they are not
    // shown, though the JSON still has them.
    if (facts.m_nSignalDbm) {
        std::string signal = SignalText(*facts.m_nSignalDbm);
        if (facts.m_nSignalAvgDbm) {
            signal += ", average " + SignalText(*facts.m_nSignalAvgDbm);
        }
        if (facts.m_nNoiseDbm) {
            signal += ", noise " + SignalText(*facts.m_nNoiseDbm);
        }
        lines.emplace_back("Signal", signal);
    }
    if (facts.m_tx) {
        lines.emplace_back("Transmit rate", RateText(*facts.m_tx));
    }
    if (facts.m_rx) {
        lines.emplace_back("Receive rate", RateText(*facts.m_rx));
    }
    // Likewise retries and failures appear only beside a connected time.
    if (facts.m_nConnectedSeconds) {
        std::string connected = std::to_string(*facts.m_nConnectedSeconds) + " s";
        if (facts.m_nTxRetries) {
            connected += ", " + std::to_string(*facts.m_nTxRetries) + " retries";
        }
        if (facts.m_nTxFailed) {
            connected += ", " + std::to_string(*facts.m_nTxFailed) + " failed";
        }
        lines.emplace_back("Connected", connected);
    }
    return lines;
}

std::string LinkFactsJson(const LinkFacts& facts)
{
    JsonFields fields;
    AddFacts(fields, facts);
    return fields.Object();
}

std::string LinkReadingJson(const LinkReading& reading)
{
    JsonFields fields;
    switch (reading.m_state) {
    case LinkStatus::Wireless:
        fields.Add("state", JsonString("wireless"));
        AddFacts(fields, reading.m_facts);
        break;
    case LinkStatus::NotWireless:
    case LinkStatus::Unreadable:
        fields.Add("state", JsonString(reading.m_state == LinkStatus::NotWireless ? "not wireless"
                                                                                  : "unreadable"));
        // The reason may hold any text, and JsonString expects printable ASCII, so it is cleaned
        // first.
        fields.Add("reason", JsonString(PrintableText(reading.m_strReason)));
        break;
    }
    return fields.Object();
}
