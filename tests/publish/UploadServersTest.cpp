// The loopback servers that the upload tests run against, driven by libcurl directly: a client
// logs in, lists, uploads and finds its file in Folder(); it trusts the server only through the
// keys and certificates the fixture hands out; Stop cuts a transfer, a restart keeps what the
// client knows, a small disk fills up.

#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The kind decides three things below: which server class is made, how the URL is written, and
// what a client must be given before it trusts the server.
enum class TKind {
    Sftp,
    Ftp,
    Ftps
};

// The returned text becomes the last part of the test's name, such as
// All/ServerKind.StopCutsATransferGoingOn/Ftps. GoogleTest accepts only unique names of letters,
// digits and underscores here, so a new kind needs a case of its own.
std::string KindName(const testing::TestParamInfo<TKind>& info)
{
    switch (info.param) {
    case TKind::Sftp:
        return "Sftp";
    case TKind::Ftp:
        return "Ftp";
    case TKind::Ftps:
        return "Ftps";
    }
    return "?";
}

// The server comes back not started, so a test can still set its limits before Start. Both FTP
// kinds share one class, and its constructor argument is true for Ftps alone.
std::unique_ptr<TLoopbackServer> MakeServer(TKind kind)
{
    if (kind == TKind::Sftp) return std::make_unique<TSftpServer>();
    return std::make_unique<TFtpServer>(kind == TKind::Ftps);
}

struct TTransfer {
    CURLcode code = CURLE_OK;
    QByteArray received;
    std::string message;
};

// What a client sends: the bytes, and a hook that sees how far the upload got.
struct TSource {
    QByteArray data;
    // Counts the bytes handed to libcurl, which can be more than the server has received or
    // written by then.
    qint64 position = 0;
    std::function<void(qint64)> onRead;
};

// libcurl calls this whenever it wants more to send. With 10 bytes of data and room for 4,
// successive calls return 4, 4, 2 and then 0, and 0 tells libcurl that the data has ended.
size_t ReadSource(char* buffer, size_t size, size_t count, void* user)
{
    auto* source = static_cast<TSource*>(user);
    // The hook runs before the copy, so it sees the total of the earlier calls: 0 on the first
    // one.
    if (source->onRead) source->onRead(source->position);
    const qint64 chunk = qMin<qint64>(qint64(size * count), source->data.size() - source->position);
    memcpy(buffer, source->data.constData() + source->position, size_t(chunk));
    source->position += chunk;
    return size_t(chunk);
}

// The body can arrive in several pieces, so each one is appended. libcurl takes a return value
// other than the size it offered as a write error and ends the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, int(size * count));
    return size * count;
}

// Each Run uses a fresh curl handle, so no connection or login carries over; only the known_hosts
// file in m_dir does. The server is held by reference and must outlive the client, and the kind
// must match its real class, because Run casts by it.
class TClient {
public:
    TClient(TLoopbackServer& server, TKind kind) : m_server(server), m_kind(kind) {}

