/*
 * Keeps settings in an INI file through QSettings and steers the one secret value to the keyring.
 * All typed reads go through Read, which decides between keyring and file, and then convert what
 * they get. Text is written through WriteString, which hands the secret to WriteSecret. The mark
 * beside the secret's key ties the two places together: it is set only after the keyring took the
 * value, and while it is absent the keyring is not asked.
 */
#include "survey/shell/QtSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "survey/shell/Keyring.h"

namespace {

QString ToQString(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Key(std::string_view section, std::string_view name)
{
    // QSettings reads the slash as a group, so "Settings" and "DefaultApPassword" give the entry
    // DefaultApPassword under [Settings].
    return ToQString(section) + u'/' + ToQString(name);
}

constexpr QLatin1String kSecretKey("Settings/DefaultApPassword");

bool IsSecret(const QString& key)
{
    return key == kSecretKey;
}

// Beside a secret kept in the keyring: the mark that it is there.
QString KeyringMark(const QString& key)
{
    return key + QStringLiteral("InKeyring");
}

} // namespace

QString QtSettingsStore::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QLatin1String(kOrganization) + u'/' + QLatin1String(kApplication) +
           QStringLiteral(".conf");
}

QtSettingsStore::QtSettingsStore(const QString& filePath)
    : QtSettingsStore(filePath, DesktopKeyring())
{
}

QtSettingsStore::QtSettingsStore(const QString& filePath, IKeyring& keyring)
    : m_settings(filePath, QSettings::IniFormat), m_keyring(keyring)
{
    // Found in the clear (an older version, or an edit by hand): every later save keeps the
    // file's mode, so it becomes the owner's alone before anything is written to it.
    if (m_settings.contains(kSecretKey)) {
        RestrictFileToOwner();
    }
}

// The keyring is asked only when the mark is set. If it then fails, for instance because it is
// locked, the file's entry is used; WriteSecret removed that one when it set the mark, so the
// result is normally an invalid QVariant and ReadString returns nothing.
QVariant QtSettingsStore::Read(std::string_view section, std::string_view name) const
{
    const QString key = Key(section, name);
    if (IsSecret(key) && m_settings.value(KeyringMark(key)).toBool()) {
        if (const std::optional<QString> kept = m_keyring.Read(key)) {
            return *kept;
        }
    }
    return m_settings.value(key);
}

std::optional<std::int32_t> QtSettingsStore::ReadInt(std::string_view section,
                                                     std::string_view name) const
{
    bool ok = false;
    const qlonglong number = Read(section, name).toLongLong(&ok);
    // A missing value and text that is not a number both end here.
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
    const QString key = Key(section, name);
    if (IsSecret(key)) {
        WriteSecret(key, ToQString(value));
    } else {
        m_settings.setValue(key, ToQString(value));
    }
}

void QtSettingsStore::WriteSecret(const QString& key, const QString& value)
{
    // The copy in the file goes only once the keyring has the value, so a refusal loses nothing.
    if (m_keyring.Write(key, value)) {
        m_settings.remove(key);
        m_settings.setValue(KeyringMark(key), 1);
        return;
    }
    RestrictFileToOwner();
    // The keyring may still hold an older value; without the mark, Read passes it over and finds
    // the new one in the file.
    m_settings.remove(KeyringMark(key));
    m_settings.setValue(key, value);
}

// Before the secret reaches the file: writing the settings replaces the file and keeps its
// permissions, so the secret is never readable by others, not even for a moment.
void QtSettingsStore::RestrictFileToOwner()
{
    const QString path = m_settings.fileName();
    // Opening the file can create it but not its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Append creates a missing file, so that there is one to set permissions on, and leaves an
    // existing one's content alone.
    if (file.open(QIODevice::Append)) {
        file.close();
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_settings.sync();
}

void QtSettingsStore::WriteBinary(std::string_view section, std::string_view name,
                                  const SettingsBytes& value)
{
    m_settings.setValue(Key(section, name), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                       static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::RemoveValue(std::string_view section, std::string_view name)
{
    const QString key = Key(section, name);
    if (IsSecret(key)) {
        // Clears the keyring's copy and the mark; the line below then removes a copy in the file,
        // so both places are covered.
        RemoveSecret(key);
    }
    m_settings.remove(key);
}

void QtSettingsStore::RemoveSecret(const QString& key)
{
    if (m_settings.value(KeyringMark(key)).toBool()) {
        m_keyring.Remove(key);
        m_settings.remove(KeyringMark(key));
    }
}
