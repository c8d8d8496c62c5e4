#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using ApAddress = std::array<std::uint8_t, 4>;

// The value after "key:" and one more character, up to the next CR LF; empty when no CR LF
// follows. False, with `value` untouched, when the key is absent.
bool ExtractValue(std::string_view key, std::string_view text, std::string& value);

// A strict dotted quad: four decimal numbers 0..255 of one to three digits. A leading 0 is
// decimal, not octal.
std::optional<ApAddress> ParseDottedQuad(std::string_view text);

// "a.b.c.d" in decimal.
std::string DottedQuad(const ApAddress& address);

// The first octet in the highest byte, the form the address control takes.
std::uint32_t PackAddress(const ApAddress& address);
ApAddress UnpackAddress(std::uint32_t packed);

// A manager reply names no more access points than this: a hostile manager cannot make the
// dialog open thousands of connections.
inline constexpr std::size_t kMaxManagerAddresses = 256;

// False for addresses no access point can have: this network (0.x.x.x, which reaches this
// machine), multicast, and the reserved range up to the broadcast address.
bool IsUnicastHost(const ApAddress& address);

// The addresses that end the lines of a manager's address table: for every CR LF after a digit,
// the run of digits and dots before it. Runs that are not valid addresses, or not unicast host
// addresses, are passed over.
std::vector<ApAddress> ScanManagerReply(std::string_view text);

inline constexpr std::size_t kMaxApNameLength = 64;

// An access point's name as it reached us, fit for a list: control bytes dropped, cut to
// kMaxApNameLength bytes.
std::string CleanApName(std::string_view name);
