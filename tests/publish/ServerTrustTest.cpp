// Which servers an upload trusts: host keys looked up in known_hosts lists as OpenSSH writes
// them, keys and certificates the user trusts added to our own lists, and the fingerprints shown.
// ssh-keygen makes the keys, hashes the host names and checks the lines we write.
#include "publish/ServerTrust.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QByteArray Ed = "ssh-ed25519";
const QByteArray Ecdsa = "ecdsa-sha2-nistp256";

// Runs ssh-keygen with args; its standard output.
QByteArray SshKeygen(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ssh-keygen"), args);
    const bool finished = process.waitForFinished(30000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "ssh-keygen " << args.join(QLatin1Char(' ')).toStdString() << ": " << process.errorString().toStdString()
        << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

struct TKey {
    QByteArray Type, Base64, Blob;
    QString PublicFile;
};

// A new key pair of this type in folder; its public half.
TKey MakeKey(const TTestDir& dir, const QString& name, const QString& type)
{
    const QString file = dir.File(name);
    SshKeygen({QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"), QString(), QStringLiteral("-C"),
               QString(), QStringLiteral("-f"), file});
    const QList<QByteArray> fields = ReadBytes(file + QStringLiteral(".pub")).trimmed().split(' ');
    if (fields.size() < 2) return {};
    return {fields[0], fields[1], QByteArray::fromBase64(fields[1]), file + QStringLiteral(".pub")};
}

class ServerTrustTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Keys = new TTestDir;
        A = MakeKey(*Keys, QStringLiteral("a"), QStringLiteral("ed25519"));
        B = MakeKey(*Keys, QStringLiteral("b"), QStringLiteral("ed25519"));
        C = MakeKey(*Keys, QStringLiteral("c"), QStringLiteral("ecdsa"));
    }
    static void TearDownTestSuite()
    {
        delete Keys;
        Keys = nullptr;
    }
    void SetUp() override { ASSERT_FALSE(A.Blob.isEmpty() || B.Blob.isEmpty() || C.Blob.isEmpty()); }

    // A list's text with {A}, {B} and {C} standing for "type base64" of each key.
    static QByteArray Lines(QByteArray text)
    {
        for (const auto& [mark, key] : {std::pair{"{A}", &A}, {"{B}", &B}, {"{C}", &C}})
            text.replace(mark, key->Type + ' ' + key->Base64);
        return text;
    }

    TTestDir m_dir;
    QString Own() const { return m_dir.File(QStringLiteral("data/known_hosts")); }
    QString User() const { return m_dir.File(QStringLiteral("home/.ssh/known_hosts")); }
    QString Certificates() const { return m_dir.File(QStringLiteral("data/trusted_certificates")); }
    TServerTrust Trust() const { return TServerTrust(Own(), User(), Certificates()); }

    static inline TTestDir* Keys = nullptr;
    static inline TKey A, B, C;
};

// A file's permission bits.
unsigned Mode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777) : ~0u;
}

const char* StatusName(THostKeyStatus status)
{
    switch (status) {
    case THostKeyStatus::Known:
        return "Known";
    case THostKeyStatus::Unknown:
        return "Unknown";
    case THostKeyStatus::Changed:
        return "Changed";
    }
    return "?";
}

