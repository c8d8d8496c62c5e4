#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QTextStream>
#include <QTimer>

#include "ProbeReport.h"
#include "survey/measure/LiveMeasurement.h"
#include "survey/measure/MacMeasurement.h"

struct ProbeOptions final {
    std::optional<std::string> reflector; // skips discovery when set
    bool mac = false;                     // measures with Mac-mode frames instead of TCP
    std::string macInterface;             // empty: the interface of the default route
    std::optional<bool> localWireless;    // overrides link detection when set
    int count = 0;                        // samples to print; 0 runs until stopped
    int timeoutSeconds = 10;              // longest wait for a sample; 0 waits for ever
    ProbeReport::Format format = ProbeReport::Format::Text;
};

// One run of the command-line probe: measures until enough samples were printed, or fails when
// nothing is heard for the time-out.
class ProbeRun final : public QObject {
public:
    ProbeRun(const ProbeOptions& options, QTextStream& out, QTextStream& err);

    // Starts measuring; the application's event loop does the rest and exits with the result.
    // False, with the reason on the error stream, when no Beacon could ever be heard.
    bool Start();

private:
    void OnSample();
    void OnSilence();
    void OnProxyFailed(const QString& reason);
    QString Reflector() const;
    QString ReflectorSilence(const QString& seconds) const;
    // Tells why the run ends: on stderr and, in JSON, as the last line of stdout.
    void ReportFailure(const QString& reason);
    void Fail(int code, const QString& reason);

    ProbeOptions m_options;
    QTextStream& m_err;
    ProbeReport m_report;
    std::unique_ptr<LiveMeasurement> m_pLive; // TCP/IP mode
    std::unique_ptr<MacMeasurement> m_pMac;   // Mac mode
    QTimer m_watchdog;
    int m_nSamples = 0;
};