    // path: absolute, or relative to the folder the account logs in to; ending in "/" lists.
    // The client trusts the server through KnownHostsLine() (SFTP) or CaCertificateFile() (FTPS)
    // unless tweak sets something else.
    TTransfer Run(const QString& path, TSource* upload = nullptr, const std::function<void(CURL*)>& tweak = {},
                  const std::function<void(CURL*)>& inspect = {})
    {
        TTransfer result;
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        // FTPS also uses the ftp scheme: the connection starts in plain FTP and is raised to TLS
        // by CURLOPT_USE_SSL below.
        QByteArray url = m_kind == TKind::Sftp ? "sftp://" : "ftp://";
        url += m_server.Host().toLatin1() + ':' + QByteArray::number(m_server.Port());
        // libcurl reads an FTP path as relative to the login folder, so an absolute one needs its
        // first slash encoded: /srv/a becomes /%2Fsrv/a. For SFTP it is the other way round:
        // /srv/a stays as it is, and a relative a becomes /~/a.
        if (path.startsWith(QLatin1Char('/')))
            url += m_kind == TKind::Sftp ? path.toUtf8() : "/%2F" + path.mid(1).toUtf8();
        else url += (m_kind == TKind::Sftp ? "/~/" : "/") + path.toUtf8();
        const QByteArray user = m_server.User().toUtf8(), password = m_server.Password().toUtf8();
        // Starts out empty, so a transfer that reports no error yields an empty message.
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        // The time limits turn a server that hangs into a failed transfer, so the test run does
        // not hang with it.
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
        // Lets an upload to site/index.html succeed when site does not exist yet.
        curl_easy_setopt(curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        // Listings hold bare names, one to a line, which is what the tests search for.
        curl_easy_setopt(curl.get(), CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &result.received);
        const QByteArray knownHosts = QFile::encodeName(KnownHostsFile());
        // The cast is valid for an FTP server only, so it is evaluated for Ftps alone.
        const QByteArray caFile =
            m_kind == TKind::Ftps ? QFile::encodeName(static_cast<TFtpServer&>(m_server).CaCertificateFile()) : "";
        if (m_kind == TKind::Sftp) {
            // What the client learnt on its first contact stays what it trusts.
            if (!QFileInfo::exists(KnownHostsFile()))
                WriteBytes(KnownHostsFile(), static_cast<TSftpServer&>(m_server).KnownHostsLine() + '\n');
            // Password only, so that no key file or agent of the machine running the tests takes
            // part in the login.
            curl_easy_setopt(curl.get(), CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD));
            curl_easy_setopt(curl.get(), CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
        }
        if (m_kind == TKind::Ftps) {
            // TLS is demanded for both the control and the data connections; the transfer fails if
            // the server does not offer it.
            curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.constData());
            // The lower and the upper bound together hold the session to TLS 1.2.
            curl_easy_setopt(curl.get(), CURLOPT_SSLVERSION,
                             long(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2));
        }
        // The source is read while curl_easy_perform runs, so it has to live until Run returns.
        // The size is announced in advance, and libcurl reports an error if fewer bytes follow.
        if (upload) {
            curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, ReadSource);
            curl_easy_setopt(curl.get(), CURLOPT_READDATA, upload);
            curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->data.size()));
        }
        // Runs after all the defaults, so whatever it sets replaces them, and before the
        // connection is made.
        if (tweak) tweak(curl.get());
        result.code = curl_easy_perform(curl.get());
        result.message = message;
        // Runs while the handle still exists; what curl_easy_getinfo points to is freed with it,
        // so the hook must copy what it wants to keep.
        if (inspect) inspect(curl.get());
        return result;
    }

    // Run blocks until the transfer has ended, so a source on the stack is enough.
    TTransfer Upload(const QString& path, const QByteArray& data)
    {
        TSource source{data, 0, {}};
        return Run(path, &source);
    }

    QString KnownHostsFile() const { return m_dir.File(QStringLiteral("known_hosts")); }

private:
    TLoopbackServer& m_server;
    TKind m_kind;
    TTestDir m_dir;
};

// The same size gives the same bytes each time. Only lower-case letters occur, so there are no
// line ends for a text-mode transfer to convert.
QByteArray Payload(int size)
{
    QByteArray data(size, '\0');
    // i * 7 alone would repeat every 26 bytes; i / 251 shifts the pattern now and then. Byte 1 is
    // 'h' (7), and byte 251 is 'q' (1758 % 26 = 16) instead of 'p'.
    for (int i = 0; i < size; ++i) data[i] = char('a' + (i * 7 + i / 251) % 26);
    return data;
}

class ServerKind : public testing::TestWithParam<TKind> {};

INSTANTIATE_TEST_SUITE_P(All, ServerKind, testing::Values(TKind::Sftp, TKind::Ftp, TKind::Ftps), KindName);

TEST_P(ServerKind, LogsInListsAndTakesUploadsIntoItsFolder)
{
    auto server = MakeServer(GetParam());
    QString error;
    ASSERT_TRUE(server->Start(&error)) << qPrintable(error);
    ASSERT_TRUE(server->Running());
    TClient client(*server, GetParam());

    // The trailing slash makes this a listing. It also shows that login works and that the page is
    // not there before it is uploaded.
    const TTransfer empty = client.Run(server->RemoteDirectory() + QLatin1Char('/'));
    ASSERT_EQ(empty.code, CURLE_OK) << empty.message;
    EXPECT_FALSE(empty.received.contains("index.html"));

    // Into a folder that does not exist yet, by the absolute path and relative to the login folder.
    const QByteArray page = "<html>one</html>\n";
    const TTransfer absolute = client.Upload(server->RemoteDirectory() + QStringLiteral("/site/index.html"), page);
    ASSERT_EQ(absolute.code, CURLE_OK) << absolute.message;
    EXPECT_EQ(ReadBytes(server->Folder() + QStringLiteral("/site/index.html")), page);
    const TTransfer relative = client.Upload(QStringLiteral("site/about.html"), "about");
    ASSERT_EQ(relative.code, CURLE_OK) << relative.message;
    EXPECT_EQ(ReadBytes(server->Folder() + QStringLiteral("/site/about.html")), QByteArray("about"));

    const TTransfer listing = client.Run(server->RemoteDirectory() + QStringLiteral("/site/"));
    ASSERT_EQ(listing.code, CURLE_OK) << listing.message;
    // The line end in a listing differs between the protocols, so both forms are accepted.
    EXPECT_TRUE(listing.received.contains("index.html\r\n") || listing.received.contains("index.html\n"))
        << listing.received.constData();
    EXPECT_TRUE(listing.received.contains("about.html"));
}