TEST_F(ServerTrustTest, LooksUpTheKeyInBothLists)
{
    using S = THostKeyStatus;
    struct TCase {
        const char* What;
        QByteArray Own, User;
        const char* Host;
        int Port;
        S Expected;  // for key A (ed25519)
    };
    static const char binary[] = "\x01\xff\x00 garbage\n";
    const QByteArray damaged = "h.test ssh-ed25519 !!!not-base64\nh.test\nh.test ssh-ed25519\n" +
                               QByteArray(binary, sizeof binary - 1) + "|1|bad|hash {B}\n|2|x|y {B}\n";
    const TCase cases[] = {
        {"no lists", {}, {}, "h.test", 22, S::Unknown},
        {"plain host", {}, "h.test {A}\n", "h.test", 22, S::Known},
        {"in our own list", "h.test {A}\n", {}, "h.test", 22, S::Known},
        {"other host", {}, "g.test {A}\n", "h.test", 22, S::Unknown},
        {"another key of the type", {}, "h.test {B}\n", "h.test", 22, S::Changed},
        {"only another type", {}, "h.test {C}\n", "h.test", 22, S::Unknown},
        {"another type beside the key", {}, "h.test {C}\nh.test {A}\n", "h.test", 22, S::Known},
        {"listed in one list, another key in the other", "h.test {B}\n", "h.test {A}\n", "h.test", 22, S::Known},
        {"plain host means port 22", {}, "h.test {B}\n", "h.test", 2222, S::Unknown},
        {"bracketed port", {}, "[h.test]:2222 {A}\n", "h.test", 2222, S::Known},
        {"bracketed port, other port", {}, "[h.test]:2222 {B}\n", "h.test", 2223, S::Unknown},
        {"bracketed port, default port", {}, "[h.test]:2222 {B}\n", "h.test", 22, S::Unknown},
        {"bracketed default port", {}, "[h.test]:22 {A}\n", "h.test", 22, S::Known},
        {"bracketed default port, changed", {}, "[h.test]:22 {B}\n", "h.test", 22, S::Changed},
        {"IPv6 address", {}, "[::1]:2222 {A}\n", "::1", 2222, S::Known},
        {"letter case of the line", {}, "H.Test {A}\n", "h.test", 22, S::Known},
        {"letter case of the host", {}, "h.test {B}\n", "H.TEST", 22, S::Changed},
        {"one of several hosts", {}, "g.test,h.test,10.0.0.1 {A}\n", "h.test", 22, S::Known},
        {"star", {}, "*.example.com {A}\n", "www.Example.com", 22, S::Known},
        {"star does not span the port", {}, "*.example.com {B}\n", "www.example.com", 2222, S::Unknown},
        {"star in a bracketed name", {}, "[*.example.com]:2222 {A}\n", "www.example.com", 2222, S::Known},
        {"star alone", {}, "* {B}\n", "any.test", 2222, S::Changed},
        {"question mark", {}, "web?.test {B}\n", "web1.test", 22, S::Changed},
        {"question mark is one character", {}, "web?.test {B}\n", "web12.test", 22, S::Unknown},
        {"negated pattern: the line does not apply", {}, "*.test,!secret.test {B}\n", "secret.test", 22, S::Unknown},
        {"negated pattern, other host", {}, "*.test,!secret.test {B}\n", "open.test", 22, S::Changed},
        {"negated pattern alone never applies", {}, "!other.test {B}\n", "h.test", 22, S::Unknown},
        {"revoked", {}, "@revoked h.test {A}\nh.test {A}\n", "h.test", 22, S::Changed},
        {"revoked in the other list", "h.test {A}\n", "@revoked * {A}\n", "h.test", 22, S::Changed},
        {"revoked for another host", {}, "@revoked g.test {A}\nh.test {A}\n", "h.test", 22, S::Changed},
        {"another key revoked", {}, "@revoked h.test {B}\nh.test {A}\n", "h.test", 22, S::Known},
        {"certificate authority ignored", {}, "@cert-authority *.test {B}\n", "h.test", 22, S::Unknown},
        {"unknown marker ignored", {}, "@future h.test {B}\n", "h.test", 22, S::Unknown},
        {"comments, blanks, tabs, CR LF and a comment field",
         {},
         "# h.test {B}\n\n   \r\n\th.test\t{A}  a comment\r\n",
         "h.test",
         22,
         S::Known},
        {"no line end at the end", {}, "g.test {B}\nh.test {A}", "h.test", 22, S::Known},
        {"damaged lines", {}, damaged, "h.test", 22, S::Unknown},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(Own(), Lines(c.Own));
        WriteBytes(User(), Lines(c.User));
        const S status = Trust().CheckHostKey(QString::fromUtf8(c.Host), c.Port, A.Type, A.Blob);
        EXPECT_STREQ(StatusName(status), StatusName(c.Expected));
    }
}

