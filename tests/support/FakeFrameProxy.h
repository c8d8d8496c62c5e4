/*
 * Plays a frame proxy with a single adapter without touching a network. Accepted frames are copied
 * into a list, and the test drives the other direction itself: Deliver and MakeReady call the
 * registered receiver directly, before they return. The public fields are the switches a test sets
 * and the results it reads.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/IFrameProxy.h"
#include "protocol/ProxyFrame.h"

// A frame proxy in memory: it records what is sent, refuses frames while its queue is "full",
// and delivers frames to whoever is registered.
class FakeFrameProxy final : public IFrameProxy {
public:
    static constexpr MacAddress kOwnMac{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    static constexpr std::uint32_t kAdapterId = 3;

    std::optional<ProxyAdapterInfo> GetAdapterInfo() override
    {
        if (!open)
            return std::nullopt;
        return ProxyAdapterInfo{adapterCount, kAdapterId, kOwnMac, "fake0"};
    }

    bool SendFrame(std::uint32_t adapterId, std::span<const std::uint8_t> frame) override
    {
        // A refused frame is not recorded, so `sent` holds only what was accepted.
        if (!open || adapterId != kAdapterId || queueFull)
            return false;
        sent.emplace_back(frame.begin(), frame.end());
        return true;
    }

    void SetReceiver(std::uint32_t adapterId, IFrameReceiver* r) override
    {
        if (adapterId == kAdapterId)
            receiver = r;
    }

    void Deliver(std::span<const std::uint8_t> frame)
    {
        if (receiver)
            receiver->OnFrame(frame);
    }

    void MakeReady()
    {
        // Cleared before the callback, so that a receiver that sends from within OnSendReady is
        // accepted.
        queueFull = false;
        if (receiver)
            receiver->OnSendReady();
    }

    std::vector<std::uint16_t> SentMarkers() const
    {
        std::vector<std::uint16_t> markers;
        // A frame without a marker becomes 0xBEEF instead of being skipped, which keeps the
        // indexes equal to those of `sent`.
        for (const auto& frame : sent)
            markers.push_back(ProxyMarker(frame).value_or(0xBEEF));
        return markers;
    }

    bool open = true;
    bool queueFull = false;
    std::uint32_t adapterCount = 1;
    IFrameReceiver* receiver = nullptr;
    std::vector<std::vector<std::uint8_t>> sent;
};
