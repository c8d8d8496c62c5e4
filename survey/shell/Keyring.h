#pragma once

#include <optional>

#include <QString>

// The desktop's keyring, where secrets are kept instead of the settings file. Every call may
// fail: there may be no keyring, or it may be locked.
class IKeyring {
public:
    virtual ~IKeyring() = default;

    virtual std::optional<QString> Read(const QString& key) = 0;
    // True when the keyring took the value.
    virtual bool Write(const QString& key, const QString& value) = 0;
    virtual void Remove(const QString& key) = 0;
};

// The keyring of the desktop session, when the program was built with one; otherwise one that
// refuses everything, so secrets stay in the owner-only settings file.
IKeyring& DesktopKeyring();
