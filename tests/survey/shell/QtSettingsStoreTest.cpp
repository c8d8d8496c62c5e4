/*
 * Runs the settings store against a real file in a temporary directory and looks at the outcome
 * from two sides: through the store's own read methods and as raw file text and permissions. The
 * password tests add an in-memory keyring that can be switched to refuse, which decides whether
 * the secret ends up in the keyring or in the file. Where a test writes and then reads, the
 * writing store is closed first by leaving its scope, and a new store or a plain file read
 * follows.
 */
#include "survey/shell/QtSettingsStore.h"

#include <map>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "survey/settings/AppSettings.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/Keyring.h"

namespace {

class QtSettingsStoreTest : public testing::Test {
protected:
    QString ReadFileText() const
    {
        // The file is read past the store, so the tests see what really lies on disk, including
        // things the store would hide or convert.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    // The path is computed from the directory, and members are initialised in the order of
    // declaration, so dir has to stay first.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Wavemap.conf"));
};

// A keyring in memory that takes secrets or refuses them, as the test says.
struct MemoryKeyring final : IKeyring {
    std::optional<QString> Read(const QString& key) override
    {
        const auto it = kept.find(key);
        return it == kept.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    bool Write(const QString& key, const QString& value) override
    {
        // When unavailable, nothing is kept and false is returned. That result is how the store
        // learns that the secret needs another place.
        if (available) {
            kept[key] = value;
        }
        return available;
    }
    // Removal ignores both the available flag and a missing key, since erasing an absent key from
    // a map does nothing.
    void Remove(const QString& key) override { kept.erase(key); }

    bool available = true;
    std::map<QString, QString> kept;
};

} // namespace

// One password goes through three stages on the same file and keyring: refused by the keyring and
// kept in the file, moved to the keyring on the next save, then dropped altogether.
TEST_F(QtSettingsStoreTest, AChangedPasswordGoesToTheKeyringElseToAnOwnerOnlyFile)
{
    MemoryKeyring keyring;
    keyring.available = false;
    AppSettings settings;
    settings.DefaultApPassword = "s3cret";
    {
        // The inner scope destroys the store before the file is examined, so nothing is still
        // waiting to be written.
        QtSettingsStore store(path, keyring);
        settings.SaveSettings(store);
    }
    EXPECT_TRUE(ReadFileText().contains("s3cret"));
    // The mask keeps only the group and other bits. Comparing the rest with an empty set leaves
    // the owner's own bits out of the test.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << "only its owner reads the file";
    AppSettings loaded;
    loaded.LoadSettings(QtSettingsStore(path, keyring));
    EXPECT_EQ(loaded.DefaultApPassword, "s3cret");

    // The same settings are saved again, now with a willing keyring. The save must write the
    // secret there and also take the old copy out of the file.
    keyring.available = true;
    {
        QtSettingsStore store(path, keyring);
        settings.SaveSettings(store);
    }
    EXPECT_FALSE(ReadFileText().contains("s3cret")) << "moved to the keyring";
    EXPECT_EQ(keyring.kept.at("Settings/DefaultApPassword"), "s3cret");
    // The field still holds the password from the first load, so it is emptied to make sure the
    // second load really fetches it from the keyring.
    loaded.DefaultApPassword.clear();
    loaded.LoadSettings(QtSettingsStore(path, keyring));
    EXPECT_EQ(loaded.DefaultApPassword, "s3cret");

    // Back to the factory value: stored nowhere.
    settings.DefaultApPassword = AppSettings::kFactoryApPassword;
    {
        QtSettingsStore store(path, keyring);
        settings.SaveSettings(store);
    }
    // The search is for the key's name, not the value, so an entry with an empty value would fail
    // too. The keyring must have lost its entry as well.
    EXPECT_FALSE(ReadFileText().contains("DefaultApPassword"));
    EXPECT_TRUE(keyring.kept.empty());
}

// A file that already holds the password readable by others (from an older version, or edited
// by hand) was once rewritten several times as it was before it became the owner's alone.
TEST_F(QtSettingsStoreTest, AFileFoundHoldingThePasswordIsMadeOwnerOnlyAtOnce)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // The second round is the counter-example: a file with the same open mode but no password in
    // it must be left as it is.
    for (const bool holdsPassword : {true, false}) {
        SCOPED_TRACE(holdsPassword);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(holdsPassword ? "[Settings]\nDefaultApPassword=s3cret\n"
                                 : "[Settings]\nUnits=1\n");
        file.close();
        // Owner read and write plus read for group and others is set explicitly, so the starting
        // mode does not depend on the umask.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        MemoryKeyring keyring;
        // Constructing the store is the only thing done here, so the change of mode has to come
        // from the constructor.
        const QtSettingsStore store(path, keyring);
        // With the password the group and other bits must be gone, so the left side is true and
        // equals holdsPassword. Without it the read bits remain, the left side is false, and the
        // two are equal again.
        EXPECT_EQ((QFile::permissions(path) & others) == QFileDevice::Permissions(), holdsPassword)
            << "before anything is written; a file without it keeps its mode";
    }
}

TEST_F(QtSettingsStoreTest, ValuesRoundTripThroughTheFile)
{
    {
        QtSettingsStore store(path);
        store.WriteInt(kStabilitySection, "RangeMin", -40);
        // The path contains a letter beyond ASCII and a space, and the binary value below contains
        // a zero byte and 0xFF. These are the values a careless text encoding would cut short or
        // change.
        store.WriteString(kSettingsSection, "LoadOnStartup", "/home/jürgen/plan 1.dat");
        store.WriteBinary(kSettingsSection, "WindowPlacement", SettingsBytes{0, 1, 0xFF});
        // The value is written and removed within one store, so the later read proves that no
        // trace of it reached the file.
        store.WriteInt(kRecentFilesSection, "File3", 1);
        store.RemoveValue(kRecentFilesSection, "File3");
    }
    const QtSettingsStore store(path);
    EXPECT_EQ(store.ReadInt(kStabilitySection, "RangeMin"), -40);
    EXPECT_EQ(store.ReadString(kSettingsSection, "LoadOnStartup"), "/home/jürgen/plan 1.dat");
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ(store.ReadBinary(kSettingsSection, "WindowPlacement"), (SettingsBytes{0, 1, 0xFF}));
    EXPECT_FALSE(store.ReadInt(kRecentFilesSection, "File3"));
    EXPECT_FALSE(store.ReadString(kSettingsSection, "Missing"));
}

TEST_F(QtSettingsStoreTest, NumbersWrittenByHandAreRead32Bit)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4294967256 is 2^32 - 40, the unsigned form of a negative 32-bit number, and must be read
    // back as -40. The backslash in the key marks a subsection inside [Settings], which is how the
    // stability section is stored.
    file.write("[Settings]\nShowOverlay=2\nEditMode=oops\nStability\\RangeMin=4294967256\n");
    file.close();

