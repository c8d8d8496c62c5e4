#pragma once

#include <functional>

#include <QIODevice>

// Standard output as a device that tells when a write fails (EPIPE when the reader has gone), so
// that a run whose lines go nowhere ends instead of measuring on. Writes wait for a slow reader.
class StdoutDevice final : public QIODevice {
public:
    // `onFailed` is called once, with the error of the first write that fails; nothing is written
    // after it.
    explicit StdoutDevice(std::function<void(int error)> onFailed);

    // The error of the write that failed; 0 while every write has succeeded.
    int Error() const { return m_nError; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::function<void(int error)> m_onFailed;
    int m_nError = 0;
};
