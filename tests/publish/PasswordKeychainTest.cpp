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
        if (MissingKeychain().isEmpty()) DeleteKeychainKey(m_service);
    }

    TPasswordKeyPlace Place(const QString& keyFileName, bool useKeychain = true) const
    {
        TPasswordKeyPlace place;
        place.KeychainService = m_service;
        place.KeyFile = m_dir.File(keyFileName);
        place.UseKeychain = useKeychain;
        return place;
    }

    TTestDir m_dir;
    // A service of this run's own, so runs never share a key.
    QString m_service = QStringLiteral("VellumoTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

TEST_F(PasswordKeychainTest, TheKeyIsKeptInTheKeychainAndSharedByItsService)
{
    const TPasswordKeyPlace first = Place(QStringLiteral("first/password.key"));
    const QByteArray stored = ProtectPassword(QStringLiteral("secret"), first);
    EXPECT_FALSE(QFileInfo::exists(first.KeyFile));

    QByteArray key;
    ASSERT_EQ(ReadKeychainKey(m_service, key), TKeychainAnswer::Found);
    EXPECT_EQ(key.size(), PasswordKeySize);

    // Another place with the same service reads it, without a key file of its own.
    const TPasswordKeyPlace second = Place(QStringLiteral("second/password.key"));
    EXPECT_EQ(RevealPassword(stored, second), QStringLiteral("secret"));
    EXPECT_FALSE(QFileInfo::exists(second.KeyFile));
}

TEST_F(PasswordKeychainTest, AKeyFileMadeWhileTheKeychainWasAwayStillReads)
{
    // A key file exists and the keychain holds no key: the file's key is used, none is made.
    const TPasswordKeyPlace fileOnly = Place(QStringLiteral("password.key"), false);
    const QByteArray old = ProtectPassword(QStringLiteral("old"), fileOnly);
    const TPasswordKeyPlace both = Place(QStringLiteral("password.key"));
    const QByteArray second = ProtectPassword(QStringLiteral("second"), both);
    EXPECT_EQ(RevealPassword(second, fileOnly), QStringLiteral("second"));
    QByteArray key;
    EXPECT_EQ(ReadKeychainKey(m_service, key), TKeychainAnswer::Missing);

    // Once the keychain holds a key, new values use it and the old ones still read.
    const TPasswordKeyPlace keychainOnly = Place(QStringLiteral("none/password.key"));
    ProtectPassword(QStringLiteral("x"), keychainOnly);
    ASSERT_EQ(ReadKeychainKey(m_service, key), TKeychainAnswer::Found);
    const QByteArray fresh = ProtectPassword(QStringLiteral("new"), both);
    EXPECT_EQ(RevealPassword(fresh, keychainOnly), QStringLiteral("new"));
    EXPECT_EQ(RevealPassword(old, both), QStringLiteral("old"));
}

TEST_F(PasswordKeychainTest, AKeychainEntryThatIsNoKeyIsAnErrorAndStaysAsItWas)
{
    ASSERT_TRUE(WriteKeychainKey(m_service, "not a key"));
    const TPasswordKeyPlace place = Place(QStringLiteral("password.key"));
    EXPECT_THROW(ProtectPassword(QStringLiteral("secret"), place), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(place.KeyFile));
    QByteArray key;
    EXPECT_THROW(ReadKeychainKey(m_service, key), EInOutError) << "the entry was replaced";
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
