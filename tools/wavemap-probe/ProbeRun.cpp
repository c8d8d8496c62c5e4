/*
 * Drives one probe run on the Qt event loop. The constructor builds either the Mac-mode or the
 * TCP/IP measurement, and Start sets it going. Samples reach the report, which prints them and
 * then calls OnSample to count them and restart the watchdog. The run ends through
 * QCoreApplication::exit: with 0 once enough samples are printed, or through Fail when the
 * watchdog fires or the frame proxy fails.
 */
#include "ProbeRun.h"

#include <QCoreApplication>

#include "frameproxy/FrameProxyLocator.h"
#include "protocol/Ports.h"
#include "protocol/PrintableText.h"
#include "survey/linkfacts/LinkFacts.h"

namespace {

constexpr int kExitSilence = 1;
constexpr int kExitProxyFailure = 1;

} // namespace

// The report calls the reflector function only when it prints a sample, by which time one of the
// measurements exists. Both measurements hold a reference to m_report, which is declared before
// them and so is destroyed after them.
ProbeRun::ProbeRun(const ProbeOptions& options, QTextStream& out, QTextStream& err)
    : m_options(options), m_err(err),
      m_report(out, options.format, [this] { return Reflector().toStdString(); })
{
    // Exactly one of m_pMac and m_pLive is set; the other methods test m_pMac and otherwise use
    // m_pLive unchecked.
    if (options.mac) {
        m_pMac = std::make_unique<MacMeasurement>(
            m_report,
            FrameProxySettings{LocateFrameProxyHelper(),
                               QString::fromStdString(options.macInterface)},
            options.localWireless, true);
        connect(m_pMac.get(), &MacMeasurement::ProxyFailed, this, &ProbeRun::OnProxyFailed);
    } else {
        m_pLive = std::make_unique<LiveMeasurement>(m_report, options.localWireless);
    }
    m_report.SetSampleHandler([this] { OnSample(); });
    m_watchdog.setSingleShot(true);
    // The product must fit an int: the longest time-out the command line takes, 86400 s, gives
    // 86400000 ms.
    m_watchdog.setInterval(options.timeoutSeconds * 1000);
    connect(&m_watchdog, &QTimer::timeout, this, &ProbeRun::OnSilence);
}

bool ProbeRun::Start()
{
    if (m_pMac) {
        m_pMac->Start();
    } else if (m_options.reflector) {
        // A named reflector sends no Beacon to tell its link; it is taken as wired.
        m_pLive->Control().MeasureReflector(*m_options.reflector, false);
    } else if (const auto failure = m_pLive->Control().ListenForBeacons()) {
        // Fail would not do here: the event loop is not running yet, so exit would have no effect.
        // The false return ends the program instead.
        ReportFailure("cannot hear Beacons: " + QString::fromStdString(*failure) +
                      ". Stop the other listener, or name the reflector with --reflector HOST.");
        return false;
    }
    if (m_options.timeoutSeconds > 0)
        m_watchdog.start();
    return true;
}

void ProbeRun::OnSample()
{
    ++m_nSamples;
    // With a count of 3 the third sample ends the run; a count of 0 never does. The watchdog is
    // stopped so that it cannot turn a finished run into a failure.
    if (m_options.count > 0 && m_nSamples >= m_options.count) {
        m_watchdog.stop();
        QCoreApplication::exit(0);
    } else if (m_options.timeoutSeconds > 0) {
        // Starting a running timer begins its interval again, so the time-out runs from the latest
        // sample and not from the start.
        m_watchdog.start();
    }
}

// In Mac mode the peer's MAC address stands for the reflector.
QString ProbeRun::Reflector() const
{
    if (m_pMac)
        return QString::fromStdString(MacText(m_pMac->Control().Meter().PeerMac()));
    return QString::fromStdString(PrintableText(m_pLive->Control().Reflector()));
}

void ProbeRun::OnProxyFailed(const QString& reason)
{
    Fail(kExitProxyFailure, "Mac mode cannot run: " + reason);
}

void ProbeRun::OnSilence()
{
    const QString seconds = QString::number(m_options.timeoutSeconds);
    if (m_pMac)
        Fail(kExitSilence, QStringLiteral("no Mac-mode sample within %1 s. Start echomat "
                                          "--frame-peer on a host of the same LAN segment.")
                               .arg(seconds));
    else
        Fail(kExitSilence, ReflectorSilence(seconds));
}

QString ProbeRun::ReflectorSilence(const QString& seconds) const
{
    // Goes from the earliest obstacle to the latest: no reflector heard, a reflector whose probe
    // failed with a known reason, and last a silence with no known cause. Only called without Mac
    // mode, as it uses m_pLive.
    if (!m_report.HeardReflector()) {
        if (const auto refusal = m_pLive->Control().BeaconRefusal())
            return QStringLiteral("no reflector heard within %1 s: %2.")
                .arg(seconds, QString::fromStdString(*refusal));
        return QStringLiteral("no reflector heard within %1 s (no Beacon on UDP port %2). "
                              "Start echomat on this subnet, or name it with --reflector HOST.")
            .arg(seconds, QString::number(BEACON_PORT));
    }
    if (const auto failure = m_pLive->Control().ProbeFailure())
        return QStringLiteral("no sample within %1 s: the reflector at %2 %3.")
            .arg(seconds, Reflector(), QString::fromStdString(*failure));
    return QStringLiteral("no sample from reflector %1 within %2 s. Check that echomat "
                          "runs there and that TCP port %3 is reachable.")
        .arg(Reflector(), seconds, QString::number(ECHO_PORT));
}

void ProbeRun::ReportFailure(const QString& reason)
{
    // Parts of a reason come from the reflector or the frame proxy.
    const QString shown = QString::fromStdString(PrintableText(reason.toStdString()));
    // The same cleaned text goes to stderr and to the report, so both tell one reason.
    m_err << "wavemap-probe: " << shown << Qt::endl;
    m_report.ReportFailure(shown);
}

void ProbeRun::Fail(int code, const QString& reason)
{
    // Stopped first, so that silence is not reported as a second failure before the loop ends.
    m_watchdog.stop();
    ReportFailure(reason);
    QCoreApplication::exit(code);
}
