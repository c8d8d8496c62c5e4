/*
 * Opens an access point's web page or a telnet session through a launcher interface, which keeps
 * the choice of program and its fallback apart from the desktop calls. Both launch functions
 * return nullopt on success and a message for the user otherwise.
 */
#include "survey/accesspoint/ProgramLauncher.h"

#include <QDesktopServices>
#include <QProcess>

namespace {

QString AddressText(const ApAddress& address)
{
    return QString::fromStdString(DottedQuad(address));
}

} // namespace

bool DesktopLauncher::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

std::optional<QString> LaunchWebInterface(IProgramLauncher& launcher, const ApAddress& address)
{
    const QString url = QStringLiteral("http://") + AddressText(address);
    if (launcher.OpenUrl(QUrl(url))) {
        return std::nullopt;
    }
    return QStringLiteral("Could not open %1: no web browser could be started. Open the address "
                          "in a browser yourself.")
        .arg(url);
}

std::optional<QString> LaunchTelnet(IProgramLauncher& launcher, const ApAddress& address)
{
    const QString host = AddressText(address);
    // The telnet URL is tried only if the terminal could not be started. A terminal that starts
    // counts as success, whatever becomes of the telnet inside it.
    if (launcher.StartDetached(QStringLiteral("x-terminal-emulator"),
                               {QStringLiteral("-e"), QStringLiteral("telnet"), host}) ||
        launcher.OpenUrl(QUrl(QStringLiteral("telnet://") + host))) {
        return std::nullopt;
    }
    return QStringLiteral("Could not start telnet to %1: neither x-terminal-emulator nor a "
                          "handler of telnet addresses is installed.")
        .arg(host);
}