TEST_F(ServerTrustTest, HashedHostNames)
{
    // ssh-keygen -H hashes every name of the list the way ssh looks them up.
    WriteBytes(User(), Lines("host.example.com {A}\n[host.example.com]:2222 {A}\n[::1]:2200 {A}\n"));
    SshKeygen({QStringLiteral("-H"), QStringLiteral("-f"), User()});
    const QByteArray hashed = ReadBytes(User());
    ASSERT_TRUE(hashed.startsWith("|1|"));
    ASSERT_FALSE(hashed.contains("host.example.com"));
    struct TCase {
        const char* Host;
        int Port;
        const TKey* Key;
        THostKeyStatus Expected;
    } const cases[] = {
        {"host.example.com", 22, &A, THostKeyStatus::Known},    {"Host.Example.COM", 22, &A, THostKeyStatus::Known},
        {"host.example.com", 2222, &A, THostKeyStatus::Known},  {"::1", 2200, &A, THostKeyStatus::Known},
        {"host.example.com", 22, &B, THostKeyStatus::Changed},  {"host.example.com", 2223, &A, THostKeyStatus::Unknown},
        {"other.example.com", 22, &A, THostKeyStatus::Unknown},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Host) + ":" + std::to_string(c.Port));
        const THostKeyStatus status = Trust().CheckHostKey(QString::fromUtf8(c.Host), c.Port, c.Key->Type, c.Key->Blob);
        EXPECT_STREQ(StatusName(status), StatusName(c.Expected));
    }
}

// What the SSH library is shown of a host: its keys from both lists as plain lines under the name it
// looks for, hashed ones too; other hosts, other ports and revoked keys left out.
TEST_F(ServerTrustTest, KnownLinesOfAHostArePlain)
{
    WriteBytes(User(), Lines("host.example.com {A}\n[host.example.com]:2222 {B}\nother.example.com {C}\n"));
    SshKeygen({QStringLiteral("-H"), QStringLiteral("-f"), User()});
    WriteBytes(Own(), Lines("[host.example.com]:2222 {C}\n@revoked [host.example.com]:2222 {A}\n"));
    EXPECT_EQ(Trust().KnownHostLines(QStringLiteral("Host.example.com"), 2222),
              Lines("[host.example.com]:2222 {C}\n[host.example.com]:2222 {B}\n"));
    EXPECT_EQ(Trust().KnownHostLines(QStringLiteral("host.example.com"), 22), Lines("host.example.com {A}\n"));
    EXPECT_EQ(Trust().KnownHostLines(QStringLiteral("unknown.example.com"), 22), QByteArray());
}

TEST_F(ServerTrustTest, FingerprintsAsSshKeygenShowsThem)
{
    for (const TKey* key : {&A, &C}) {
        // "256 SHA256:... no comment (ED25519)"
        const QList<QByteArray> shown = SshKeygen({QStringLiteral("-lf"), key->PublicFile}).split(' ');
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(HostKeyFingerprint(key->Blob), QString::fromLatin1(shown[1]));
    }
    // SHA-256 of "abc".
    EXPECT_EQ(CertificateFingerprint("abc"), QStringLiteral("BA:78:16:BF:8F:01:CF:EA:41:41:40:DE:5D:AE:22:23:"
                                                            "B0:03:61:A3:96:17:7A:9C:B4:10:FF:61:F2:00:15:AD"));
}

