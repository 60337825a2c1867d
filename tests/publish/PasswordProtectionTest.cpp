// The protected FTP password with its key in a key file: what is stored, what reads back, and
// what happens to a damaged value or key file.
#include "publish/PasswordProtection.h"

#include "publish/PasswordKeys.h"

#include "core/AppFolders.h"
#include "core/InOutError.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

namespace {

TPasswordKeyPlace FilePlace(const QString& keyFile)
{
    TPasswordKeyPlace place;
    place.KeyFile = keyFile;
    place.UseKeychain = false;
    return place;
}

unsigned Mode(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

class PasswordProtectionTest : public ::testing::Test {
protected:
    TTestDir m_dir;
    QString m_keyFile = m_dir.File(QStringLiteral("data/password.key"));
    TPasswordKeyPlace m_place = FilePlace(m_keyFile);
};

TEST_F(PasswordProtectionTest, PasswordsRoundTripThroughAKeyFileOnlyTheUserReads)
{
    const QString passwords[] = {QStringLiteral("secret"), QStringLiteral("pässwörd €✓ 密码"),
                                 QStringLiteral("with spaces, = ; : and # \\"), QString(200, QLatin1Char('x'))};
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        const QByteArray stored = ProtectPassword(password, m_place);
        EXPECT_TRUE(stored.startsWith("vpw1:file:")) << stored.toStdString();
        EXPECT_FALSE(stored.contains(password.toUtf8()));
        EXPECT_EQ(RevealPassword(stored, m_place), password);
        EXPECT_NE(ProtectPassword(password, m_place), stored) << "every value has a nonce of its own";
    }
    // The key file was made in a folder that did not exist, readable by its owner only.
    EXPECT_EQ(QFileInfo(m_keyFile).size(), 32);
    EXPECT_EQ(Mode(m_keyFile), 0600u);

    // An empty password is an empty value and needs no key.
    const TPasswordKeyPlace elsewhere = FilePlace(m_dir.File(QStringLiteral("other/password.key")));
    EXPECT_EQ(ProtectPassword(QString(), elsewhere), QByteArray());
    EXPECT_EQ(RevealPassword(QByteArray(), elsewhere), QString());
    EXPECT_FALSE(QFileInfo::exists(elsewhere.KeyFile));
}

TEST_F(PasswordProtectionTest, AValueThatDoesNotDecryptReadsAsNone)
{
    const QByteArray stored = ProtectPassword(QStringLiteral("secret"), m_place);

    // Another user's key, and no key at all: reading never makes a key.
    const TPasswordKeyPlace noKey = FilePlace(m_dir.File(QStringLiteral("nokey/password.key")));
    EXPECT_EQ(RevealPassword(stored, noKey), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(noKey.KeyFile));
    const TPasswordKeyPlace otherKey = FilePlace(m_dir.File(QStringLiteral("other/password.key")));
    ProtectPassword(QStringLiteral("x"), otherKey);
    EXPECT_EQ(RevealPassword(stored, otherKey), std::nullopt);

    // Damaged values: each byte region of nonce | ciphertext | tag, a cut, bad Base64, and ids that
    // name no key here.
    const QByteArray prefix("vpw1:file:");
    ASSERT_TRUE(stored.startsWith(prefix));
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(prefix.size()));
    const auto flipped = [&](int at) {
        QByteArray bytes = sealed;
        bytes[at] = char(bytes[at] ^ 0x01);
        return prefix + bytes.toBase64();
    };
    const struct {
        const char* what;
        QByteArray value;
    } damaged[] = {
        {"nonce", flipped(0)},
        {"ciphertext", flipped(12)},
        {"tag", flipped(int(sealed.size()) - 1)},
        {"cut short", prefix + sealed.left(sealed.size() - 1).toBase64()},
        {"nothing after the prefix", prefix},
        {"not Base64", prefix + "!!" + stored.mid(prefix.size())},
        {"no id", ProtectedPasswordPrefix + stored.mid(prefix.size())},
        {"empty id", QByteArray(ProtectedPasswordPrefix) + ":" + stored.mid(prefix.size())},
        {"id in another form", QByteArray(ProtectedPasswordPrefix) + "FILE:" + stored.mid(prefix.size())},
        {"a keychain key's id, no keychain",
         QByteArray(ProtectedPasswordPrefix) + "0123abcd:" + stored.mid(prefix.size())},
    };
    for (const auto& value : damaged) {
        SCOPED_TRACE(value.what);
        EXPECT_EQ(RevealPassword(value.value, m_place), std::nullopt);
    }
}

