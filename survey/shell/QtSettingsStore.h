#pragma once

#include <QSettings>
#include <QString>

#include "survey/settings/ISettingsStore.h"

class IKeyring;

// The settings store on disk: an INI file, by default at the XDG config location as
// "Corvane Lumo Applications/Wavemap.conf". Secret values (the access point password) go to the
// keyring when it takes them, with a mark in the file saying so; otherwise into the file, which
// is then readable by its owner only.
class QtSettingsStore final : public ISettingsStore {
public:
    static constexpr const char* kOrganization = "Corvane Lumo Applications";
    static constexpr const char* kApplication = "Wavemap";

    static QString DefaultFilePath();
    explicit QtSettingsStore(const QString& filePath = DefaultFilePath());
    QtSettingsStore(const QString& filePath, IKeyring& keyring);

    std::optional<std::int32_t> ReadInt(std::string_view section,
                                        std::string_view name) const override;
    std::optional<std::string> ReadString(std::string_view section,
                                          std::string_view name) const override;
    std::optional<SettingsBytes> ReadBinary(std::string_view section,
                                            std::string_view name) const override;

    void WriteInt(std::string_view section, std::string_view name, std::int32_t value) override;
    void WriteString(std::string_view section, std::string_view name,
                     std::string_view value) override;
    void WriteBinary(std::string_view section, std::string_view name,
                     const SettingsBytes& value) override;
    void RemoveValue(std::string_view section, std::string_view name) override;

    void Sync() { m_settings.sync(); }

private:
    QVariant Read(std::string_view section, std::string_view name) const;
    void WriteSecret(const QString& key, const QString& value);
    void RemoveSecret(const QString& key);
    void RestrictFileToOwner();

    QSettings m_settings;
    IKeyring& m_keyring;
};