TEST_P(ServerKind, StopCutsATransferGoingOn)
{
    auto server = MakeServer(GetParam());
    QString error;
    ASSERT_TRUE(server->Start(&error)) << qPrintable(error);
    TClient client(*server, GetParam());

    // 8 MiB, far more than the 256 KiB after which the server is stopped, so plenty is left to
    // send at that moment.
    const QByteArray data = Payload(8 << 20);
    // Called from inside curl_easy_perform, so Stop comes in the middle of the upload. libcurl may
    // ask for more data afterwards; the Running check keeps Stop from being called again.
    TSource source{data, 0, [&](qint64 sent) {
                       if (sent >= (256 << 10) && server->Running()) server->Stop();
                   }};
    const TTransfer cut = client.Run(server->RemoteDirectory() + QStringLiteral("/big.bin"), &source);
    EXPECT_NE(cut.code, CURLE_OK);
    EXPECT_FALSE(server->Running());
    // Holds for a partial file and for none at all, since QFileInfo gives a missing file the size
    // 0.
    EXPECT_LT(QFileInfo(server->Folder() + QStringLiteral("/big.bin")).size(), data.size());

    // The code must be the one for a failed connection: after Stop nothing listens on the port any
    // more, which a failed login or listing would not prove.
    const TTransfer refused = client.Run(server->RemoteDirectory() + QLatin1Char('/'));
    EXPECT_EQ(refused.code, CURLE_COULDNT_CONNECT) << refused.message;
}

TEST_P(ServerKind, ARestartKeepsPortKeysAndFiles)
{
    auto server = MakeServer(GetParam());
    QString error;
    ASSERT_TRUE(server->Start(&error)) << qPrintable(error);
    TClient client(*server, GetParam());
    ASSERT_EQ(client.Upload(QStringLiteral("kept.txt"), "kept").code, CURLE_OK);
    const int port = server->Port();
    // Null for the SFTP server, which has no certificate to compare.
    auto* ftp = dynamic_cast<TFtpServer*>(server.get());
    const QByteArray certificate = ftp ? ftp->CertificateDer() : QByteArray();

    server->Stop();
    EXPECT_FALSE(server->Running());
    ASSERT_TRUE(server->Start(&error)) << qPrintable(error);
    // A known_hosts line names the port as well as the key, so an SFTP client would lose its trust
    // if the port moved.
    EXPECT_EQ(server->Port(), port);
    if (ftp) EXPECT_EQ(ftp->CertificateDer(), certificate);

    // The client still trusts the server by what it learnt before the restart.
    const TTransfer listing = client.Run(QStringLiteral(""));
    ASSERT_EQ(listing.code, CURLE_OK) << listing.message;
    EXPECT_TRUE(listing.received.contains("kept.txt"));
}

TEST_P(ServerKind, ASmallDiskFailsTheUploadThatDoesNotFit)
{
    auto server = MakeServer(GetParam());
    QString error;
    // The limit is set before Start. Of the 64 KiB, small.bin takes 16, so at most 48 are left for
    // the 256 KiB of big.bin.
    ASSERT_TRUE(server->LimitFolderSize(64 << 10, &error)) << qPrintable(error);
    ASSERT_TRUE(server->Start(&error)) << qPrintable(error);
    TClient client(*server, GetParam());

    const TTransfer fits = client.Upload(QStringLiteral("small.bin"), Payload(16 << 10));
    EXPECT_EQ(fits.code, CURLE_OK) << fits.message;
    EXPECT_EQ(QFileInfo(server->Folder() + QStringLiteral("/small.bin")).size(), 16 << 10);
    const TTransfer full = client.Upload(QStringLiteral("big.bin"), Payload(256 << 10));
    EXPECT_NE(full.code, CURLE_OK);
    EXPECT_LT(QFileInfo(server->Folder() + QStringLiteral("/big.bin")).size(), 256 << 10);
}

