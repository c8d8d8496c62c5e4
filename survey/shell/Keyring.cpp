/*
 * Gives the rest of the program one IKeyring, whose implementation is chosen when the program is
 * built. With WAVEMAP_HAVE_KEYCHAIN each call becomes a QtKeychain job that RunJob drives to its
 * end, so the caller sees a plain blocking call. Without it, a stub refuses each request.
 */
#include "survey/shell/Keyring.h"

#ifdef WAVEMAP_HAVE_KEYCHAIN
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#endif

namespace {

#ifdef WAVEMAP_HAVE_KEYCHAIN

QString Service()
{
    return QStringLiteral("Wavemap");
}

// The keychain's jobs report back on the event loop; settings are read and written in one go.
bool RunJob(QKeychain::Job& job)
{
    // The job is a local of the caller, so it must not delete itself on finishing; its error and
    // data are read afterwards.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Other events of this thread are handled while waiting, so a caller can be re-entered.
    loop.exec();
    return job.error() == QKeychain::NoError;
}

class SessionKeyring final : public IKeyring {
public:
    std::optional<QString> Read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(Service());
        job.setKey(key);
        if (!RunJob(job)) {
            return std::nullopt;
        }
        return job.textData();
    }

    bool Write(const QString& key, const QString& value) override
    {
        QKeychain::WritePasswordJob job(Service());
        job.setKey(key);
        job.setTextData(value);
        return RunJob(job);
    }

    void Remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(Service());
        job.setKey(key);
        RunJob(job);
    }
};

#else

class SessionKeyring final : public IKeyring {
public:
    std::optional<QString> Read(const QString&) override { return std::nullopt; }
    bool Write(const QString&, const QString&) override { return false; }
    void Remove(const QString&) override {}
};

#endif

} // namespace

IKeyring& DesktopKeyring()
{
    static SessionKeyring keyring;
    return keyring;
}
