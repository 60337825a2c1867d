// Uploads against real servers on loopback (sshd for SFTP, vsftpd for FTP and FTPS), each started
// by the test: what goes up on a first upload and on each change, resuming, a server that stops
// mid-run, trust of host keys and certificates, a wrong password, a full disk, a folder where a
// file goes, and removals.
#include "publish/Upload.h"
#include "core/ContentHash.h"
#include "core/IniFile.h"
#include "publish/PublishEngine.h"
#include "publish/PublishRecord.h"
#include "publish/RemoteSink.h"
#include "publish/ServerTrust.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TDecisions = QMap<QString, QString>;

// The files below folder, by relative path, each with the hash of its bytes (short to print).
QMap<QString, QString> Contents(const QString& folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative != QLatin1String(PublishRecordName))
            files.insert(relative, QString::fromLatin1(ContentHash(ReadBytes(path)).toHex().left(12)));
    }
    return files;
}

// A small site with two tags, and a big picture that takes a moment to send.
struct TSite {
    TTestDir dir;
    QString site = dir.Path() + QStringLiteral("site/");
    QString project = site + QStringLiteral("site.Vellumo");
    QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    QString data = dir.Path() + QStringLiteral("data/");
    QString local = dir.Path() + QStringLiteral("local/");
    TStringList files{"index.html", "about.html", "plain.html", "img/logo.png", "docs/deep/notes.txt"};
    QStringList log;
    QStringList errors;
    TDecisions decisions;
    std::function<void(const QString& target, qint64 done, qint64 total)> transfer;
    std::function<bool()> cancelled;

