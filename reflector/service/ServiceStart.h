#pragma once

#include <QString>

#include "reflector/net/Reflector.h"
#include "reflector/service/CommandLine.h"

// The start of the echo service that the headless program and the window share.

// "echomat: TEXT" on stderr.
void PrintError(const QString& text);

// The host's address, Beacon target, link and limits as the options ask.
ReflectorSetup MakeSetup(const EchomatOptions& options);

// Readies the process for many connections and large blocks; call before the echo threads start.
void PrepareProcessForService();

// Says on stderr what the service announces, or why it cannot listen.
void ReportStart(const CReflector& reflector);

// Tells the service manager, where one waits for it, that the service is listening.
void NotifyServiceReady();
