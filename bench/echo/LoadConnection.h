#pragma once

#include <cstdint>
#include <vector>

// One client connection to the echo service on 127.0.0.1, non-blocking. A normal connection sends
// a block, reads its echo and checks every byte, then sends the next; a stalled one keeps sending
// and never reads.
class LoadConnection final {
public:
    LoadConnection(int fd, std::int32_t blockSize, unsigned seed, bool stalled);
    ~LoadConnection();
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;

    int Fd() const { return m_fd; }
    // The epoll events this connection waits for now.
    std::uint32_t Interest() const;
    // Handles readiness; false once the connection has failed.
    bool OnReady(std::uint32_t events);

    bool Failed() const { return m_bFailed; }
    bool Stalled() const { return m_bStalled; }
    std::uint64_t EchoedBytes() const { return m_nEchoed; }
    std::uint64_t SentBytes() const { return m_nSentTotal; }
    std::uint64_t Mismatches() const { return m_nMismatches; }
    std::uint64_t Blocks() const { return m_nBlocks; }

private:
    bool Send();
    bool Receive();
    void NextBlock();

    int m_fd;
    bool m_bStalled;
    bool m_bSending = true;
    bool m_bFailed = false;
    std::vector<std::uint8_t> m_block;
    std::vector<std::uint8_t> m_scratch;
    std::size_t m_nSent = 0;
    std::size_t m_nReceived = 0;
    std::uint64_t m_nRound = 0;
    std::uint64_t m_nEchoed = 0;
    std::uint64_t m_nSentTotal = 0;
    std::uint64_t m_nMismatches = 0;
    std::uint64_t m_nBlocks = 0;
};
