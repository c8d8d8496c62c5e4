#include "reflector/service/StdoutStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reflector/core/StatusThrottle.h"

namespace {

// About a minute of throttled output; a reader that falls further behind loses lines.
constexpr std::size_t kMaxPending = std::size_t{16} * 1024;

} // namespace

CStdoutStatus::CStdoutStatus()
{
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0)
        return;
    m_bSocket = S_ISSOCK(info.st_mode);
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
        // A descriptor of our own, so that non-blocking writes do not change the terminal or pipe
        // that the shell and other programs share with us.
        const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_fd = fd;
            m_bOwnFd = true;
        }
    }
}

CStdoutStatus::~CStdoutStatus()
{
    if (m_bOwnFd)
        ::close(m_fd);
}

void CStdoutStatus::SetStatus(std::string_view text)
{
    Flush();
    if (m_bFailed)
        return;
    if (m_pending.size() + text.size() + 1 > kMaxPending) {
        ++m_nDropped;
        return;
    }
    m_pending.append(text).push_back('\n');
    Flush();
}

void CStdoutStatus::Flush()
{
    if (m_bFailed || !WriteSome() || m_nDropped == 0)
        return;
    m_pending =
        "(" + GroupThousands(m_nDropped) + " status lines dropped: stdout was not being read)\n";
    m_nDropped = 0;
    WriteSome();
}

// True when everything waiting has been written.
bool CStdoutStatus::WriteSome()
{
    while (!m_pending.empty()) {
        const ssize_t written = m_bSocket ? ::send(m_fd, m_pending.data(), m_pending.size(),
                                                   MSG_DONTWAIT | MSG_NOSIGNAL)
                                          : ::write(m_fd, m_pending.data(), m_pending.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // A reader that is only slow keeps its place; any other failure lasts.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Fail(errno);
            return false;
        }
        m_pending.erase(0, static_cast<std::size_t>(written));
    }
    return true;
}

void CStdoutStatus::Fail(int error)
{
    m_bFailed = true;
    m_pending.clear();
    m_nDropped = 0;
    if (m_onFailed)
        m_onFailed(error);
}
