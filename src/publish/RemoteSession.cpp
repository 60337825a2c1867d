#include "RemoteSession.h"

#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A listing larger than this is refused: no site's folder needs it, and a server must not make
// the program hold whatever it sends.
constexpr qint64 ListingLimit = 64 * 1024 * 1024;
constexpr long ConnectSeconds = 20;
constexpr long ResponseSeconds = 60;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long StallSeconds = 60;
// A request that moves no file (connecting, listing, removing) ends after this long.
constexpr long CommandSeconds = 120;

qint64 MonotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

CURLcode GlobalInit()
{
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    return code;
}

// The type name at the start of an SSH key blob ("ssh-ed25519", …).
QByteArray KeyTypeOf(const QByteArray& blob)
{
    if (blob.size() < 4) return QByteArray();
    const quint32 length = (quint32(quint8(blob[0])) << 24) | (quint32(quint8(blob[1])) << 16) |
                           (quint32(quint8(blob[2])) << 8) | quint32(quint8(blob[3]));
    if (length == 0 || length > 64 || qsizetype(length) > blob.size() - 4) return QByteArray();
    return blob.mid(4, length);
}

bool LostConnection(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

}  // namespace

struct TRemoteSession::TState {
    CURL* Handle = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray LastAnswer;  // the server's last FTP response line
    QByteArray Body;        // a listing
    bool BodyTooLarge = false;
    // The upload being sent.
    TUploadSource Source;
    qint64 Offset = 0;
    qint64 ResumedFrom = 0;
    bool SourceChanged = false;
    bool Stalled = false;
    // The last time the request moved bytes, and how many it had moved, for the stall watchdog.
    qint64 MovedAt = 0;
    qint64 LastUploaded = -1;
    // The server's identity when it was not trusted.
    TServerIdentity Untrusted;
    QString CertificateProblem;
    const TServerTrust* Trust = nullptr;
    QString Host;
    int Port = 0;
    std::function<bool()>* Cancelled = nullptr;
    std::function<void(qint64, qint64)>* Progress = nullptr;

    ~TState()
    {
        if (Handle) curl_easy_cleanup(Handle);
    }
};