TEST_F(ServerTrustTest, TrustedKeyIsAddedToOurList)
{
    const QByteArray earlier = "# kept\nold.test " + A.Type + ' ' + A.Base64;  // no line end
    WriteBytes(Own(), earlier);
    const TServerTrust trust = Trust();
    ASSERT_EQ(trust.CheckHostKey(QStringLiteral("srv.test"), 2222, A.Type, A.Blob), THostKeyStatus::Unknown);

    TServerIdentity identity;
    identity.Kind = TServerIdentity::HostKey;
    identity.Host = QStringLiteral("Srv.Test");
    identity.Port = 2222;
    identity.KeyType = A.Type;
    identity.Key = A.Blob;
    QString error;
    ASSERT_TRUE(trust.TrustHostKey(identity, &error)) << error.toStdString();
    identity.Host = QStringLiteral("plain.test");
    identity.Port = 22;
    ASSERT_TRUE(trust.TrustHostKey(identity, &error)) << error.toStdString();

    EXPECT_EQ(ReadBytes(Own()), earlier + "\n[srv.test]:2222 " + A.Type + ' ' + A.Base64 + "\nplain.test " + A.Type +
                                    ' ' + A.Base64 + '\n');
    EXPECT_EQ(Mode(Own()), 0600u);
    EXPECT_EQ(trust.CheckHostKey(QStringLiteral("srv.test"), 2222, A.Type, A.Blob), THostKeyStatus::Known);
    EXPECT_EQ(trust.CheckHostKey(QStringLiteral("srv.test"), 22, A.Type, A.Blob), THostKeyStatus::Unknown);
    EXPECT_EQ(trust.CheckHostKey(QStringLiteral("plain.test"), 22, A.Type, A.Blob), THostKeyStatus::Known);
    EXPECT_EQ(trust.CheckHostKey(QStringLiteral("old.test"), 22, A.Type, A.Blob), THostKeyStatus::Known);
    // ssh finds the lines too.
    for (const QString& name : {QStringLiteral("[srv.test]:2222"), QStringLiteral("plain.test")})
        EXPECT_TRUE(SshKeygen({QStringLiteral("-F"), name, QStringLiteral("-f"), Own()}).contains(A.Base64))
            << name.toStdString();
}

TEST_F(ServerTrustTest, KeyThatCannotBeListedIsRefused)
{
    struct TCase {
        QString Host;
        int Port;
        QByteArray Type;
        QByteArray Key;
    };
    const QByteArray key = "blob";
    const TCase cases[] = {
        {QString(), 22, Ed, key},
        {QStringLiteral("a b"), 22, Ed, key},
        {QStringLiteral("a\nb"), 22, Ed, key},
        {QStringLiteral("a\rb"), 22, Ed, key},
        {QStringLiteral("a.test,b.test"), 22, Ed, key},
        {QStringLiteral("*"), 22, Ed, key},
        {QStringLiteral("a?.test"), 22, Ed, key},
        {QStringLiteral("!a.test"), 22, Ed, key},
        {QStringLiteral("[a.test]:99"), 22, Ed, key},
        {QStringLiteral("|1|x|y"), 22, Ed, key},
        {QStringLiteral("#a"), 22, Ed, key},
        {QStringLiteral("a.test"), 0, Ed, key},
        {QStringLiteral("a.test"), 65536, Ed, key},
        {QStringLiteral("a.test"), 22, "ssh-ed25519 x", key},
        {QStringLiteral("a.test"), 22, QByteArray(), key},
        {QStringLiteral("a.test"), 22, Ed, QByteArray()},
    };
    const TServerTrust trust = Trust();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Host.toStdString() + " " + std::to_string(c.Port) + " " + c.Type.toStdString());
        TServerIdentity identity;
        identity.Kind = TServerIdentity::HostKey;
        identity.Host = c.Host;
        identity.Port = c.Port;
        identity.KeyType = c.Type;
        identity.Key = c.Key;
        QString error;
        EXPECT_FALSE(trust.TrustHostKey(identity, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Own()));
    }
}

