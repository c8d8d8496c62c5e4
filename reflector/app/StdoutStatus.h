#pragma once

#include "reflector/core/EchoStatus.h"

// The headless status line: every text on a line of its own, flushed at once so that a
// journal or a pipe sees it when it happens.
class CStdoutStatus final : public IStatusSink {
public:
    void SetStatus(std::string_view text) override;
};
