#pragma once

#include <string>

// The helper is installed with the file capability CAP_NET_RAW and nothing else; these keep it
// from holding or passing on any more than it needs.

// Keeps only CAP_NET_RAW (effective and permitted) and forbids gaining privileges by exec.
// Returns an error text, empty on success.
std::string KeepOnlyRawSocketCapability();
// Drops every capability once the packet socket is open.
std::string DropAllCapabilities();
