/*
 * Picks the path of the helper program and tries that program out. Locating just chooses a path
 * and may name a file that does not exist; the check finds that out, then runs the helper once
 * with --check and turns its exit status and the Error message on its output into a state and a
 * text.
 */
#include "frameproxy/FrameProxyLocator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "protocol/FrameProxyExit.h"
#include "protocol/PrintableText.h"

namespace {

constexpr int kCheckTimeoutMs = 3000;
const QString kHelperName = QStringLiteral("wavemap-frameproxy");

bool IsExecutable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Of several Error messages the last one wins; with none the result is empty and CheckFrameProxy
// puts in its own text.
QString ErrorOf(const QByteArray& output)
{
    ProxyMessageReader reader;
    QString reason;
    reader.Feed({reinterpret_cast<const std::uint8_t*>(output.constData()),
                 static_cast<std::size_t>(output.size())},
                [&](const ProxyMessageView& message) {
                    if (message.type == ProxyMessageType::Error)
                        reason = QString::fromStdString(
                            PrintableText({reinterpret_cast<const char*>(message.payload.data()),
                                           message.payload.size()}));
                });
    return reason;
}

} // namespace

QString LocateFrameProxyHelper()
{
    // A path set in the environment wins even when nothing is there, so a wrong one shows up as
    // Missing instead of being passed over.
    QString named = qEnvironmentVariable("WAVEMAP_FRAMEPROXY");
    if (!named.isEmpty())
        return named;
    QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kHelperName;
    if (IsExecutable(beside))
        return beside;
    return QStringLiteral(WAVEMAP_INSTALLED_FRAMEPROXY);
}

FrameProxyCheck CheckFrameProxy(const FrameProxySettings& settings)
{
    if (!IsExecutable(settings.helperPath))
        return {FrameProxyCheck::State::Missing,
                QStringLiteral("The frame proxy %1 is not installed.").arg(settings.helperPath)};
    QStringList arguments{QStringLiteral("--check")};
    if (!settings.interfaceName.isEmpty())
        arguments << QStringLiteral("--interface") << settings.interfaceName;
    QProcess process;
    process.start(settings.helperPath, arguments);
    // Blocks for up to three seconds; a helper that could not be started ends up here as well.
    if (!process.waitForFinished(kCheckTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {FrameProxyCheck::State::Failed,
                QStringLiteral("The frame proxy %1 did not answer.").arg(settings.helperPath)};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {FrameProxyCheck::State::Available, {}};
    const QString reason = ErrorOf(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is Failed whatever the
    // code.
    const bool noLink =
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == kProxyExitNoLink;
    return {noLink ? FrameProxyCheck::State::NoLink : FrameProxyCheck::State::Failed,
            reason.isEmpty() ? QStringLiteral("The frame proxy %1 failed.").arg(settings.helperPath)
                             : reason};
}
