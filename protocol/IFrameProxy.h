#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/FrameProxyCodec.h"

// Told what the frame proxy delivers for the adapter it was registered with.
class IFrameReceiver {
public:
    virtual ~IFrameReceiver() = default;
    virtual void OnFrame(std::span<const std::uint8_t> frame) = 0;
    // The proxy can take frames again after refusing one.
    virtual void OnSendReady() = 0;
};

// The frame proxy as a port sees it: the helper process on a real machine, a fake in tests.
class IFrameProxy {
public:
    virtual ~IFrameProxy() = default;
    // Nothing while the proxy is not open.
    virtual std::optional<ProxyAdapterInfo> GetAdapterInfo() = 0;
    // False: refused, the proxy's queue is full (or it is closed); OnSendReady follows when it
    // can take frames again.
    virtual bool SendFrame(std::uint32_t adapterId, std::span<const std::uint8_t> frame) = 0;
    // Registers who receives the adapter's frames; null cancels.
    virtual void SetReceiver(std::uint32_t adapterId, IFrameReceiver* receiver) = 0;
};