namespace {

// The session whose request runs on this thread, for OpenSSL's certificate check.
thread_local TRemoteSession::TState* VerifyingState = nullptr;

size_t CollectBody(char* data, size_t size, size_t count, void* state)
{
    auto* s = static_cast<TRemoteSession::TState*>(state);
    const size_t bytes = size * count;
    if (s->Body.size() + qint64(bytes) > ListingLimit) {
        s->BodyTooLarge = true;
        return 0;
    }
    s->Body.append(data, qsizetype(bytes));
    return bytes;
}

// Whether the file being sent is still the one that was hashed.
bool SourceUnchanged(const TUploadSource& source)
{
    struct stat now;
    return ::fstat(source.File, &now) == 0 && qint64(now.st_size) == source.Size &&
           qint64(now.st_ctim.tv_sec) * 1000000000 + now.st_ctim.tv_nsec == source.ChangedNs;
}

size_t ReadSource(char* buffer, size_t size, size_t count, void* state)
{
    auto* s = static_cast<TRemoteSession::TState*>(state);
    const qint64 wanted = qMin<qint64>(qint64(size * count), s->Source.Size - s->Offset);
    if (wanted <= 0) return 0;
    if (s->Source.Data) {
        std::memcpy(buffer, s->Source.Data->constData() + s->Offset, size_t(wanted));
        s->Offset += wanted;
        return size_t(wanted);
    }
    ssize_t got;
    do {
        got = ::pread(s->Source.File, buffer, size_t(wanted), off_t(s->Offset));
    } while (got < 0 && errno == EINTR);
    // A file that shrank or cannot be read fails the upload; nothing is renamed then.
    if (got <= 0) return CURL_READFUNC_ABORT;
    s->Offset += got;
    // The last bytes go only when the whole file is still the one that was hashed: the part is
    // named after that content, and the file after the rename must be it.
    if (s->Offset == s->Source.Size && !SourceUnchanged(s->Source)) {
        s->SourceChanged = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(got);
}

// libcurl repositions the input to resume an upload. Without this it would send the file from its
// start after the part the server holds: the right size with the wrong bytes.
int SeekSource(void* state, curl_off_t offset, int origin)
{
    auto* s = static_cast<TRemoteSession::TState*>(state);
    qint64 target = offset;
    if (origin == SEEK_CUR) target += s->Offset;
    else if (origin == SEEK_END) target += s->Source.Size;
    if (target < 0 || target > s->Source.Size) return CURL_SEEKFUNC_FAIL;
    s->Offset = target;
    return CURL_SEEKFUNC_OK;
}

int TransferProgress(void* state, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* s = static_cast<TRemoteSession::TState*>(state);
    if (s->Cancelled && *s->Cancelled && (*s->Cancelled)()) return 1;
    // Nothing moved for a long time: the server hangs (libssh2 has no timeout of its own here).
    const qint64 now = MonotonicMs();
    if (downloaded + uploaded != s->LastUploaded) {
        s->LastUploaded = downloaded + uploaded;
        s->MovedAt = now;
    } else if (now - s->MovedAt > StallSeconds * 1000) {
        s->Stalled = true;
        return 1;
    }
    if (s->Progress && *s->Progress && s->Source.Size > 0)
        (*s->Progress)(qMin<qint64>(s->ResumedFrom + uploaded, s->Source.Size), s->Source.Size);
    return 0;
}

// Keeps the server's answers (never what is sent: that holds the password).
int KeepAnswer(CURL*, curl_infotype type, char* data, size_t size, void* state)
{
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* s = static_cast<TRemoteSession::TState*>(state);
    s->LastAnswer = QByteArray(data, qsizetype(qMin<size_t>(size, 512))).trimmed();
    return 0;
}

// Every host key is checked against the known hosts here; libcurl's own check is not used, since
// it reads a single file and would write lines without their port.
int CheckHostKey(CURL*, const struct curl_khkey*, const struct curl_khkey* found, enum curl_khmatch, void* state)
{
    auto* s = static_cast<TRemoteSession::TState*>(state);
    if (!found || !s->Trust) return CURLKHSTAT_REJECT;
    const QByteArray blob =
        found->len > 0 ? QByteArray(found->key, qsizetype(found->len)) : QByteArray::fromBase64(QByteArray(found->key));
    const QByteArray type = KeyTypeOf(blob);
    const THostKeyStatus status = s->Trust->CheckHostKey(s->Host, s->Port, type, blob);
    if (status == THostKeyStatus::Known) return CURLKHSTAT_FINE;
    s->Untrusted.Kind = TServerIdentity::HostKey;
    s->Untrusted.Host = s->Host;
    s->Untrusted.Port = s->Port;
    s->Untrusted.KeyType = type;
    s->Untrusted.Key = blob;
    s->Untrusted.Fingerprint = HostKeyFingerprint(blob);
    s->Untrusted.Changed = status == THostKeyStatus::Changed;
    return CURLKHSTAT_REJECT;
}

QString NameText(X509_NAME* name)
{
    char buffer[512];
    return name ? QString::fromUtf8(X509_NAME_oneline(name, buffer, sizeof buffer)) : QString();
}

// A certificate the authorities do not vouch for passes only when the user trusted it.
int VerifyCertificate(int verified, X509_STORE_CTX* store)
{
    if (verified) return 1;
    TRemoteSession::TState* s = VerifyingState;
    if (!s || !s->Trust) return 0;
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(store);
    X509* leaf = chain && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : X509_STORE_CTX_get0_cert(store);
    if (!leaf) return 0;
    unsigned char* der = nullptr;
    const int length = i2d_X509(leaf, &der);
    if (length <= 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    const QString fingerprint = CertificateFingerprint(bytes);
    if (s->Trust->IsCertificateTrusted(s->Host, s->Port, fingerprint)) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    if (s->Untrusted.Kind == TServerIdentity::None) {
        s->Untrusted.Kind = TServerIdentity::Certificate;
        s->Untrusted.Host = s->Host;
        s->Untrusted.Port = s->Port;
        s->Untrusted.Key = bytes;
        s->Untrusted.Fingerprint = fingerprint;
        s->Untrusted.Subject = NameText(X509_get_subject_name(leaf)) + QStringLiteral(", issued by ") +
                               NameText(X509_get_issuer_name(leaf));
        s->CertificateProblem = QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(store)));
    }
    return 0;
}

CURLcode SetUpTls(CURL*, void* context, void*)
{
    SSL_CTX_set_verify(static_cast<SSL_CTX*>(context), SSL_VERIFY_PEER, VerifyCertificate);
    return CURLE_OK;
}

// A quoted path for libcurl's SFTP commands.
QByteArray SftpArgument(const QByteArray& path)
{
    QByteArray quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The path made plain: no empty or "." parts, "/" at the start when absolute, at the end when a
// folder.
QByteArray CleanPath(const QByteArray& path, bool folder)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".") parts.append(part);
    QByteArray clean = (path.startsWith('/') ? "/" : "") + parts.join('/');
    if (folder && !clean.endsWith('/')) clean += '/';
    return clean;
}

}  // namespace

