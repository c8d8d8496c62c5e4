#include "LoadConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/EchoBlock.h"

namespace {
constexpr std::size_t kScratchSize = 256 * 1024;
}

LoadConnection::LoadConnection(int fd, std::int32_t blockSize, unsigned seed, bool stalled)
    : m_fd(fd), m_bStalled(stalled), m_block(MakeEchoBlock(blockSize)), m_scratch(kScratchSize)
{
    std::mt19937 random(seed);
    for (auto it = m_block.begin() + kEchoLengthSize; it != m_block.end(); ++it)
        *it = static_cast<std::uint8_t>(random());
    NextBlock();
}

LoadConnection::~LoadConnection()
{
    ::close(m_fd);
}

std::uint32_t LoadConnection::Interest() const
{
    return m_bSending ? EPOLLOUT : EPOLLIN;
}

bool LoadConnection::OnReady(std::uint32_t events)
{
    if (events & (EPOLLERR | EPOLLHUP))
        m_bFailed = true;
    else if (m_bSending)
        m_bFailed = !Send();
    else
        m_bFailed = !Receive();
    return !m_bFailed;
}

bool LoadConnection::Send()
{
    while (m_nSent < m_block.size()) {
        const ssize_t n =
            ::send(m_fd, m_block.data() + m_nSent, m_block.size() - m_nSent, MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        m_nSent += static_cast<std::size_t>(n);
        m_nSentTotal += static_cast<std::uint64_t>(n);
    }
    if (m_bStalled) {
        NextBlock();
        return true;
    }
    m_bSending = false;
    m_nReceived = 0;
    return true;
}

bool LoadConnection::Receive()
{
    for (;;) {
        const std::size_t want = std::min(m_scratch.size(), m_block.size() - m_nReceived);
        const ssize_t n = ::recv(m_fd, m_scratch.data(), want, 0);
        if (n == 0)
            return false;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        const auto got = static_cast<std::size_t>(n);
        if (std::memcmp(m_scratch.data(), m_block.data() + m_nReceived, got) != 0)
            ++m_nMismatches;
        m_nReceived += got;
        m_nEchoed += got;
        if (m_nReceived == m_block.size()) {
            ++m_nBlocks;
            NextBlock();
            m_bSending = true;
            return true;
        }
    }
}

void LoadConnection::NextBlock()
{
    // A round number in the payload tells a fresh echo from a stale or repeated one.
    ++m_nRound;
    const std::size_t room = std::min(sizeof m_nRound, m_block.size() - kEchoLengthSize);
    std::memcpy(m_block.data() + kEchoLengthSize, &m_nRound, room);
    m_nSent = 0;
}
