#include "survey/measure/LinkWatch.h"

#include <QTimer>

#include "protocol/LinkDetection.h"
#include "survey/measure/link/LinkReader.h"

// Lives on the watch's thread: the reader blocks there, never on the window's.
class LinkWatchWorker final : public QObject {
    Q_OBJECT

public:
    LinkWatchWorker()
    {
        m_timer.setInterval(LinkWatch::kPeriodMs);
        connect(&m_timer, &QTimer::timeout, this, &LinkWatchWorker::ReadNow);
    }

    void Watch(const QString& interfaceName, std::uint64_t generation)
    {
        m_strInterface = interfaceName.toStdString();
        m_nGeneration = generation;
        ReadNow();
        m_timer.start();
    }
    void Unwatch() { m_timer.stop(); }

Q_SIGNALS:
    void Read(const LinkReading& reading, std::uint64_t generation);

private:
    void ReadNow() { Q_EMIT Read(m_reader.Read(m_strInterface), m_nGeneration); }

    LinkReader m_reader;
    QTimer m_timer{this};
    std::string m_strInterface;
    std::uint64_t m_nGeneration = 0;
};

LinkWatch::LinkWatch(QObject* parent) : QObject(parent), m_pWorker(new LinkWatchWorker)
{
    qRegisterMetaType<LinkReading>();
    m_pWorker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(this, &LinkWatch::Watch, m_pWorker, &LinkWatchWorker::Watch);
    connect(this, &LinkWatch::Unwatch, m_pWorker, &LinkWatchWorker::Unwatch);
    connect(m_pWorker, &LinkWatchWorker::Read, this, &LinkWatch::OnRead);
    m_thread.setObjectName(QStringLiteral("link watch"));
    m_thread.start();
}

LinkWatch::~LinkWatch()
{
    m_thread.quit();
    m_thread.wait();
}

void LinkWatch::Start(const QString& interfaceName, const QString& whyNone)
{
    ++m_nGeneration;
    if (interfaceName.isEmpty()) {
        Q_EMIT Unwatch();
        Q_EMIT LinkRead({LinkStatus::Unreadable, whyNone.toStdString(), {}});
        return;
    }
    Q_EMIT Watch(interfaceName, m_nGeneration);
}

void LinkWatch::Stop()
{
    ++m_nGeneration;
    Q_EMIT Unwatch();
}

void LinkWatch::OnRead(const LinkReading& reading, std::uint64_t generation)
{
    if (generation == m_nGeneration) {
        Q_EMIT LinkRead(reading);
    }
}

QString LinkInterfaceFor(const std::string& reflector)
{
    const auto iface = RouteInterfaceFor(reflector);
    return iface ? QString::fromStdString(*iface) : QString();
}

#include "LinkWatch.moc"
