#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "reflector/core/EchoSession.h"
#include "reflector/core/MemoryBudget.h"
#include "reflector/core/StatusThrottle.h"

struct EchomatOptions final {
    bool headless = false;
    bool framePeer = false;            // answers Mac-mode frames instead of echoing blocks
    std::string framePeerInterface;    // empty: the interface of the default route
    std::optional<std::string> target; // replaces the subnet broadcast target
    std::optional<bool> wireless;      // replaces link detection
    std::int32_t maxBlockSize = CEchoSession::kDefaultMaxBlockSize;
    std::optional<std::uint64_t> maxMemory; // default: DefaultMemoryBudget
    std::uint32_t idleSeconds = CEchoSession::kDefaultIdleMs / 1000;
    // Headless: repeated status lines are summarised per minute, so the journal stays small.
    Tick statusWindowMs = CStatusThrottle::kMinuteMs;
};

// What the command line asks for: run, or print help or the version, or report an error.
struct CommandLine final {
    enum class Action { Run, ShowHelp, ShowVersion, Error };
    Action action = Action::Run;
    EchomatOptions options;
    QString text; // the help text, or what is wrong
};

CommandLine ParseCommandLine(const QStringList& arguments);

// Prints the help, the version or what is wrong; the exit status then, nothing to run on.
std::optional<int> AnswerCommandLine(const CommandLine& commandLine);

// Whether the options ask for the status window rather than a headless service.
bool WantsWindow(const EchomatOptions& options);
