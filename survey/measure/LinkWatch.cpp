/*
 * Polls one interface's link facts on a reader thread and posts each reading back to the object's
 * own thread. Start and Stop both go through Watch, which changes the name and generation under
 * the mutex and wakes the reader; an empty name puts it to sleep until the next change. Each
 * reading carries the generation it was begun under, and OnRead drops it if a newer watch has
 * replaced that one.
 */
#include "survey/measure/LinkWatch.h"

#include <chrono>

#include "protocol/LinkDetection.h"
#include "survey/measure/link/LinkReader.h"

// The thread runs from here on. m_thread is declared last so that the mutex, name and counters it
// uses are built first.
LinkWatch::LinkWatch(QObject* parent)
    : QObject(parent), m_thread([this](const std::stop_token& stop) { ReadUntilStopped(stop); })
{
}

LinkWatch::~LinkWatch()
{
    // The stop request also ends the reader's waits, which take the stop token; a read under way
    // is waited for.
    m_thread.request_stop();
    m_thread.join();
}

void LinkWatch::Start(const QString& interfaceName, const QString& whyNone)
{
    if (interfaceName.isEmpty()) {
        Watch({});
        Q_EMIT LinkRead({LinkStatus::Unreadable, whyNone.toStdString(), {}});
        return;
    }
    Watch(interfaceName.toStdString());
}

void LinkWatch::Stop()
{
    Watch({});
}

void LinkWatch::Watch(std::string interfaceName)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_strInterface = std::move(interfaceName);
        // Raised even when the name is unchanged, so a restart cuts the wait short and reads
        // afresh.
        ++m_nGeneration;
    }
    m_changed.notify_one();
}

void LinkWatch::ReadUntilStopped(const std::stop_token& stop)
{
    LinkReader reader;
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        const std::uint64_t generation = m_nGeneration;
        const auto changed = [this, generation] { return m_nGeneration != generation; };
        if (m_strInterface.empty()) {
            m_changed.wait(lock, stop, changed);
            continue;
        }
        const std::string interfaceName = m_strInterface;
        // Unlocked during the read, so Start and Stop need not wait for it.
        lock.unlock();
        LinkReading reading = reader.Read(interfaceName);
        QMetaObject::invokeMethod(
            this, [this, reading = std::move(reading), generation] { OnRead(reading, generation); },
            Qt::QueuedConnection);
        ++m_nSent;
        lock.lock();
        // If the watch changed during the read, the predicate already holds and the loop goes on
        // without waiting.
        m_changed.wait_for(lock, stop, std::chrono::milliseconds(kPeriodMs), changed);
    }
}

void LinkWatch::OnRead(const LinkReading& reading, std::uint64_t generation)
{
    bool current = false;
    {
        const std::scoped_lock lock(m_mutex);
        current = generation == m_nGeneration;
    }
    // Emitted unlocked: a receiver may start the watch anew.
    if (current) {
        Q_EMIT LinkRead(reading);
    }
}

QString LinkInterfaceFor(const std::string& reflector)
{
    const auto iface = RouteInterfaceFor(reflector);
    return iface ? QString::fromStdString(*iface) : QString();
}
