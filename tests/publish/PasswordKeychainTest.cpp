// The key of the protected FTP passwords in the desktop's keychain. Runs only in a D-Bus session
// where a Secret Service runs unlocked (scripts/keychain-test.sh makes one); elsewhere it is
// skipped, unless VELLUMO_REQUIRE_KEYCHAIN is set, which makes a missing keychain a failure.
#include "publish/PasswordKeys.h"
#include "publish/PasswordProtection.h"

#include "core/InOutError.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString MissingKeychain()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return QStringLiteral("no D-Bus session");
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
        return QStringLiteral("no Secret Service in this D-Bus session");
    return QString();
}

// The id of the key a stored value names.
QString KeyId(const QByteArray& stored)
{
    return QString::fromLatin1(stored.split(':').value(1));
}

class PasswordKeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = MissingKeychain();
        if (missing.isEmpty()) return;
        if (!qEnvironmentVariableIsEmpty("VELLUMO_REQUIRE_KEYCHAIN")) FAIL() << missing.toStdString();
        GTEST_SKIP() << missing.toStdString() << "; scripts/keychain-test.sh runs this test in one";
    }
    void TearDown() override
    {
        if (!MissingKeychain().isEmpty()) return;
        for (const QString& id : m_ids) DeleteKeychainKey(m_service, id);
        DeleteKeychainKeyId(m_service);
    }

    TPasswordKeyPlace Place(const QString& keyFileName, bool useKeychain = true) const
    {
        TPasswordKeyPlace place;
        place.KeychainService = m_service;
        place.KeyFile = m_dir.File(keyFileName);
        place.UseKeychain = useKeychain;
        return place;
    }

    // ProtectPassword, noting the key's id so the entry is removed afterwards.
    QByteArray Protect(const QString& clear, const TPasswordKeyPlace& place)
    {
        const QByteArray stored = ProtectPassword(clear, place);
        m_ids << KeyId(stored);
        return stored;
    }

    TTestDir m_dir;
    // A service of this run's own, so runs never share a key.
    QString m_service = QStringLiteral("VellumoTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList m_ids;
};

TEST_F(PasswordKeychainTest, TheKeyIsKeptInTheKeychainAndSharedByItsService)
{
    const TPasswordKeyPlace first = Place(QStringLiteral("first/password.key"));
    const QByteArray stored = Protect(QStringLiteral("secret"), first);
    EXPECT_FALSE(QFileInfo::exists(first.KeyFile));

    // The value names the current key, which the keychain holds under that id.
    QString id;
    ASSERT_EQ(ReadKeychainKeyId(m_service, id), TKeychainAnswer::Found);
    EXPECT_TRUE(IsKeychainKeyId(id)) << id.toStdString();
    EXPECT_TRUE(stored.startsWith("vpw1:" + id.toLatin1() + ":")) << stored.toStdString();
    QByteArray key;
    ASSERT_EQ(ReadKeychainKey(m_service, id, key), TKeychainAnswer::Found);
    EXPECT_EQ(key.size(), PasswordKeySize);

    // Another place with the same service reads it and protects with the same key, without a key
    // file of its own.
    const TPasswordKeyPlace second = Place(QStringLiteral("second/password.key"));
    EXPECT_EQ(RevealPassword(stored, second), QStringLiteral("secret"));
    EXPECT_EQ(KeyId(Protect(QStringLiteral("other"), second)), id);
    EXPECT_FALSE(QFileInfo::exists(second.KeyFile));
}

TEST_F(PasswordKeychainTest, ANewKeyNeverReplacesAKeyThatValuesNeed)
{
    const TPasswordKeyPlace place = Place(QStringLiteral("password.key"));
    const QByteArray old = Protect(QStringLiteral("old"), place);

    // A locked keyring whose unlock prompt was dismissed answers "no such entry" as if it held no
    // key, and so does a keychain whose first key another instance is making at the same time:
    // both look like this to the program. The new key goes to an entry of its own.
    ASSERT_TRUE(DeleteKeychainKeyId(m_service));
    const QByteArray fresh = Protect(QStringLiteral("new"), place);
    EXPECT_NE(KeyId(fresh), KeyId(old));
    EXPECT_EQ(RevealPassword(old, place), QStringLiteral("old"));
    EXPECT_EQ(RevealPassword(fresh, place), QStringLiteral("new"));
    QString id;
    ASSERT_EQ(ReadKeychainKeyId(m_service, id), TKeychainAnswer::Found);
    EXPECT_EQ(id, KeyId(fresh));

    // An id that names no key (or one the keychain would not show) is not written to either: a
    // new key with a new id is made.
    const QString gone = QStringLiteral("0badc0de");
    ASSERT_TRUE(WriteKeychainKeyId(m_service, gone));
    const QByteArray third = Protect(QStringLiteral("third"), place);
    EXPECT_NE(KeyId(third), gone);
    QByteArray key;
    EXPECT_EQ(ReadKeychainKey(m_service, gone, key), TKeychainAnswer::Missing);
    for (const QByteArray& value : {old, fresh, third}) EXPECT_TRUE(RevealPassword(value, place).has_value());
    EXPECT_FALSE(QFileInfo::exists(place.KeyFile));
}

TEST_F(PasswordKeychainTest, AKeyFileMadeWhileTheKeychainWasAwayStillReads)
{
    // A key file exists and the keychain holds no key: the file's key is used, none is made.
    const TPasswordKeyPlace fileOnly = Place(QStringLiteral("password.key"), false);
    const QByteArray old = Protect(QStringLiteral("old"), fileOnly);
    const TPasswordKeyPlace both = Place(QStringLiteral("password.key"));
    const QByteArray second = Protect(QStringLiteral("second"), both);
    EXPECT_EQ(RevealPassword(second, fileOnly), QStringLiteral("second"));
    QString id;
    EXPECT_EQ(ReadKeychainKeyId(m_service, id), TKeychainAnswer::Missing);

    // Once the keychain holds a key, new values use it and the old ones still read.
    const TPasswordKeyPlace keychainOnly = Place(QStringLiteral("none/password.key"));
    Protect(QStringLiteral("x"), keychainOnly);
    ASSERT_EQ(ReadKeychainKeyId(m_service, id), TKeychainAnswer::Found);
    const QByteArray fresh = Protect(QStringLiteral("new"), both);
    EXPECT_EQ(KeyId(fresh), id);
    EXPECT_EQ(RevealPassword(fresh, keychainOnly), QStringLiteral("new"));
    EXPECT_EQ(RevealPassword(old, both), QStringLiteral("old"));
}

TEST_F(PasswordKeychainTest, AKeychainEntryThatIsNoKeyIsAnErrorAndStaysAsItWas)
{
    const QString id = QStringLiteral("0123abcd");
    m_ids << id;
    ASSERT_TRUE(WriteKeychainKey(m_service, id, "not a key"));
    ASSERT_TRUE(WriteKeychainKeyId(m_service, id));
    const TPasswordKeyPlace place = Place(QStringLiteral("password.key"));
    EXPECT_THROW(ProtectPassword(QStringLiteral("secret"), place), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(place.KeyFile));
    QByteArray key;
    EXPECT_THROW(ReadKeychainKey(m_service, id, key), EInOutError) << "the entry was replaced";
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