TRemoteSession::TRemoteSession(TUploadServer server, TServerTrust trust)
    : m_server(std::move(server)), m_trust(std::move(trust)), m_state(std::make_unique<TState>())
{
    GlobalInit();
    m_state->Handle = curl_easy_init();
    m_state->Trust = &m_trust;
    m_state->Host = m_server.Host;
    m_state->Port = m_server.Port;
    m_state->Cancelled = &m_cancelled;
    m_state->Progress = &m_progress;
}

TRemoteSession::~TRemoteSession() = default;

QByteArray TRemoteSession::Url(const QByteArray& path) const
{
    const bool sftp = m_server.Protocol == TUploadProtocol::Sftp;
    QByteArray url = sftp ? "sftp://" : "ftp://";
    const QByteArray host = QUrl::toAce(m_server.Host).isEmpty() ? m_server.Host.toUtf8() : QUrl::toAce(m_server.Host);
    url += m_server.Host.contains(QLatin1Char(':')) ? "[" + host + "]" : host;
    url += ':' + QByteArray::number(m_server.Port);
    // Each name is encoded. For FTP an absolute path starts with an encoded "/" (the CWD goes to
    // the server's root, not to the login folder); for SFTP every path is absolute, "~/" is home.
    const QList<QByteArray> parts = path.split('/');
    QByteArray encoded;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) encoded += '/';
        encoded += parts[i].toPercentEncoding();
    }
    if (!encoded.startsWith('/')) encoded.prepend('/');
    if (!sftp && path.startsWith('/')) encoded = "/%2F" + encoded.mid(1);
    return url + encoded;
}

QByteArray TRemoteSession::QuotedPath(const QByteArray& path) const
{
    const QByteArray absolute = m_root + path;
    return m_server.Protocol == TUploadProtocol::Sftp ? SftpArgument(absolute) : absolute;
}

