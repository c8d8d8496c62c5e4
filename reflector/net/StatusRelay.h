#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "reflector/core/EchoStatus.h"
#include "reflector/core/StatusThrottle.h"

// Carries the echo service's status lines from its thread to this object's thread. However fast
// they come, the receiving thread is woken at most once per batch: the window gets only the
// latest line, the headless output the throttled sequence.
class CStatusRelay final : public QObject, public IStatusSink {
    Q_OBJECT

public:
    enum class Mode { Latest, Summarised };

    explicit CStatusRelay(QObject* parent = nullptr);

    // Where the lines go, on this object's thread; null stops them. Summarised lines are
    // summarised over windows of `summaryWindowMs`.
    void SetTarget(IStatusSink* target, Mode mode,
                   Tick summaryWindowMs = CStatusThrottle::kSecondMs);
    // Callable from any thread.
    void SetStatus(std::string_view text) override;

private:
    void Deliver();
    void FlushSummary();

    IStatusSink* m_pTarget = nullptr;
    QTimer m_summaryTimer;

    std::mutex m_mutex;
    bool m_bActive = false;
    Mode m_mode = Mode::Latest;
    std::string m_latest;
    bool m_bLatestNew = false;
    std::vector<std::string> m_lines;
    CStatusThrottle m_throttle;
    std::atomic<bool> m_bWakePending = false;
};