TEST(LoopbackServers, SeveralRunAtOnceEachWithItsOwnPortAndFolder)
{
    // Sftp and Ftp occur twice, so servers of the same kind also run side by side.
    const TKind kinds[] = {TKind::Sftp, TKind::Ftp, TKind::Ftps, TKind::Sftp, TKind::Ftp};
    std::vector<std::unique_ptr<TLoopbackServer>> servers;
    for (TKind kind : kinds) {
        servers.push_back(MakeServer(kind));
        QString error;
        ASSERT_TRUE(servers.back()->Start(&error)) << qPrintable(error);
    }
    for (size_t i = 0; i < servers.size(); ++i) {
        TClient client(*servers[i], kinds[i]);
        const QByteArray text = "server " + QByteArray::number(int(i));
        ASSERT_EQ(client.Upload(QStringLiteral("which.txt"), text).code, CURLE_OK);
        // Comparing with the earlier servers only covers each pair once: 10 pairs for the five
        // servers.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(servers[i]->Port(), servers[j]->Port());
            EXPECT_NE(servers[i]->Folder(), servers[j]->Folder());
        }
    }
    // Read back only after the last upload: if servers 0 and 3 shared a folder, both would now
    // show "server 3".
    for (size_t i = 0; i < servers.size(); ++i)
        EXPECT_EQ(ReadBytes(servers[i]->Folder() + QStringLiteral("/which.txt")),
                  "server " + QByteArray::number(int(i)));
}

// ---- SFTP: the host key ------------------------------------------------------------------------

QByteArray Keyscan(int port)
{
    QProcess scan;
    scan.start(QStringLiteral("ssh-keyscan"),
               {QStringLiteral("-p"), QString::number(port), QStringLiteral("127.0.0.1")});
    scan.waitForFinished(20000);
    // Trimmed because KnownHostsLine has no line end. If the tool cannot be run the result is
    // empty, and the comparison with that line fails.
    return scan.readAllStandardOutput().trimmed();
}

TEST(LoopbackSftp, KnownHostsLineIsTheOnlyKeyTheServerOffers)
{
    for (bool rsaOnly : {false, true}) {
        SCOPED_TRACE(rsaOnly ? "RSA only" : "default");
        TSftpServer server;
        server.OfferOnlyRsaKey(rsaOnly);
        QString error;
        ASSERT_TRUE(server.Start(&error)) << qPrintable(error);
        // known_hosts puts the host in brackets when a port other than 22 follows.
        const QByteArray prefix =
            "[127.0.0.1]:" + QByteArray::number(server.Port()) + (rsaOnly ? " ssh-rsa " : " ssh-ed25519 ");
        EXPECT_TRUE(server.KnownHostsLine().startsWith(prefix)) << server.KnownHostsLine().constData();
        // Equality of the whole output is the point: a second key on offer would add a second
        // line.
        EXPECT_EQ(Keyscan(server.Port()), server.KnownHostsLine());

        // libssh2 1.10 has no rsa-sha2, which is all that sshd signs with today.
        TClient client(server, TKind::Sftp);
        const TTransfer listing = client.Run(QStringLiteral(""));
        if (rsaOnly) EXPECT_NE(listing.code, CURLE_OK);
        else EXPECT_EQ(listing.code, CURLE_OK) << listing.message;
    }
}