void TRemoteSession::Reset()
{
    CURL* h = m_state->Handle;
    // A reset keeps the connection: the next request goes over it.
    curl_easy_reset(h);
    m_state->ErrorBuffer[0] = 0;
    m_state->LastAnswer.clear();
    m_state->Body.clear();
    m_state->BodyTooLarge = false;
    m_state->Untrusted = TServerIdentity();
    m_state->CertificateProblem.clear();
    m_state->SourceChanged = false;
    m_state->Stalled = false;
    m_state->LastUploaded = -1;
    m_state->MovedAt = MonotonicMs();
    const bool sftp = m_server.Protocol == TUploadProtocol::Sftp;
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_state->ErrorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, sftp ? "sftp" : "ftp");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, StallSeconds);
    // A connection whose peer vanished without a word is found out.
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, 30L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, 10L);
    const QByteArray user = m_server.User.toUtf8(), password = m_server.Password.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, TransferProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, m_state.get());
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (sftp) {
        curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        // libcurl asks the key function only when a known-hosts file is named; the file itself is
        // read by the trust check.
        // libcurl asks the key function only when a known-hosts file is named (without one it
        // accepts any key at all). The file named holds the host's known keys in plain lines, so
        // that libssh2 asks the server for a key type the user knows; the check itself is ours.
        if (!m_knownHostsWritten) {
            m_knownHostsWritten = true;
            const QByteArray lines = m_trust.KnownHostLines(m_server.Host, m_server.Port);
            if (!lines.isEmpty() && m_knownHosts.open()) {
                m_knownHosts.write(lines);
                m_knownHosts.flush();
            }
        }
        const QByteArray known =
            m_knownHosts.isOpen() ? QFile::encodeName(m_knownHosts.fileName()) : QByteArray("/dev/null");
        curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, known.constData());
        curl_easy_setopt(h, CURLOPT_SSH_KEYFUNCTION, CheckHostKey);
        curl_easy_setopt(h, CURLOPT_SSH_KEYDATA, m_state.get());
    } else {
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, ResponseSeconds);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, KeepAnswer);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, m_state.get());
        if (m_server.Protocol == TUploadProtocol::Ftps) {
            curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2));
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, SetUpTls);
            // Every data connection of FTPS is a TLS connection of its own; loading the whole bundle
            // of authorities for each took 25 ms of processor time a file. The folder of hashed
            // certificates is read only for the issuer a server names.
            const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            if (info && info->capath && *info->capath) {
                curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
                curl_easy_setopt(h, CURLOPT_CAPATH, info->capath);
            }
        }
    }
}

int TRemoteSession::Execute()
{
    VerifyingState = m_state.get();
    const CURLcode code = curl_easy_perform(m_state->Handle);
    VerifyingState = nullptr;
    return code;
}

bool TRemoteSession::Perform(const QString& step, const QByteArray& what, TRemoteFailure* failure)
{
    const int code = Execute();
    return code == CURLE_OK || Fail(code, step, what, failure);
}