    const QtSettingsStore store(path);
    EXPECT_EQ(store.ReadInt(kSettingsSection, "ShowOverlay"), 2);
    EXPECT_EQ(store.ReadInt(kStabilitySection, "RangeMin"), -40);
    EXPECT_FALSE(store.ReadInt(kSettingsSection, "EditMode"))
        << "not a number: the default applies";
}

TEST_F(QtSettingsStoreTest, SavedSettingsUseTheSectionNamesAndLeaveAsM412Alone)
{
    {
        QtSettingsStore store(path);
        AppSettings settings;
        // LeftDefaults is set for throughput only. Its range is then written to the file, while
        // stability stores just the flag 0 and no RangeMin.
        settings.m_throughput.LeftDefaults = true;
        settings.SaveSettings(store);
    }
    const QString text = ReadFileText();
    EXPECT_TRUE(text.contains("[Settings]"));
    EXPECT_TRUE(text.contains("ShowOverlay=1"));
    EXPECT_TRUE(text.contains("Throughput\\LeftDefaults=1"));
    EXPECT_TRUE(text.contains("Throughput\\RangeMax=200"));
    EXPECT_TRUE(text.contains("Stability\\LeftDefaults=0"));
    EXPECT_FALSE(text.contains("AsM412"));
    EXPECT_FALSE(text.contains("Stability\\RangeMin"));

    const QtSettingsStore store(path);
    AppSettings loaded;
    loaded.LoadSettings(store);
    EXPECT_TRUE(loaded.m_throughput.LeftDefaults);
    EXPECT_EQ(loaded.m_throughput.Name, "Throughput");
}

TEST(QtSettingsStoreLocation, IsTheXdgConfigFileOfTheOrganisation)
{
    // Only the end of the path is compared, because the leading folder depends on the user's
    // environment.
    EXPECT_TRUE(QtSettingsStore::DefaultFilePath().endsWith(
        QStringLiteral("/Corvane Lumo Applications/Wavemap.conf")));
}
