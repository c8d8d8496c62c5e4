#pragma once

#include "reflector/service/CommandLine.h"

// Runs echomat as the Mac-mode answering peer until a signal ends it; returns the exit status.
int RunFramePeer(const EchomatOptions& options);
