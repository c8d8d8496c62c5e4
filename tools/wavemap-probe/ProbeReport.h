#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>
#include <QTextStream>

#include "survey/measure/core/MeasurementParts.h"

// Prints what the measurement reports: one line per sample, one per change of the link state and
// one whenever the figures stop or start again being live, as text or as one JSON object per line;
// in JSON, a failure that ends the run is the last line.
class ProbeReport final : public IMeasurementDisplay {
public:
    enum class Format { Text, Json };

    // reflector names the reflector being measured when a sample is printed.
    ProbeReport(QTextStream& out, Format format, std::function<std::string()> reflector);

    // Called after each sample has been printed.
    void SetSampleHandler(std::function<void()> handler) { m_onSample = std::move(handler); }

    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override;
    void SetLinkState(bool ready, bool localWireless, bool remoteWireless) override;
    void OnMeasurementReset() override {}
    void SetLive(bool live, const std::string& reason) override;
    // The latest link reading goes with every sample line from now on.
    void OnLinkReading(const LinkReading& reading) override { m_link = reading; }
    // The failure that ends the run; in text mode stderr alone tells it. Nothing is printed after.
    void ReportFailure(const QString& reason);

    bool HeardReflector() const { return m_bHeardReflector; }

    // With a link reading, JSON gains a "link" object and text a short "Link:" part.
    static QString SampleLine(Format format, std::int32_t remaining, std::int32_t throughput,
                              std::int32_t stability, const std::string& reflector,
                              const std::optional<LinkReading>& link = std::nullopt);
    static QString LinkLine(Format format, bool ready, bool localWireless, bool remoteWireless);
    static QString LiveLine(Format format, bool live, const std::string& reason);
    static QString ErrorLine(const QString& reason);

private:
    struct LinkState {
        bool ready, localWireless, remoteWireless;
        bool operator==(const LinkState&) const = default;
    };

    QTextStream& m_out;
    Format m_format;
    std::function<std::string()> m_reflector;
    std::function<void()> m_onSample;
    std::optional<LinkState> m_lastLink;
    // Every sample line tells the link, even before the first reading arrives.
    LinkReading m_link{LinkStatus::Unreadable, "not read yet", {}};
    bool m_bHeardReflector = false;
    bool m_bEnded = false;
};