TEST(LoopbackSftp, ANewHostKeyIsRefusedByWhatTrustedTheOldOne)
{
    TSftpServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << qPrintable(error);
    TClient client(server, TKind::Sftp);
    // The old line and fingerprint are copied out now, since the server hands out the new ones
    // after ReplaceHostKey.
    const QByteArray oldLine = server.KnownHostsLine();
    const QString oldFingerprint = server.HostKeyFingerprint();
    ASSERT_TRUE(oldFingerprint.startsWith(QLatin1String("SHA256:")));
    const int port = server.Port();

    ASSERT_TRUE(server.ReplaceHostKey(&error)) << qPrintable(error);
    ASSERT_TRUE(server.Running());
    // With the port unchanged, the key is the only part of the known_hosts line that can differ,
    // so a refusal below is due to the key.
    EXPECT_EQ(server.Port(), port);
    EXPECT_NE(server.KnownHostsLine(), oldLine);
    EXPECT_NE(server.HostKeyFingerprint(), oldFingerprint);

    // The returned tweak rewrites the client's file after Run has prepared it and before libcurl
    // reads it for the connection.
    auto knownHosts = [&](const QByteArray& line) {
        return [&client, line](CURL*) { WriteBytes(client.KnownHostsFile(), line + '\n'); };
    };
    // libcurl checks the fingerprint itself: a match proves HostKeyFingerprint is the key's.
    auto fingerprint = [](const QString& value) {
        // libcurl expects the bare base64 text, so the "SHA256:" in front is cut off. known_hosts
        // is switched off as well, leaving the fingerprint alone to decide.
        return [base64 = value.mid(int(strlen("SHA256:"))).toLatin1()](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, nullptr);
            curl_easy_setopt(curl, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, base64.constData());
        };
    };
    const struct {
        const char* name;
        std::function<void(CURL*)> trust;
        bool accepted;
    } cases[] = {
        {"old known_hosts line", knownHosts(oldLine), false},
        {"new known_hosts line", knownHosts(server.KnownHostsLine()), true},
        {"old fingerprint", fingerprint(oldFingerprint), false},
        {"new fingerprint", fingerprint(server.HostKeyFingerprint()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uploads under its own name, such as old-known_hosts-line, so a file left by
        // one case cannot pass for another's.
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        TSource source{"x", 0, {}};
        const TTransfer upload = client.Run(name, &source, c.trust);
        EXPECT_EQ(upload.code, c.accepted ? CURLE_OK : CURLE_PEER_FAILED_VERIFICATION) << upload.message;
        // A refused key must also leave no file: the check comes before the login, so nothing is
        // uploaded.
        EXPECT_EQ(QFileInfo::exists(server.Folder() + QLatin1Char('/') + name), c.accepted);
    }
}

// ---- FTPS: the certificate ---------------------------------------------------------------------

TEST(LoopbackFtps, TheCertificateIsVerifiedAndTlsIsRequired)
{
    TFtpServer server(true);
    QString error;
    ASSERT_TRUE(server.Start(&error)) << qPrintable(error);
    TClient client(server, TKind::Ftps);

    // Each tweak changes one default of Run. The first shows that the certificate also holds for
    // the name localhost, the second that it is the fixture's CA that makes it trusted, and the
    // third that the server turns down a login without TLS.
    const struct {
        const char* name;
        std::function<void(CURL*)> tweak;
        CURLcode expected;
    } cases[] = {
        {"by its CA, as localhost",
         [url = "ftp://localhost:" + QByteArray::number(server.Port()) + "/"](CURL* curl) {
             curl_easy_setopt(curl, CURLOPT_URL, url.constData());
         },
         CURLE_OK},
        {"by the system's CAs", [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr); },
         CURLE_PEER_FAILED_VERIFICATION},
        {"without TLS", [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_NONE)); },
         CURLE_LOGIN_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client.Run(QStringLiteral(""), nullptr, c.tweak).code, c.expected);
    }

    // CertificateDer is the certificate the client was shown.
    QByteArray pem;
    // Must be set before the transfer, or libcurl gathers no certificate details for the hook
    // below to read.
    auto certificateInfo = [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L); };
    auto shown = [&pem](CURL* curl) {
        curl_certinfo* info = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info);
        // Entry 0 is the server's own certificate; those of its issuers would follow. Each item
        // has the form "name:value", and the text after "Cert:" is copied because the list goes
        // away with the handle.
        for (curl_slist* item = info && info->num_of_certs > 0 ? info->certinfo[0] : nullptr; item; item = item->next)
            if (strncmp(item->data, "Cert:", 5) == 0) pem = item->data + 5;
    };
    const TTransfer listing = client.Run(QStringLiteral(""), nullptr, certificateInfo, shown);
    ASSERT_EQ(listing.code, CURLE_OK) << listing.message;
    // The base64 text lies between the end of the BEGIN line and the END line. Decoding skips the
    // line breaks in it, which leaves the DER bytes.
    const int body = pem.indexOf('\n') + 1;
    EXPECT_EQ(QByteArray::fromBase64(pem.mid(body, pem.indexOf("-----END") - body)), server.CertificateDer());
    // Without this, the comparison above would also hold if no certificate had been found on
    // either side, as both would be empty.
    EXPECT_FALSE(server.CertificateDer().isEmpty());
}

}  // namespace
