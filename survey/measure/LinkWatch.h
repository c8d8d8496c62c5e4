#pragma once

#include <cstdint>

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>

#include "survey/linkfacts/LinkFacts.h"

Q_DECLARE_METATYPE(LinkReading)

class LinkWatchWorker;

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

Q_SIGNALS:
    void LinkRead(const LinkReading& reading);
    // Internal: hands the watch to the worker's thread.
    void Watch(const QString& interfaceName, std::uint64_t generation);
    void Unwatch();

private:
    void OnRead(const LinkReading& reading, std::uint64_t generation);

    QThread m_thread;
    LinkWatchWorker* m_pWorker;
    std::uint64_t m_nGeneration = 0;
};

// The interface a measurement of `reflector` goes out on, for the watch.
QString LinkInterfaceFor(const std::string& reflector);
