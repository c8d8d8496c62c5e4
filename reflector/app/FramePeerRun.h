#pragma once

#include "reflector/app/CommandLine.h"

// Runs echomat as the Mac-mode answering peer until a signal ends it; returns the exit status.
int RunFramePeer(const EchomatOptions& options);
