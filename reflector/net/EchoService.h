#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reflector/net/EchoLoop.h"

// The echo service: the listening socket on ECHO_PORT and one event loop per processor core (up
// to four), each on a thread of its own, so that no peer and no window event can hold up
// another. Status lines go to the sink from those threads.
class CEchoService final {
public:
    CEchoService(const EchoServiceLimits& limits, IStatusSink& status, EchoSystem system = {});
    ~CEchoService();
    CEchoService(const CEchoService&) = delete;
    CEchoService& operator=(const CEchoService&) = delete;

    // Binds ECHO_PORT on all local addresses with the system's largest backlog and starts the
    // loops; false with the reason in `error` when the port cannot be had.
    bool Start(std::string& error);
    void Stop();
    // Connections accepted and not yet closed.
    std::size_t OpenConnections() const { return m_shared.open; }

private:
    EchoShared m_shared;
    std::vector<std::unique_ptr<CEchoLoop>> m_loops;
};