bool TRemoteSession::Fail(int result, const QString& step, const QByteArray& what, TRemoteFailure* failure)
{
    const auto code = CURLcode(result);
    if (!failure) return false;
    *failure = TRemoteFailure();
    const QString subject = what.isEmpty() ? QString() : QLatin1Char(' ') + QString::fromUtf8(what);
    const TServerIdentity& untrusted = m_state->Untrusted;
    const QString server = m_server.Host + QLatin1Char(':') + QString::number(m_server.Port);
    if (untrusted.Kind == TServerIdentity::HostKey && untrusted.Changed) {
        failure->Text = QStringLiteral("The host key of %1 has changed: it is now %2 %3. It may not be the server "
                                       "you know; nothing was sent. If its key was replaced on purpose, remove its "
                                       "old line from the known hosts (%4 or %5).")
                            .arg(server, QString::fromLatin1(untrusted.KeyType), untrusted.Fingerprint,
                                 m_trust.UserKnownHostsFile(), m_trust.OwnKnownHostsFile());
        return false;
    }
    if (untrusted.Kind == TServerIdentity::HostKey) {
        failure->Text = QStringLiteral("The host key of %1 is not known (%2 %3); nothing was sent.")
                            .arg(server, QString::fromLatin1(untrusted.KeyType), untrusted.Fingerprint);
        return false;
    }
    if (untrusted.Kind == TServerIdentity::Certificate) {
        failure->Text = QStringLiteral("The certificate of %1 is not trusted (%2): %3, %4; nothing was sent.")
                            .arg(server, m_state->CertificateProblem, untrusted.Subject, untrusted.Fingerprint);
        return false;
    }
    if (m_state->SourceChanged) {
        failure->Text = step + subject + QStringLiteral(": the file changed while it was sent; it goes next time");
        return false;
    }
    if (m_state->Stalled) {
        failure->Text = step + subject +
                        QStringLiteral(": nothing moved for %1 seconds; the server does not answer").arg(StallSeconds);
        failure->ConnectionLost = true;
        return false;
    }
    failure->Cancelled = code == CURLE_ABORTED_BY_CALLBACK;
    // A server that answered with an error is there: it refused (a full disk ends a transfer short
    // with "451 Failure writing to local file").
    long answerCode = 0;
    curl_easy_getinfo(m_state->Handle, CURLINFO_RESPONSE_CODE, &answerCode);
    failure->ConnectionLost = LostConnection(code) && answerCode < 400;
    QString answer = QString::fromUtf8(m_state->ErrorBuffer).trimmed();
    // An SSH failure without a message of the SFTP server is the connection itself failing.
    if (answer.isEmpty() && code == CURLE_SSH) {
        answer = QStringLiteral("the SSH connection failed (the server stopped or dropped it)");
        failure->ConnectionLost = true;
    }
    if (answer.isEmpty()) answer = QString::fromUtf8(curl_easy_strerror(code));
    if (code == CURLE_LOGIN_DENIED)
        answer = QStringLiteral("the server refused the login of user \"%1\" (%2)").arg(m_server.User, answer);
    // libssh2 1.10 signs only with ssh-rsa (SHA-1), which current servers refuse.
    if (answer.contains(QLatin1String("exchange encryption keys")) ||
        answer.contains(QLatin1String("Unable to negotiate")))
        answer += QStringLiteral(": no host key type both sides know; a server that offers only an RSA host key "
                                 "cannot be reached (add an Ed25519 or ECDSA host key to the server)");
    if (!m_state->LastAnswer.isEmpty() && !answer.contains(QString::fromUtf8(m_state->LastAnswer)))
        answer += QStringLiteral("; the server said: ") + QString::fromUtf8(m_state->LastAnswer);
    failure->Text = step + subject + QStringLiteral(": ") + answer;
    return false;
}

bool TRemoteSession::Connect(TRemoteFailure* failure, TServerIdentity* untrusted)
{
    if (!m_state->Handle) {
        if (failure) failure->Text = QStringLiteral("The network library could not be started.");
        return false;
    }
    Reset();
    const bool sftp = m_server.Protocol == TUploadProtocol::Sftp;
    // The login folder: the base of a relative remote folder.
    curl_easy_setopt(m_state->Handle, CURLOPT_URL, Url(sftp ? "~/" : "").constData());
    curl_easy_setopt(m_state->Handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_state->Handle, CURLOPT_TIMEOUT, CommandSeconds);
    const QString address = UploadServerAddress(m_server);
    const bool done = Perform(QStringLiteral("Connecting to"), address.toUtf8(), failure);
    if (untrusted) *untrusted = m_state->Untrusted;
    if (!done) return false;
    const char* entry = nullptr;
    curl_easy_getinfo(m_state->Handle, CURLINFO_FTP_ENTRY_PATH, &entry);
    const QByteArray directory = m_server.Directory.toUtf8();
    const QByteArray base = entry && *entry ? QByteArray(entry) : QByteArray("/");
    m_root = CleanPath(directory.startsWith('/') ? directory : base + '/' + directory, true);
    if (!m_root.startsWith('/')) m_root.prepend('/');
    return true;
}

