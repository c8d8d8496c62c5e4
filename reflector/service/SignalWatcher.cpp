/*
 * Carries Unix signals into the Qt event loop: the handler writes the signal number as one byte to
 * s_fds[0], and a notifier on s_fds[1] has it read back and emitted as Caught. The pair is static
 * because a plain handler gets no object, so only one watcher may exist at a time.
 */
#include "reflector/service/SignalWatcher.h"

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

CSignalWatcher::CSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CSignalWatcher::OnReadable);

    struct sigaction action {};
    action.sa_handler = &CSignalWatcher::Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : signalNumbers) {
        ::sigaction(number, &action, nullptr);
        m_signals.push_back(number);
    }
}

CSignalWatcher::~CSignalWatcher()
{
    // Goes before the closing, so that no later signal runs the handler on closed descriptors.
    for (int number : m_signals)
        ::signal(number, SIG_DFL);
    for (int& fd : s_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void CSignalWatcher::Handler(int signalNumber)
{
    // The write may change errno under the code that the signal interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (s_fds[0] >= 0) {
        const ssize_t written = ::write(s_fds[0], &byte, 1);
        static_cast<void>(written); // a full socket already holds a wake-up
    }
    errno = savedErrno;
}

void CSignalWatcher::OnReadable()
{
    unsigned char byte = 0;
    if (::read(s_fds[1], &byte, 1) == 1)
        Q_EMIT Caught(byte);
}