TEST_F(ServerTrustTest, ListThatCannotBeWrittenIsLeftAsItWas)
{
    TServerIdentity identity;
    identity.Kind = TServerIdentity::HostKey;
    identity.Host = QStringLiteral("h.test");
    identity.Port = 22;
    identity.KeyType = A.Type;
    identity.Key = A.Blob;
    QString error;

    // A file where the list's folder should be.
    WriteBytes(m_dir.File(QStringLiteral("blocker")), "x");
    const TServerTrust blocked(m_dir.File(QStringLiteral("blocker/known_hosts")), User(), Certificates());
    EXPECT_FALSE(blocked.TrustHostKey(identity, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Not a directory"))) << error.toStdString();
    EXPECT_EQ(ReadBytes(m_dir.File(QStringLiteral("blocker"))), "x");

    // A list that exists but is not read (a folder, one too large) is not replaced by a new one.
    const QString folder = m_dir.File(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    error.clear();
    EXPECT_FALSE(TServerTrust(folder, User(), Certificates()).TrustHostKey(identity, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString large = m_dir.File(QStringLiteral("large"));
    WriteBytes(large, Lines("h.test {A}\n"));
    {
        QFile file(large);
        ASSERT_TRUE(file.resize(64 * 1024 * 1024));  // sparse, so cheap
    }
    const TServerTrust huge(large, User(), Certificates());
    error.clear();
    EXPECT_FALSE(huge.TrustHostKey(identity, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFileInfo(large).size(), 64 * 1024 * 1024);
    EXPECT_EQ(huge.CheckHostKey(identity.Host, 22, A.Type, A.Blob), THostKeyStatus::Unknown);
}

TEST_F(ServerTrustTest, TrustedCertificates)
{
    const QByteArray der = "a certificate's DER bytes";
    const QString fingerprint = CertificateFingerprint(der);
    WriteBytes(Certificates(), "# earlier\nother.test 21 " + CertificateFingerprint("other").toLatin1() + '\n');
    const TServerTrust trust = Trust();
    EXPECT_FALSE(trust.IsCertificateTrusted(QStringLiteral("ftp.test"), 990, fingerprint));

    TServerIdentity identity;
    identity.Kind = TServerIdentity::Certificate;
    identity.Host = QStringLiteral("FTP.test");
    identity.Port = 990;
    identity.Key = der;
    identity.Fingerprint = fingerprint;
    QString error;
    ASSERT_TRUE(trust.TrustCertificate(identity, &error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Certificates()), "# earlier\nother.test 21 " + CertificateFingerprint("other").toLatin1() +
                                             "\nftp.test 990 " + fingerprint.toLatin1() + '\n');
    EXPECT_EQ(Mode(Certificates()), 0600u);

    struct TCase {
        const char* Host;
        int Port;
        QString Fingerprint;
        bool Expected;
    } const cases[] = {
        {"ftp.test", 990, fingerprint, true},
        {"Ftp.TEST", 990, fingerprint, true},
        {"ftp.test", 990, fingerprint.toLower(), true},
        {"ftp.test", 21, fingerprint, false},
        {"ftp2.test", 990, fingerprint, false},
        {"ftp.test", 990, CertificateFingerprint("other"), false},
        {"other.test", 21, CertificateFingerprint("other"), true},
        {"ftp.test", 990, QString(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Host) + ":" + std::to_string(c.Port) + " " + c.Fingerprint.toStdString());
        EXPECT_EQ(trust.IsCertificateTrusted(QString::fromUtf8(c.Host), c.Port, c.Fingerprint), c.Expected);
    }

    // Without the certificate, its fingerprint must have the form of one.
    identity.Key.clear();
    for (const QString& bad : {QString(), QStringLiteral("AB:CD"), fingerprint + QStringLiteral(" x"),
                               QStringLiteral("ZZ") + fingerprint.mid(2)}) {
        identity.Fingerprint = bad;
        EXPECT_FALSE(trust.TrustCertificate(identity, &error)) << bad.toStdString();
    }
    identity.Fingerprint = fingerprint;
    identity.Host = QStringLiteral("a b");
    EXPECT_FALSE(trust.TrustCertificate(identity, &error));
}

TEST_F(ServerTrustTest, UserPlaces)
{
    const QString home = m_dir.File(QStringLiteral("home"));
    const TScopedEnv env("HOME", home);
    WriteBytes(home + QStringLiteral("/.ssh/known_hosts"), Lines("h.test {A}\n"));
    const QString data = m_dir.File(QStringLiteral("data/Vellumo/"));
    const TServerTrust trust = TServerTrust::ForUser(data);
    EXPECT_EQ(trust.UserKnownHostsFile(), home + QStringLiteral("/.ssh/known_hosts"));
    EXPECT_EQ(trust.OwnKnownHostsFile(), data + QStringLiteral("known_hosts"));
    EXPECT_EQ(trust.CertificatesFile(), data + QStringLiteral("trusted_certificates"));
    EXPECT_EQ(trust.CheckHostKey(QStringLiteral("h.test"), 22, A.Type, A.Blob), THostKeyStatus::Known);
}

}  // namespace
