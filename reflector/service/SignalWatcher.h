#pragma once

#include <initializer_list>
#include <vector>

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal on the main thread: the handler only writes one
// byte to a socket pair, which is all a signal handler may safely do.
class CSignalWatcher final : public QObject {
    Q_OBJECT

public:
    explicit CSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~CSignalWatcher() override;

Q_SIGNALS:
    void Caught(int signalNumber);

private:
    static void Handler(int signalNumber);
    void OnReadable();

    static inline int s_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::vector<int> m_signals;
};
