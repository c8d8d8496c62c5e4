#pragma once

#include <optional>
#include <set>

#include <QObject>
#include <QProcess>
#include <QString>

#include "protocol/FrameProxyCodec.h"
#include "protocol/IFrameProxy.h"

// Where the helper is and which interface it serves; an empty interface means the one of the
// default route.
struct FrameProxySettings {
    QString helperPath;
    QString interfaceName;
};

// The client side of the frame-proxy helper: it starts the helper, learns its adapter, sends
// frames through it and hands on what arrives. Nothing here blocks: frames are refused while
// too many wait to be written, and OnSendReady follows once the helper has caught up.
class FrameProxyClient final : public QObject, public IFrameProxy {
    Q_OBJECT

public:
    // Frames allowed to wait for the helper before further ones are refused: a peer's answers
    // to every frame a survey program keeps in flight, with room to spare.
    static constexpr int kQueueFrames = kMaxProxyFramesInFlight + 64;

    explicit FrameProxyClient(FrameProxySettings settings, QObject* parent = nullptr);
    ~FrameProxyClient() override;

    // Starts the helper; Opened or Failed follows.
    void ProxyOpen();
    // Ends the helper; a later ProxyOpen starts a new one.
    void ProxyClose();
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

    std::optional<ProxyAdapterInfo> GetAdapterInfo() override { return m_info; }
    // Frames the helper would not send since it started.
    std::uint64_t RefusedFrames() const { return m_nRefusedFrames; }
    bool SendFrame(std::uint32_t adapterId, std::span<const std::uint8_t> frame) override;
    void SetReceiver(std::uint32_t adapterId, IFrameReceiver* receiver) override;

Q_SIGNALS:
    void Opened();
    // Why the helper cannot serve, for the user.
    void Failed(const QString& reason);

private:
    void OnOutput();
    void OnMessage(const ProxyMessageView& message);
    void OnWritten();
    void OnRefusal(std::span<const std::uint8_t> payload);
    void Fail(const QString& reason);
    QString HelperName() const;

    FrameProxySettings m_settings;
    QProcess m_process;
    ProxyMessageReader m_reader;
    std::optional<ProxyAdapterInfo> m_info;
    IFrameReceiver* m_pReceiver = nullptr;
    bool m_bRefused = false;
    bool m_bFailed = false;
    std::uint64_t m_nRefusedFrames = 0;
    // Each reason is said once per helper run.
    std::set<FrameRefusal> m_saidRefusals;
};
