/*
 * Connects MeasurementControl to real sockets, timers and link detection. The control calls back
 * into this object for its listener and probe and to start or stop the Beacon watch, which runs
 * the timer behind OnTimer together with the link watch. Link readings bypass the control and go
 * straight to the display, which must therefore outlive this object.
 */
#include "survey/measure/LiveMeasurement.h"

#include "protocol/LinkDetection.h"
#include "survey/measure/BeaconListener.h"
#include "survey/measure/ThroughputProbe.h"

LiveMeasurement::LiveMeasurement(IMeasurementDisplay& display, std::optional<bool> localWireless,
                                 const IClock* clock)
    : m_clock(clock ? *clock : m_steadyClock), m_localWireless(localWireless),
      m_control(m_clock, *this, display)
{
    m_beaconWatch.setInterval(MeasurementControl::kBeaconWatchPeriodMs);
    connect(&m_beaconWatch, &QTimer::timeout, this, [this] { m_control.OnTimer(); });
    connect(&m_linkWatch, &LinkWatch::LinkRead, this,
            [&display](const LinkReading& reading) { display.OnLinkReading(reading); });
}

void LiveMeasurement::StartBeaconWatch()
{
    m_beaconWatch.start();
    const std::string& reflector = m_control.Reflector();
    m_linkWatch.Start(LinkInterfaceFor(reflector),
                      QStringLiteral("no route to %1").arg(QString::fromStdString(reflector)));
}

void LiveMeasurement::StopBeaconWatch()
{
    m_beaconWatch.stop();
    m_linkWatch.Stop();
}

std::unique_ptr<IBeaconListener> LiveMeasurement::CreateBeaconListener(IBeaconSink& sink)
{
    return std::make_unique<BeaconListener>(sink);
}

std::unique_ptr<IProbe> LiveMeasurement::CreateProbe(SampleStats& stats, IProbeEvents& events)
{
    return std::make_unique<ThroughputProbe>(m_clock, stats, events);
}

bool LiveMeasurement::DetectWirelessLink()
{
    // The optional itself is tested, so an override of false counts too. The leading :: picks the
    // free function; without it this method would call itself.
    return m_localWireless ? *m_localWireless : ::DetectWirelessLink();
}

MeasurementFactory LiveMeasurementFactory()
{
    return [](IMeasurementDisplay& display) { return std::make_unique<LiveMeasurement>(display); };
}