    TSite()
    {
        WriteBytes(site + QStringLiteral("index.html"), "<h1>#PROJNAME#</h1>\n#NAV#\n");
        WriteBytes(site + QStringLiteral("about.html"), "<p>About</p>\n#FOOTER#\n");
        WriteBytes(site + QStringLiteral("plain.html"), "<p>No tags here</p>\n");
        WriteBytes(site + QStringLiteral("img/logo.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
        WriteBytes(site + QStringLiteral("docs/deep/notes.txt"), "notes\n");
        WriteBytes(settings, "");
        TBigIniFile store(project);
        store.WriteString("Header", "Name", "Demo");
        store.WriteNumberedList("Files", files);
        store.UpdateFile();
        SetTag("Nav", "<nav>home</nav>");
        SetTag("Footer", "<footer>us</footer>");
    }

    void SetTag(const QByteArray& name, const QByteArray& value)
    {
        TBigIniFile store(project);
        TStringList names;
        store.ReadNumberedList("ZorvoTags", names);
        if (!names.contains(name)) names.append(name);
        store.WriteNumberedList("ZorvoTags", names);
        store.WriteNumberedList(name + "_Define", {value});
        store.UpdateFile();
    }

    void List(const TStringList& listed)
    {
        files = listed;
        TBigIniFile store(project);
        store.WriteNumberedList("Files", files);
        store.UpdateFile();
    }

    // A file of size bytes of noise, listed.
    void AddBigFile(const QByteArray& name, int size)
    {
        QByteArray noise(size, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char& c : noise) c = char(generator.bounded(256));
        WriteBytes(site + QString::fromUtf8(name), noise);
        List(files + TStringList{name});
    }

    TServerTrust Trust() const { return TServerTrust::ForUser(data); }

    TPublishEngine Engine()
    {
        TPublishCallbacks callbacks;
        callbacks.Log = [this](const QString& line) { log.append(line); };
        callbacks.FileError = [this](const QString& file, const QString& message) {
            errors.append(file + QStringLiteral(": ") + message);
        };
        callbacks.Decision = [this](const TPublishDecision& d) {
            decisions.insert(d.Relative, TargetActionName(d.Action) + QStringLiteral(": ") + d.Reason);
        };
        callbacks.Transfer = [this](const QString& target, qint64 done, qint64 total) {
            if (transfer) transfer(target, done, total);
        };
        callbacks.Cancelled = [this] { return cancelled && cancelled(); };
        return TPublishEngine(settings, callbacks);
    }

    TPublishOutcome Upload(const TUploadServer& server, const TPublishOptions& options = {})
    {
        log.clear();
        errors.clear();
        decisions.clear();
        TPublishEngine engine = Engine();
        engine.SetRecordFolder(data + QLatin1String(PublishRecordsFolder));
        return UploadSite(engine, project, site, server, Trust(), options);
    }

    // What publishing into a local folder gives: the bytes every upload must leave on the server.
    QMap<QString, QString> Expected()
    {
        QDir(local).removeRecursively();
        TPublishEngine engine(settings);
        engine.Run(project, site, local);
        return Contents(local);
    }
};

TUploadServer ServerOf(const TLoopbackServer& loopback, TUploadProtocol protocol)
{
    TUploadServer server;
    server.Protocol = protocol;
    server.Host = loopback.Host();
    server.Port = loopback.Port();
    server.User = loopback.User();
    server.Password = loopback.Password();
    server.Directory = loopback.RemoteDirectory();
    return server;
}

// The written targets of the last run, by relative path.
QStringList Written(const TDecisions& decisions)
{
    QStringList written;
    for (auto it = decisions.cbegin(); it != decisions.cend(); ++it)
        if (it.value().startsWith(QLatin1String("Write"))) written.append(it.key());
    return written;
}

// The files on the server.
QMap<QString, QString> OnServer(const TLoopbackServer& server)
{
    return Contents(server.Folder());
}

// Starts a server; trusts an SFTP server's key in the site's own list, an FTPS server's
// certificate by its fingerprint, as a user who said yes once.
template <class TServer>
std::unique_ptr<TServer> Started(std::unique_ptr<TServer> server)
{
    QString error;
    EXPECT_TRUE(server->Start(&error)) << error.toStdString();
    return server;
}

void TrustSftp(const TSite& site, const TSftpServer& server)
{
    WriteBytes(site.data + QStringLiteral("known_hosts"), server.KnownHostsLine() + '\n');
}

void TrustFtps(const TSite& site, const TFtpServer& server)
{
    TServerIdentity identity;
    identity.Kind = TServerIdentity::Certificate;
    identity.Host = server.Host();
    identity.Port = server.Port();
    identity.Key = server.CertificateDer();
    identity.Fingerprint = CertificateFingerprint(server.CertificateDer());
    QString error;
    ASSERT_TRUE(site.Trust().TrustCertificate(identity, &error)) << error.toStdString();
}

// A started server of the protocol that the site trusts.
std::unique_ptr<TLoopbackServer> TrustedServer(const TSite& site, TUploadProtocol protocol)
{
    if (protocol == TUploadProtocol::Sftp) {
        auto sftp = Started(std::make_unique<TSftpServer>());
        TrustSftp(site, *sftp);
        return sftp;
    }
    auto ftp = Started(std::make_unique<TFtpServer>(protocol == TUploadProtocol::Ftps));
    if (protocol == TUploadProtocol::Ftps) TrustFtps(site, *ftp);
    return ftp;
}

struct TProtocolCase {
    TUploadProtocol Protocol;
    const char* Name;
};

}  // namespace

// On each protocol: the first upload sends every file with the bytes a local publish writes; the
// next sends nothing; a changed page sends that page alone; a changed tag the pages using it; a
// file gone from the server is sent again.
TEST(UploadTest, EachProtocolSendsWhatChangedAndOnlyThat)
{
    const TProtocolCase cases[] = {
        {TUploadProtocol::Sftp, "sftp"}, {TUploadProtocol::Ftp, "ftp"}, {TUploadProtocol::Ftps, "ftps"}};
    for (const TProtocolCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSite site;
        const std::unique_ptr<TLoopbackServer> loopback = TrustedServer(site, c.Protocol);
        const TUploadServer server = ServerOf(*loopback, c.Protocol);

        TPublishOutcome outcome = site.Upload(server);
        ASSERT_EQ(outcome.Result, TPublishResult::Completed) << outcome.Message.toStdString();
        EXPECT_TRUE(site.errors.isEmpty()) << site.errors.join('\n').toStdString();
        EXPECT_EQ(OnServer(*loopback), site.Expected());
        EXPECT_EQ(outcome.Written, 5);

        outcome = site.Upload(server);
        EXPECT_EQ(outcome.Unchanged, 5);
        EXPECT_TRUE(Written(site.decisions).isEmpty());

        WriteBytes(site.site + QStringLiteral("plain.html"), "<p>Changed</p>\n");
        site.Upload(server);
        EXPECT_EQ(Written(site.decisions), QStringList{QStringLiteral("plain.html")});
        EXPECT_EQ(site.decisions.value(QStringLiteral("plain.html")), QStringLiteral("Write: changed source"));

        site.SetTag("Footer", "<footer>them</footer>");
        site.Upload(server);
        EXPECT_EQ(Written(site.decisions), QStringList{QStringLiteral("about.html")});

        QFile::remove(loopback->Folder() + QStringLiteral("/docs/deep/notes.txt"));
        site.Upload(server);
        EXPECT_EQ(Written(site.decisions), QStringList{QStringLiteral("docs/deep/notes.txt")});
        EXPECT_EQ(OnServer(*loopback), site.Expected());
        // Nothing of the password anywhere.
        EXPECT_FALSE(site.log.join('\n').contains(server.Password));
    }
}

// A dry run says what would go up, and why, and sends nothing.
TEST(UploadTest, DryRunListsWithoutSending)
{
    TSite site;
    auto sftp = Started(std::make_unique<TSftpServer>());
    TrustSftp(site, *sftp);
    TPublishOptions dry;
    dry.DryRun = true;
    const TPublishOutcome outcome = site.Upload(ServerOf(*sftp, TUploadProtocol::Sftp), dry);
    EXPECT_EQ(outcome.Result, TPublishResult::Completed) << outcome.Message.toStdString();
    EXPECT_EQ(outcome.Written, 5);
    EXPECT_EQ(site.decisions.value(QStringLiteral("index.html")), QStringLiteral("Write: new"));
    EXPECT_TRUE(OnServer(*sftp).isEmpty());
    EXPECT_FALSE(QDir(site.data + QLatin1String(PublishRecordsFolder)).exists());
}

// An upload cancelled halfway leaves the part under its hidden name, never at the target; the next
// upload sends only the rest, and the file on the server is the source byte for byte.
TEST(UploadTest, AnInterruptedUploadIsResumed)
{
    const TProtocolCase cases[] = {{TUploadProtocol::Sftp, "sftp"}, {TUploadProtocol::Ftp, "ftp"}};
    for (const TProtocolCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSite site;
        site.AddBigFile("img/big.bin", 24 * 1024 * 1024);
        const std::unique_ptr<TLoopbackServer> loopback = TrustedServer(site, c.Protocol);
        const TUploadServer server = ServerOf(*loopback, c.Protocol);
        const QByteArray big = ReadBytes(site.site + QStringLiteral("img/big.bin"));
        bool stop = false;
        site.transfer = [&](const QString& target, qint64 done, qint64 total) {
            if (target.endsWith(QLatin1String("big.bin")) && done > total / 3) stop = true;
        };
        site.cancelled = [&] { return stop; };
        site.Upload(server);
        ASSERT_TRUE(stop);
        EXPECT_FALSE(QFileInfo::exists(loopback->Folder() + QStringLiteral("/img/big.bin")));
        const QString part = loopback->Folder() + QStringLiteral("/img/") +
                             QString::fromLatin1(TRemoteSink::TemporaryName(ContentHash(big)));
        const qint64 partSize = QFileInfo(part).size();
        ASSERT_GT(partSize, 0);
        ASSERT_LT(partSize, big.size());

        qint64 firstReport = -1;
        site.cancelled = {};
        site.transfer = [&](const QString& target, qint64 done, qint64) {
            if (target.endsWith(QLatin1String("big.bin")) && firstReport < 0) firstReport = done;
        };
        const TPublishOutcome outcome = site.Upload(server);
        EXPECT_EQ(outcome.ErrorLines, 0) << site.errors.join('\n').toStdString();
        EXPECT_EQ(firstReport, partSize);
        EXPECT_EQ(ContentHash(ReadBytes(loopback->Folder() + QStringLiteral("/img/big.bin"))), ContentHash(big));
        EXPECT_FALSE(QFileInfo::exists(part));
    }
}

// A server killed in the middle of a file: the run says so for each file it could not send and
// counts them; the file cut short is not at its name; what arrived is whole.
TEST(UploadTest, AServerStoppedMidRunLeavesNothingHalfVisible)
{
    TSite site;
    site.AddBigFile("img/big.bin", 24 * 1024 * 1024);
    site.List(site.files + TStringList{"z-after.html"});
    WriteBytes(site.site + QStringLiteral("z-after.html"), "<p>after</p>\n");
    auto sftp = Started(std::make_unique<TSftpServer>());
    TrustSftp(site, *sftp);
    site.transfer = [&](const QString& target, qint64 done, qint64 total) {
        if (target.endsWith(QLatin1String("big.bin")) && done > total / 4 && sftp->Running()) sftp->Stop();
    };
    const TPublishOutcome outcome = site.Upload(ServerOf(*sftp, TUploadProtocol::Sftp));
    EXPECT_EQ(outcome.Result, TPublishResult::Completed);
    EXPECT_EQ(outcome.ErrorLines, 2) << site.errors.join('\n').toStdString();
    ASSERT_EQ(site.errors.size(), 2);
    EXPECT_TRUE(site.errors[0].contains(QLatin1String("big.bin"))) << site.errors[0].toStdString();
    EXPECT_TRUE(site.errors[0].contains(QLatin1String("connection failed"))) << site.errors[0].toStdString();
    EXPECT_TRUE(site.errors[1].contains(QLatin1String("could not be made again"))) << site.errors[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/img/big.bin")));
    EXPECT_FALSE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/z-after.html")));
    const QMap<QString, QString> expected = site.Expected();
    const QMap<QString, QString> there = OnServer(*sftp);
    for (auto it = there.cbegin(); it != there.cend(); ++it)
        if (!it.key().contains(QLatin1String(".vellumo-")))
            EXPECT_EQ(it.value(), expected.value(it.key())) << it.key().toStdString();
}

// Nothing is sent to a server whose key is unknown or changed, nor with a wrong password, and an
// FTPS certificate no authority vouches for needs the user's trust of that very certificate.
TEST(UploadTest, UntrustedServersAndWrongPasswordsGetNothing)
{
    TSite site;
    auto sftp = Started(std::make_unique<TSftpServer>());
    TUploadServer server = ServerOf(*sftp, TUploadProtocol::Sftp);

    TPublishOutcome outcome = site.Upload(server);
    EXPECT_EQ(outcome.Result, TPublishResult::NotConnected);
    EXPECT_EQ(outcome.Untrusted.Kind, TServerIdentity::HostKey);
    EXPECT_FALSE(outcome.Untrusted.Changed);
    EXPECT_EQ(outcome.Untrusted.Fingerprint, sftp->HostKeyFingerprint());
    EXPECT_TRUE(site.log.isEmpty());
    // The user says yes: the key is kept with its port, and the upload goes.
    QString error;
    ASSERT_TRUE(site.Trust().TrustHostKey(outcome.Untrusted, &error)) << error.toStdString();
    EXPECT_EQ(site.Upload(server).Result, TPublishResult::Completed);

    ASSERT_TRUE(sftp->ReplaceHostKey(&error)) << error.toStdString();
    WriteBytes(site.site + QStringLiteral("plain.html"), "<p>Changed</p>\n");
    const QByteArray before = ReadBytes(sftp->Folder() + QStringLiteral("/plain.html"));
    outcome = site.Upload(server);
    EXPECT_EQ(outcome.Result, TPublishResult::NotConnected);
    EXPECT_TRUE(outcome.Untrusted.Changed);
    EXPECT_TRUE(outcome.Message.contains(QLatin1String("has changed"))) << outcome.Message.toStdString();
    EXPECT_EQ(ReadBytes(sftp->Folder() + QStringLiteral("/plain.html")), before);

    TSite other;
    auto ftps = Started(std::make_unique<TFtpServer>(true));
    TUploadServer secure = ServerOf(*ftps, TUploadProtocol::Ftps);
    outcome = other.Upload(secure);
    EXPECT_EQ(outcome.Result, TPublishResult::NotConnected);
    EXPECT_EQ(outcome.Untrusted.Kind, TServerIdentity::Certificate);
    EXPECT_EQ(outcome.Untrusted.Fingerprint, CertificateFingerprint(ftps->CertificateDer()));
    EXPECT_TRUE(OnServer(*ftps).isEmpty());

    TrustFtps(other, *ftps);
    secure.Password = QStringLiteral("not-the-password");
    outcome = other.Upload(secure);
    EXPECT_EQ(outcome.Result, TPublishResult::NotConnected);
    EXPECT_TRUE(outcome.Message.contains(QLatin1String("refused the login"))) << outcome.Message.toStdString();
    EXPECT_FALSE(outcome.Message.contains(secure.Password));
    EXPECT_TRUE(OnServer(*ftps).isEmpty());
}

// A full disk on the server fails the files that do not fit, with the server's answer, and leaves
// no part of them behind; a folder where a file goes fails that file alone.
TEST(UploadTest, RefusedFilesFailAloneAndLeaveNothing)
{
    const TProtocolCase cases[] = {{TUploadProtocol::Sftp, "sftp"}, {TUploadProtocol::Ftp, "ftp"}};
    for (const TProtocolCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSite site;
        site.AddBigFile("img/big.bin", 2 * 1024 * 1024);
        const std::unique_ptr<TLoopbackServer> loopback = TrustedServer(site, c.Protocol);
        QString error;
        ASSERT_TRUE(loopback->LimitFolderSize(1024 * 1024, &error)) << error.toStdString();
        ASSERT_TRUE(QDir().mkpath(loopback->Folder() + QStringLiteral("/plain.html/inside")));
        const TPublishOutcome outcome = site.Upload(ServerOf(*loopback, c.Protocol));
        EXPECT_EQ(outcome.Result, TPublishResult::Completed) << outcome.Message.toStdString();
        EXPECT_EQ(outcome.ErrorLines, 2) << site.errors.join('\n').toStdString();
        EXPECT_TRUE(site.errors.join('\n').contains(QLatin1String("folder of that name")));
        // The server's answer, or that it dropped the file twice, is in the message of the file that
        // did not fit (vsftpd may close the data connection before its "451" arrives).
        const QString said = site.errors.join('\n');
        EXPECT_TRUE(said.contains(QLatin1String(c.Protocol == TUploadProtocol::Sftp ? "failed" : "451")) ||
                    said.contains(QLatin1String("lack the space")))
            << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(loopback->Folder() + QStringLiteral("/img/big.bin")));
        const QStringList left =
            QDir(loopback->Folder() + QStringLiteral("/img")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList{QStringLiteral("logo.png")}) << site.errors.join(QLatin1Char(10)).toStdString();
        EXPECT_EQ(OnServer(*loopback).value(QStringLiteral("index.html")),
                  site.Expected().value(QStringLiteral("index.html")));
    }
}

// Files no longer listed are removed from the server only when asked, only those uploaded and not
// changed there since, and none when they are more than the limit.
TEST(UploadTest, RemovalsFollowTheirLimit)
{
    TSite site;
    auto sftp = Started(std::make_unique<TSftpServer>());
    TrustSftp(site, *sftp);
    const TUploadServer server = ServerOf(*sftp, TUploadProtocol::Sftp);
    WriteBytes(sftp->Folder() + QStringLiteral("/theirs.html"), "not ours\n");
    ASSERT_EQ(site.Upload(server).Result, TPublishResult::Completed);
    site.List({"index.html", "about.html"});

    TPublishOptions remove;
    remove.Delete = true;
    remove.MaxDeletes = 2;
    TPublishOutcome outcome = site.Upload(server, remove);
    EXPECT_TRUE(outcome.RemovalsRefused);
    EXPECT_TRUE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/plain.html")));

    WriteBytes(sftp->Folder() + QStringLiteral("/docs/deep/notes.txt"), "changed there, a new size\n");
    remove.MaxDeletes = 3;
    outcome = site.Upload(server, remove);
    EXPECT_FALSE(outcome.RemovalsRefused);
    EXPECT_EQ(outcome.Removed, 2);
    EXPECT_EQ(outcome.Kept, 1);
    EXPECT_FALSE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/plain.html")));
    EXPECT_FALSE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/img/logo.png")));
    EXPECT_TRUE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/docs/deep/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/theirs.html")));
}

// A relative remote folder lies below the login folder, on both kinds of server.
TEST(UploadTest, ARelativeFolderIsBelowTheLoginFolder)
{
    TSite site;
    auto sftp = Started(std::make_unique<TSftpServer>());
    TrustSftp(site, *sftp);
    auto ftp = Started(std::make_unique<TFtpServer>(false));
    for (TUploadServer server : {ServerOf(*sftp, TUploadProtocol::Sftp), ServerOf(*ftp, TUploadProtocol::Ftp)}) {
        server.Directory = QStringLiteral("pub/my site");
        const TPublishOutcome outcome = site.Upload(server);
        EXPECT_EQ(outcome.Result, TPublishResult::Completed) << outcome.Message.toStdString();
        const TLoopbackServer& loopback =
            server.Protocol == TUploadProtocol::Sftp ? static_cast<TLoopbackServer&>(*sftp) : *ftp;
        EXPECT_EQ(Contents(loopback.Folder() + QStringLiteral("/pub/my site")), site.Expected());
    }
}

// A server with two host keys is known by the one the user's ssh list holds: the SSH library is
// asked for that type, not for the one it would prefer.
TEST(UploadTest, AServerIsKnownByAnyOfItsKeys)
{
    TSite site;
    auto sftp = std::make_unique<TSftpServer>();
    sftp->AlsoOfferEcdsaKey(true);
    sftp = Started(std::move(sftp));
    WriteBytes(site.dir.Path() + QStringLiteral("home/.ssh/known_hosts"), sftp->KnownHostsLine() + '\n');
    const TServerTrust trust(site.data + QStringLiteral("known_hosts"),
                             site.dir.Path() + QStringLiteral("home/.ssh/known_hosts"), QString());
    TPublishEngine engine = site.Engine();
    engine.SetRecordFolder(site.data + QLatin1String(PublishRecordsFolder));
    const TPublishOutcome outcome =
        UploadSite(engine, site.project, site.site, ServerOf(*sftp, TUploadProtocol::Sftp), trust);
    EXPECT_EQ(outcome.Result, TPublishResult::Completed) << outcome.Message.toStdString();
}

// A file changed while it is sent is not put in place, and its part does not stay; a part that
// no file of a completed run waits for any more is removed, one of a cancelled run stays.
TEST(UploadTest, PartsNeverHoldOtherBytesAndDoNotPileUp)
{
    TSite site;
    site.AddBigFile("img/big.bin", 24 * 1024 * 1024);
    const std::unique_ptr<TLoopbackServer> sftp = TrustedServer(site, TUploadProtocol::Sftp);
    const TUploadServer server = ServerOf(*sftp, TUploadProtocol::Sftp);
    const QString stale = sftp->Folder() + QStringLiteral("/.vellumo-0123456789abcdef.part");
    WriteBytes(stale, "left by an upload long ago");
    bool cancel = true;
    site.cancelled = [&] { return cancel; };
    site.Upload(server);
    EXPECT_TRUE(QFileInfo::exists(stale));

    cancel = false;
    bool changed = false;
    site.transfer = [&](const QString& target, qint64 done, qint64 total) {
        if (!target.endsWith(QLatin1String("big.bin")) || changed || done < total / 3) return;
        changed = true;
        QFile file(site.site + QStringLiteral("img/big.bin"));
        file.open(QIODevice::ReadWrite);
        file.seek(total - 10);
        file.write("0123456789");
    };
    TPublishOutcome outcome = site.Upload(server);
    ASSERT_TRUE(changed) << site.errors.join(QLatin1Char(10)).toStdString() << outcome.Message.toStdString();
    EXPECT_EQ(outcome.ErrorLines, 1);
    EXPECT_TRUE(site.errors.join('\n').contains(QLatin1String("changed while it was sent")))
        << site.errors.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(sftp->Folder() + QStringLiteral("/img/big.bin")));
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_EQ(QDir(sftp->Folder() + QStringLiteral("/img")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("logo.png")});

    site.transfer = {};
    outcome = site.Upload(server);
    EXPECT_EQ(outcome.ErrorLines, 0);
    EXPECT_EQ(OnServer(*sftp), site.Expected());
}

// A server with only an RSA host key cannot be reached through this libssh2: the message says why.
TEST(UploadTest, AnRsaOnlyServerIsExplained)
{
    TSite site;
    auto sftp = std::make_unique<TSftpServer>();
    sftp->OfferOnlyRsaKey(true);
    sftp = Started(std::move(sftp));
    const TPublishOutcome outcome = site.Upload(ServerOf(*sftp, TUploadProtocol::Sftp));
    EXPECT_EQ(outcome.Result, TPublishResult::NotConnected);
    EXPECT_TRUE(outcome.Message.contains(QLatin1String("RSA"))) << outcome.Message.toStdString();
}