TEST_F(PasswordProtectionTest, TheOlderShiftedFormIsReadAsUtf8LikeEveryOtherField)
{
    // Each byte shifted up by 3; the bytes are UTF-8 like the project file's other values.
    EXPECT_EQ(RevealPassword("vhfuhw", m_place), QStringLiteral("secret"));
    // "p\u00E9p" is 70 C3 A9 70 in UTF-8.
    EXPECT_EQ(RevealPassword("s\xC6\xACs", m_place), QStringLiteral("p\u00E9p"));
    // A lone E9 (Latin-1) decodes to no character: the value cannot be read and the caller keeps it,
    // instead of storing a different password on the next OK.
    EXPECT_EQ(RevealPassword("s\xECs", m_place), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(m_keyFile));
}

TEST_F(PasswordProtectionTest, AKeyFileOfTheWrongSizeIsAnErrorAndStaysAsItWas)
{
    const QByteArray stored = ProtectPassword(QStringLiteral("secret"), m_place);
    for (const int size : {0, 31, 33}) {
        SCOPED_TRACE(size);
        const QByteArray content(size, 'k');
        WriteBytes(m_keyFile, content);
        EXPECT_THROW(ProtectPassword(QStringLiteral("secret"), m_place), EInOutError);
        EXPECT_THROW(RevealPassword(stored, m_place), EInOutError);
        EXPECT_EQ(ReadBytes(m_keyFile), content);
    }
}

TEST_F(PasswordProtectionTest, AKeyFileThatCannotBeMadeIsAnErrorWithoutThePassword)
{
    WriteBytes(m_dir.File(QStringLiteral("data")), "a file where the key's folder should be");
    try {
        ProtectPassword(QStringLiteral("hunter2"), m_place);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_FALSE(error.Message().contains(QStringLiteral("hunter2")));
    }
}

TEST_F(PasswordProtectionTest, WithoutAWorkingKeychainTheKeyGoesToTheKeyFile)
{
    // main() points this program at a D-Bus session that does not exist.
    TPasswordKeyPlace place = m_place;
    place.UseKeychain = true;
    place.KeychainService = QStringLiteral("VellumoTestNoKeychain");
    const QByteArray stored = ProtectPassword(QStringLiteral("secret"), place);
    EXPECT_EQ(QFileInfo(m_keyFile).size(), 32);
    EXPECT_EQ(Mode(m_keyFile), 0600u);
    EXPECT_EQ(RevealPassword(stored, m_place), QStringLiteral("secret"));
}

TEST_F(PasswordProtectionTest, AKeychainThatFailsSlowlyIsLeftAloneForTheRun)
{
    TPasswordKeyPlace place = m_place;
    place.UseKeychain = true;
    place.KeychainService = QStringLiteral("VellumoTestNoKeychain");
    // A failure within the limit leaves the keychain to be asked again next time.
    SetKeychainSlowFailureMs(std::numeric_limits<int>::max());
    ProtectPassword(QStringLiteral("secret"), place);
    const bool givenUpAfterQuickFailure = KeychainGivenUp();
    // With no limit every failure counts as slow, as one after D-Bus's long timeout would.
    SetKeychainSlowFailureMs(0);
    const QByteArray stored = ProtectPassword(QStringLiteral("secret"), place);
    const bool givenUpAfterSlowFailure = KeychainGivenUp();
    SetKeychainSlowFailureMs(-1);
    RetryKeychain();
    EXPECT_FALSE(givenUpAfterQuickFailure);
    EXPECT_TRUE(givenUpAfterSlowFailure);
    EXPECT_EQ(RevealPassword(stored, m_place), QStringLiteral("secret"));
}

TEST(PasswordKeyPlace, TheProgramKeepsItsKeyInTheDataFolder)
{
    TProfileRecord profile;
    profile.DataFolder = QStringLiteral("/home/u/.local/share/Vellumo/");
    const TPasswordKeyPlace place = DefaultPasswordKeyPlace(profile);
    EXPECT_EQ(place.KeyFile, QStringLiteral("/home/u/.local/share/Vellumo/password.key"));
    EXPECT_EQ(place.KeychainService, QStringLiteral("Vellumo"));
    EXPECT_TRUE(place.UseKeychain);
}

}  // namespace

int main(int argc, char* argv[])
{
    // No keychain can answer here, whatever session the tests run in.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellumo-test-bus");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
