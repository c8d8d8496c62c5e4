#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "survey/accesspoint/core/ApReplies.h"

// Starts outside programs without waiting for them. The program uses the desktop's; tests
// record what would have started.
class IProgramLauncher {
public:
    virtual ~IProgramLauncher() = default;

    // The URL in the user's preferred application; false when none could be started.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // The program with exactly these arguments, detached and never through a shell; false when
    // it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class DesktopLauncher final : public IProgramLauncher {
public:
    bool OpenUrl(const QUrl& url) override;
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};

// The access point's web interface in the browser. The reason, when nothing could be started.
std::optional<QString> LaunchWebInterface(IProgramLauncher& launcher, const ApAddress& address);
// A terminal running the system's telnet client on the access point, or failing that whatever
// handles telnet URLs.
std::optional<QString> LaunchTelnet(IProgramLauncher& launcher, const ApAddress& address);
