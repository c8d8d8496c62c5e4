/*
 * Builds the status lines that carry numbers; integer division drops any part of a KB, so 2047
 * bytes read as 1 KB.
 */
#include "reflector/core/EchoStatus.h"

#include <cstdio>

#include "protocol/Ports.h"

std::string ReflectingStatus(std::int32_t length)
{
    return "Reflecting data.... " + std::to_string(length / 1024) + " KB data block";
}

std::string ListeningStatus()
{
    char text[64];
    std::snprintf(text, sizeof text, "Pinging port 0x%x.  Listening on port 0x%x.",
                  unsigned{BEACON_PORT}, unsigned{ECHO_PORT});
    return text;
}
