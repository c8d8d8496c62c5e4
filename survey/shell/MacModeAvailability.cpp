/*
 * Probes the frame proxy and words the outcome. The settings are stored first because the check
 * runs on exactly those, and they stay with its result for later use. ToolTip reads only the
 * stored result and never probes again.
 */
#include "survey/shell/MacModeAvailability.h"

QString MacModeAvailability::ToolTip() const
{
    switch (check.state) {
    case FrameProxyCheck::State::Available:
        return QStringLiteral("Measure with link-layer frames through the frame proxy");
    case FrameProxyCheck::State::Missing:
        return QStringLiteral("Mac mode needs the frame proxy wavemap-frameproxy, which is not "
                              "installed.");
    case FrameProxyCheck::State::NoLink:
        return QStringLiteral("Mac mode cannot measure on this network now: %1").arg(check.reason);
    case FrameProxyCheck::State::Failed:
        // Leaves the switch for the general text below, which also serves a state without a case
        // here.
        break;
    }
    return QStringLiteral("Mac mode is unavailable: %1").arg(check.reason);
}

MacModeAvailability CheckMacModeAvailability(const std::string& interfaceName)
{
    MacModeAvailability availability;
    availability.proxy = {LocateFrameProxyHelper(), QString::fromStdString(interfaceName)};
    availability.check = CheckFrameProxy(availability.proxy);
    return availability;
}

QString MacModeFailureText()
{
    return QStringLiteral("Unable to open the frame proxy.  Are you sure it's installed?");
}
