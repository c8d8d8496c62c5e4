#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "protocol/ProxyFrame.h"

class PacketLink;

// Only Mac-mode frames of a sensible size from the adapter's own address may go out, so the
// helper cannot be used to send arbitrary or forged frames.
bool MayLeave(std::span<const std::uint8_t> frame, const MacAddress& ownMac);
// Only Mac-mode frames are handed to the client.
bool MayEnter(std::span<const std::uint8_t> frame);

// Writes the whole message; false when the client has gone.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);
// Sends an error message to the client, best effort, and says it on stderr too.
void ReportError(int out, const std::string& text);

// Reports the adapter, then moves frames between the client (in/out) and the link until the
// client closes its end. Returns the exit status.
int RunProxy(const PacketLink& link, int in, int out);
