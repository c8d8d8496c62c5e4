/*
 * Runs the helper as a child process and exchanges messages with it over its standard input and
 * output. ProxyOpen starts it, and the adapter message it sends fills m_info, which gates the
 * traffic: without it SendFrame refuses and arriving frames are dropped. Output passes through
 * m_reader to OnMessage, which hands frames to the receiver. Failures meet in Fail, which reports
 * just the first until ProxyOpen clears m_bFailed.
 */
#include "frameproxy/FrameProxyClient.h"

#include <vector>

#include <QFileInfo>

#include "protocol/PrintableText.h"

namespace {

constexpr qint64 kQueueBytes =
    FrameProxyClient::kQueueFrames * (kProxyMessageHeaderSize + 1 + kProxyFrameSize);

} // namespace

FrameProxyClient::FrameProxyClient(FrameProxySettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &FrameProxyClient::OnOutput);
    connect(&m_process, &QProcess::bytesWritten, this, &FrameProxyClient::OnWritten);
    // A helper that never started gives no finished signal, so that is reported here; a crash is
    // left to the handler below.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Fail(QStringLiteral("cannot start %1: %2").arg(HelperName(), m_process.errorString()));
    });
    connect(&m_process, &QProcess::finished, this, [this](int exitCode) {
        // Cleared here too, because Fail returns early after a first failure or a ProxyClose.
        m_info.reset();
        Fail(
            QStringLiteral("%1 ended with status %2").arg(HelperName(), QString::number(exitCode)));
    });
}

FrameProxyClient::~FrameProxyClient()
{
    // Cut first: m_process is destroyed after m_info, so a late finished signal would otherwise
    // run its handler on a dead member.
    m_process.disconnect(this);
    ProxyClose();
}

void FrameProxyClient::ProxyOpen()
{
    if (IsRunning())
        return;
    // Drops a message the last helper left half sent, which would garble the first one of the new
    // run.
    m_reader = ProxyMessageReader();
    m_info.reset();
    m_bFailed = false;
    m_bRefused = false;
    m_nRefusedFrames = 0;
    m_saidRefusals.clear();
    QStringList arguments;
    if (!m_settings.interfaceName.isEmpty())
        arguments << QStringLiteral("--interface") << m_settings.interfaceName;
    m_process.start(m_settings.helperPath, arguments, QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void FrameProxyClient::ProxyClose()
{
    m_info.reset();
    if (!IsRunning())
        return;
    m_bFailed = true; // its end is no failure now
    // The helper ends when its input closes; one that does not is stopped.
    m_process.closeWriteChannel();
    // Holds the caller for up to 500 ms, and up to 500 ms more after a kill.
    if (!m_process.waitForFinished(500)) {
        m_process.kill();
        m_process.waitForFinished(500);
    }
}

bool FrameProxyClient::SendFrame(std::uint32_t adapterId, std::span<const std::uint8_t> frame)
{
    if (!m_info || adapterId != m_info->adapterId)
        return false;
    // Refusal is sticky: once the queue reaches kQueueBytes, frames are turned away until
    // OnWritten sees it below half. At 70 percent a filling queue still accepts and a draining one
    // does not.
    if (m_bRefused || m_process.bytesToWrite() >= kQueueBytes) {
        m_bRefused = true;
        return false;
    }
    std::vector<std::uint8_t> message;
    AppendProxyMessage(message, ProxyMessageType::Frame, frame);
    m_process.write(reinterpret_cast<const char*>(message.data()),
                    static_cast<qint64>(message.size()));
    return true;
}

void FrameProxyClient::SetReceiver(std::uint32_t adapterId, IFrameReceiver* receiver)
{
    // Null detaches at any time; another receiver is ignored unless the adapter is known and
    // matches. The pointer is not owned, so detach it before the receiver dies.
    if (receiver == nullptr || (m_info && adapterId == m_info->adapterId))
        m_pReceiver = receiver;
}

void FrameProxyClient::OnWritten()
{
    if (m_bRefused && m_process.bytesToWrite() < kQueueBytes / 2) {
        // Cleared before the call, so the receiver can send again from inside OnSendReady.
        m_bRefused = false;
        if (m_pReceiver)
            m_pReceiver->OnSendReady();
    }
}

void FrameProxyClient::OnOutput()
{
    const QByteArray bytes = m_process.readAllStandardOutput();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (!m_reader.Feed({data, static_cast<std::size_t>(bytes.size())},
                       [this](const ProxyMessageView& message) { OnMessage(message); })) {
        // Reported before the kill, so that this reason is given and not the exit status.
        Fail(QStringLiteral("%1 sent a malformed message").arg(HelperName()));
        m_process.kill();
    }
}

void FrameProxyClient::OnMessage(const ProxyMessageView& message)
{
    switch (message.type) {
    case ProxyMessageType::AdapterInfo:
        m_info = DecodeAdapterInfo(message.payload);
        if (m_info)
            Q_EMIT Opened();
        else
            Fail(QStringLiteral("%1 reported an unreadable adapter").arg(HelperName()));
        break;
    case ProxyMessageType::Frame:
        if (m_pReceiver && m_info)
            m_pReceiver->OnFrame(message.payload);
        break;
    case ProxyMessageType::Refused:
        OnRefusal(message.payload);
        break;
    case ProxyMessageType::Error:
        Fail(QString::fromStdString(PrintableText(
            {reinterpret_cast<const char*>(message.payload.data()), message.payload.size()})));
        break;
    }
}

void FrameProxyClient::OnRefusal(std::span<const std::uint8_t> payload)
{
    const auto refusal = DecodeRefusal(payload);
    if (!refusal) {
        Fail(QStringLiteral("%1 reported an unreadable refusal").arg(HelperName()));
        return;
    }
    m_nRefusedFrames += refusal->count;
    // The warning gives the count of the first message with that reason: 3 frames and then 5 log
    // 3, while RefusedFrames() reaches 8.
    if (m_saidRefusals.insert(refusal->reason).second)
        qWarning("%s did not send %u frames: %s", qPrintable(HelperName()), refusal->count,
                 RefusalText(refusal->reason));
}

void FrameProxyClient::Fail(const QString& reason)
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_info.reset();
    Q_EMIT Failed(reason);
}

QString FrameProxyClient::HelperName() const
{
    return QFileInfo(m_settings.helperPath).fileName();
}
