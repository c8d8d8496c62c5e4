/*
 * Moves status lines from the threads that call SetStatus to this object's thread. SetStatus
 * stores a line under the mutex and queues a Deliver, which takes what has gathered and calls the
 * target with the mutex released.
 */
#include "reflector/net/StatusRelay.h"

#include "protocol/Tick.h"

CStatusRelay::CStatusRelay(QObject* parent) : QObject(parent)
{
    // Checks once a second whether the window is over, whatever its length.
    m_summaryTimer.setInterval(int(CStatusThrottle::kSecondMs));
    connect(&m_summaryTimer, &QTimer::timeout, this, &CStatusRelay::FlushSummary);
}

void CStatusRelay::SetTarget(IStatusSink* target, Mode mode, Tick summaryWindowMs)
{
    {
        const std::lock_guard lock(m_mutex);
        m_bActive = target != nullptr;
        m_mode = mode;
        m_throttle = CStatusThrottle(summaryWindowMs);
        m_lines.clear();
        m_bLatestNew = false;
    }
    // Not guarded by the mutex: SetTarget has to run on this object's thread, as Deliver and the
    // timer do.
    m_pTarget = target;
    if (target && mode == Mode::Summarised)
        m_summaryTimer.start();
    else
        m_summaryTimer.stop();
}

void CStatusRelay::SetStatus(std::string_view text)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_bActive)
            return;
        if (m_mode == Mode::Latest) {
            m_latest.assign(text);
            m_bLatestNew = true;
        } else {
            m_throttle.Offer(text, SteadyTick(), m_lines);
            if (m_lines.empty())
                return;
        }
    }
    // Three lines stored before Deliver runs queue it once, since only the first finds the flag
    // false.
    if (!m_bWakePending.exchange(true))
        QMetaObject::invokeMethod(this, &CStatusRelay::Deliver, Qt::QueuedConnection);
}

void CStatusRelay::Deliver()
{
    std::vector<std::string> lines;
    std::string latest;
    bool latestNew = false;
    {
        const std::lock_guard lock(m_mutex);
        // Cleared under the mutex as the lines are taken, so a line stored later queues a new
        // Deliver and is not left behind.
        m_bWakePending = false;
        lines.swap(m_lines);
        latestNew = std::exchange(m_bLatestNew, false);
        if (latestNew)
            latest = m_latest;
    }
    if (!m_pTarget)
        return;
    for (const std::string& line : lines)
        m_pTarget->SetStatus(line);
    if (latestNew)
        m_pTarget->SetStatus(latest);
}

void CStatusRelay::FlushSummary()
{
    {
        const std::lock_guard lock(m_mutex);
        m_throttle.Flush(SteadyTick(), m_lines);
    }
    Deliver();
}
