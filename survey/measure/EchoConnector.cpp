/*
 * Makes one non-blocking TCP connection attempt at a time and signals either the connected
 * descriptor or a reason for failure. Connect passes a literal address straight to ConnectTo and a
 * name through an asynchronous lookup first; ConnectTo then waits for the descriptor to become
 * writable, and OnWritable reads the outcome. Abandon clears the lookup, notifier and descriptor,
 * and runs before each attempt, on failure and on destruction. Either signal can come before
 * Connect returns.
 */
#include "survey/measure/EchoConnector.h"

#include <cerrno>
#include <cstring>

#include <QHostInfo>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ErrorText.h"

namespace {

QString ErrorString(int error)
{
    return QString::fromLocal8Bit(ErrorText(error));
}

} // namespace

EchoConnector::~EchoConnector()
{
    Abandon();
}

void EchoConnector::Connect(const std::string& host, quint16 port)
{
    Abandon();
    m_nPort = port;
    const QString name = QString::fromStdString(host);
    QHostAddress address;
    if (address.setAddress(name)) {
        ConnectTo(address);
        return;
    }
    m_nLookupId = QHostInfo::lookupHost(name, this, [this](const QHostInfo& info) {
        m_nLookupId = -1;
        if (info.addresses().isEmpty())
            Fail(QStringLiteral("the name cannot be resolved (%1)").arg(info.errorString()));
        else
            ConnectTo(info.addresses().first());
    });
}

void EchoConnector::Abandon()
{
    if (m_nLookupId != -1)
        QHostInfo::abortHostLookup(m_nLookupId);
    m_nLookupId = -1;
    // The notifier goes before the descriptor is closed, so it never watches a number the system
    // may already have given to another file.
    m_pWritable.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void EchoConnector::ConnectTo(const QHostAddress& address)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(m_nPort);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(m_nPort);
        // toIPv4Address returns host byte order, so it is swapped here; the IPv6 bytes above are
        // already in network order.
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *in4;
    }
    m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        Fail(ErrorString(errno));
        return;
    }
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0) {
        OnWritable();
    } else if (errno == EINPROGRESS) {
        // A pending connect makes the descriptor writable when it ends, whether it succeeded or
        // failed.
        m_pWritable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
        connect(m_pWritable.get(), &QSocketNotifier::activated, this, &EchoConnector::OnWritable);
    } else {
        Fail(ErrorString(errno));
    }
}

void EchoConnector::OnWritable()
{
    // Not deleted inside its own signal.
    if (m_pWritable) {
        // A connected socket stays writable, so the notifier would fire again before its deferred
        // deletion if it were left enabled.
        m_pWritable->setEnabled(false);
        m_pWritable.release()->deleteLater();
    }
    // The outcome of the attempt is read, never found out by connecting again.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0) {
        Fail(ErrorString(error));
        return;
    }
    const int fd = m_fd;
    // Ownership is given up before the signal; otherwise a receiver that calls Connect or Abandon
    // would close the descriptor it was just handed.
    m_fd = -1;
    Q_EMIT connected(fd);
}

void EchoConnector::Fail(const QString& reason)
{
    // Cleared before the signal, so a receiver may start a new attempt at once without it being
    // abandoned here.
    Abandon();
    Q_EMIT failed(reason);
}