bool TRemoteSession::List(const QByteArray& folder, QList<TRemoteEntry>* entries, bool* missing,
                          TRemoteFailure* failure)
{
    Reset();
    *missing = false;
    entries->clear();
    CURL* h = m_state->Handle;
    curl_easy_setopt(h, CURLOPT_URL, Url(m_root + folder).constData());
    curl_easy_setopt(h, CURLOPT_TIMEOUT, CommandSeconds);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, m_state.get());
    // Hidden files too: a partial upload waits under a hidden name.
    if (m_server.Protocol != TUploadProtocol::Sftp) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "LIST -a");
    const int code = Execute();
    if (code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND) {
        *missing = true;
        return true;
    }
    if (code != CURLE_OK) {
        if (m_state->BodyTooLarge)
            std::snprintf(m_state->ErrorBuffer, sizeof m_state->ErrorBuffer, "the listing is larger than %lld MB",
                          static_cast<long long>(ListingLimit >> 20));
        return Fail(code, QStringLiteral("Listing"), m_root + folder, failure);
    }
    *entries = ParseRemoteListing(m_state->Body);
    return true;
}

bool TRemoteSession::Upload(const QByteArray& file, const TUploadSource& source, qint64 resumeFrom,
                            const QByteArray& renameTo, TRemoteFailure* failure)
{
    Reset();
    CURL* h = m_state->Handle;
    m_state->Source = source;
    m_state->Offset = 0;
    m_state->ResumedFrom = resumeFrom > 0 && resumeFrom < source.Size ? resumeFrom : 0;
    curl_easy_setopt(h, CURLOPT_URL, Url(m_root + file).constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.Size));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadSource);
    curl_easy_setopt(h, CURLOPT_READDATA, m_state.get());
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, SeekSource);
    curl_easy_setopt(h, CURLOPT_SEEKDATA, m_state.get());
    curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    if (m_state->ResumedFrom > 0) curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, curl_off_t(m_state->ResumedFrom));
    struct curl_slist* commands = nullptr;
    if (!renameTo.isEmpty()) {
        const qsizetype slash = file.lastIndexOf('/');
        const QByteArray target = file.left(slash + 1) + renameTo;
        if (m_server.Protocol == TUploadProtocol::Sftp) {
            // libssh2 renames without the posix-rename extension, and a plain SFTP rename fails when
            // the target exists: the target goes first ("*": whether it was there or not). Between the
            // two commands the file is missing for a moment, never half there.
            commands = curl_slist_append(commands, ("*rm " + QuotedPath(target)).constData());
            commands =
                curl_slist_append(commands, ("rename " + QuotedPath(file) + ' ' + QuotedPath(target)).constData());
        } else {
            commands = curl_slist_append(commands, ("RNFR " + QuotedPath(file)).constData());
            commands = curl_slist_append(commands, ("RNTO " + QuotedPath(target)).constData());
        }
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, commands);
    }
    const bool done = Perform(QStringLiteral("Uploading"), m_root + file, failure);
    curl_slist_free_all(commands);
    m_state->Source = TUploadSource();
    if (!done && failure && !renameTo.isEmpty() && failure->Text.contains(QLatin1String("QUOT")))
        failure->Text.prepend(
            QStringLiteral("Renaming to %1 after the upload failed. ").arg(QString::fromUtf8(renameTo)));
    return done;
}

bool TRemoteSession::Remove(const QByteArray& file, TRemoteFailure* failure)
{
    Reset();
    CURL* h = m_state->Handle;
    const bool sftp = m_server.Protocol == TUploadProtocol::Sftp;
    curl_easy_setopt(h, CURLOPT_URL, Url(sftp ? QByteArray("~/") : QByteArray()).constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, CommandSeconds);
    struct curl_slist* commands = curl_slist_append(nullptr, ((sftp ? "rm " : "DELE ") + QuotedPath(file)).constData());
    curl_easy_setopt(h, CURLOPT_QUOTE, commands);
    const bool done = Perform(QStringLiteral("Removing"), m_root + file, failure);
    curl_slist_free_all(commands);
    return done;
}
