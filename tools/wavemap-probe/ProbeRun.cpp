#include "ProbeRun.h"

#include <QCoreApplication>

#include "protocol/Ports.h"
#include "protocol/PrintableText.h"

namespace {

constexpr int kExitSilence = 1;

} // namespace

ProbeRun::ProbeRun(const ProbeOptions& options, QTextStream& out, QTextStream& err)
    : m_options(options), m_err(err),
      m_report(out, options.format, [this] { return m_measurement.Control().Reflector(); }),
      m_measurement(m_report, options.localWireless)
{
    m_report.SetSampleHandler([this] { OnSample(); });
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(options.timeoutSeconds * 1000);
    connect(&m_watchdog, &QTimer::timeout, this, &ProbeRun::OnSilence);
}

bool ProbeRun::Start()
{
    if (m_options.reflector) {
        // A named reflector sends no Beacon to tell its link; it is taken as wired.
        m_measurement.Control().MeasureReflector(*m_options.reflector, false);
    } else if (const auto failure = m_measurement.Control().ListenForBeacons()) {
        m_err << "wavemap-probe: cannot hear Beacons: " << QString::fromStdString(*failure)
              << ". Stop the other listener, or name the reflector with --reflector HOST."
              << Qt::endl;
        return false;
    }
    if (m_options.timeoutSeconds > 0)
        m_watchdog.start();
    return true;
}

void ProbeRun::OnSample()
{
    ++m_nSamples;
    if (m_options.count > 0 && m_nSamples >= m_options.count) {
        m_watchdog.stop();
        QCoreApplication::exit(0);
    } else if (m_options.timeoutSeconds > 0) {
        m_watchdog.start();
    }
}

QString ProbeRun::Reflector() const
{
    return QString::fromStdString(PrintableText(m_measurement.Control().Reflector()));
}

void ProbeRun::OnSilence()
{
    const QString seconds = QString::number(m_options.timeoutSeconds);
    if (!m_report.HeardReflector())
        m_err << QStringLiteral(
                     "wavemap-probe: no reflector heard within %1 s (no Beacon on UDP port %2). "
                     "Start echomat on this subnet, or name it with --reflector HOST.")
                     .arg(seconds)
                     .arg(BEACON_PORT)
              << Qt::endl;
    else if (const auto failure = m_measurement.Control().ProbeFailure())
        m_err << QStringLiteral("wavemap-probe: no sample within %1 s: the reflector at %2 %3.")
                     .arg(seconds, Reflector(), QString::fromStdString(*failure))
              << Qt::endl;
    else
        m_err << QStringLiteral(
                     "wavemap-probe: no sample from reflector %1 within %2 s. Check that echomat "
                     "runs there and that TCP port %3 is reachable.")
                     .arg(Reflector(), seconds)
                     .arg(ECHO_PORT)
              << Qt::endl;
    QCoreApplication::exit(kExitSilence);
}
