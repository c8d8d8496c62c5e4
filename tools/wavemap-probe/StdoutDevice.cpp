/*
 * Writes straight to file descriptor 1, retrying until all bytes are out or a real error occurs,
 * which it remembers and reports.
 */
#include "StdoutDevice.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

StdoutDevice::StdoutDevice(std::function<void(int error)> onFailed)
    : m_onFailed(std::move(onFailed))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 StdoutDevice::readData(char*, qint64)
{
    return -1;
}

qint64 StdoutDevice::writeData(const char* data, qint64 size)
{
    if (m_nError != 0)
        return -1;
    qint64 written = 0;
    // write may take only part of the data, so the loop goes on from what was written.
    while (written < size) {
        const ssize_t n =
            ::write(STDOUT_FILENO, data + written, static_cast<std::size_t>(size - written));
        if (n >= 0) {
            written += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        // A stdout inherited in non-blocking mode waits like any other.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd entry{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&entry, 1, -1);
            continue;
        }
        // Stored before the call, so Error() already answers inside the handler.
        m_nError = errno;
        m_onFailed(m_nError);
        return -1;
    }
    return written;
}
