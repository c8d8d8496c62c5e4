#include "survey/shell/QtSettingsStore.h"

#include <QStandardPaths>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Key(std::string_view section, std::string_view name)
{
    return ToQString(section) + u'/' + ToQString(name);
}

} // namespace

QString QtSettingsStore::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QLatin1String(kOrganization) + u'/' + QLatin1String(kApplication) +
           QStringLiteral(".conf");
}

QtSettingsStore::QtSettingsStore(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
}

QVariant QtSettingsStore::Read(std::string_view section, std::string_view name) const
{
    return m_settings.value(Key(section, name));
}

std::optional<std::int32_t> QtSettingsStore::ReadInt(std::string_view section,
                                                     std::string_view name) const
{
    bool ok = false;
    const qlonglong number = Read(section, name).toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // Values are 32-bit: 4294967256 written by hand means -40, as it would in a DWORD.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

std::optional<std::string> QtSettingsStore::ReadString(std::string_view section,
                                                       std::string_view name) const
{
    const QVariant value = Read(section, name);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

std::optional<SettingsBytes> QtSettingsStore::ReadBinary(std::string_view section,
                                                         std::string_view name) const
{
    const QVariant value = Read(section, name);
    if (!value.isValid()) {
        return std::nullopt;
    }
    const QByteArray bytes = value.toByteArray();
    return SettingsBytes(bytes.begin(), bytes.end());
}

void QtSettingsStore::WriteInt(std::string_view section, std::string_view name, std::int32_t value)
{
    m_settings.setValue(Key(section, name), value);
}

void QtSettingsStore::WriteString(std::string_view section, std::string_view name,
                                  std::string_view value)
{
    m_settings.setValue(Key(section, name), ToQString(value));
}

void QtSettingsStore::WriteBinary(std::string_view section, std::string_view name,
                                  const SettingsBytes& value)
{
    m_settings.setValue(Key(section, name), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                       static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::RemoveValue(std::string_view section, std::string_view name)
{
    m_settings.remove(Key(section, name));
}
