#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include <QObject>
#include <QString>

#include "survey/linkfacts/LinkFacts.h"

// Reads one interface's link facts once a second on a thread of its own, so a slow kernel answer
// never stalls the window. Readings of an earlier watch that arrive late are dropped.
class LinkWatch final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 1000;

    explicit LinkWatch(QObject* parent = nullptr);
    ~LinkWatch() override;

    // Watches `interfaceName`, from now on; an empty name says why no interface was found.
    void Start(const QString& interfaceName, const QString& whyNone = {});
    void Stop();
    // Readings handed to this object's thread so far, late ones included; tests wait on it.
    std::uint64_t ReadingsSent() const { return m_nSent.load(); }

Q_SIGNALS:
    void LinkRead(const LinkReading& reading);

private:
    // The thread waits on plain standard primitives rather than an event loop of its own: a
    // thread-race checker sees every hand-over between the window and the reader.
    void ReadUntilStopped(const std::stop_token& stop);
    void Watch(std::string interfaceName);
    void OnRead(const LinkReading& reading, std::uint64_t generation);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::string m_strInterface;
    std::uint64_t m_nGeneration = 0;
    std::atomic<std::uint64_t> m_nSent = 0;
    std::jthread m_thread;
};

// The interface a measurement of `reflector` goes out on, for the watch.
QString LinkInterfaceFor(const std::string& reflector);
