#pragma once

#include <cstddef>
#include <string>

class CApTelnetClient;

// How a telnet client reports to its owner. Calls never overlap: every client runs on the
// window thread.
class IApTelnetSink {
public:
    virtual ~IApTelnetSink() = default;

    // The password was refused again and the owner supplied none.
    virtual void OnTelnetFailed(CApTelnetClient& client, const std::string& host) = 0;
    // The first data after the command.
    virtual void OnTelnetReply(CApTelnetClient& client, const std::string& host,
                               const std::string& text) = 0;
    // The password was refused: fill `buffer` with at most size - 1 characters and a terminator
    // and return true, or return false to give up.
    virtual bool GetTelnetPassword(const std::string& host, char* buffer, std::size_t size) = 0;
};
