#pragma once
// One connection to the site's server over FTP, FTPS or SFTP (libcurl), reused for every request
// of a run. Paths are given below the remote folder of the server's settings, "/" between names,
// as bytes; folders end with "/" ("" is the remote folder itself).
//
// Nothing is sent before the server is trusted: an SFTP server's host key must be known (see
// ServerTrust.h), an FTPS server's certificate verified (authorities and host name) or trusted by
// the user. FTPS is held to TLS 1.2: vsftpd's default settings want the data connection to reuse
// the TLS session of the control connection, which fails under TLS 1.3 ("522 SSL connection
// failed: session reuse required"). The password goes to libcurl only, never into an address, a
// log or a message.

#include "publish/RemoteListing.h"
#include "publish/ServerTrust.h"
#include "publish/UploadServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>

// Why a request failed: a text that names the step and carries the server's answer, and whether
// the connection itself was lost (the next request connects again).
struct TRemoteFailure {
    QString Text;
    bool ConnectionLost = false;
    bool Cancelled = false;
};

// What an upload sends: bytes in memory, or an open file read from its start. A file whose size or
// change time (ChangedNs, of the status it was hashed with) differs once it has been read was
// changed while it was sent: the upload fails and nothing is renamed.
struct TUploadSource {
    const QByteArray* Data = nullptr;
    int File = -1;
    qint64 Size = 0;
    qint64 ChangedNs = 0;
};

class TRemoteSession {
public:
    TRemoteSession(TUploadServer server, TServerTrust trust);
    ~TRemoteSession();
    TRemoteSession(const TRemoteSession&) = delete;
    TRemoteSession& operator=(const TRemoteSession&) = delete;

    // Asked during transfers; true aborts the transfer (the partial file stays for a resume).
    void SetCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Bytes of the current upload sent so far (a resumed part included) of its size.
    void SetProgress(std::function<void(qint64 done, qint64 total)> progress) { m_progress = std::move(progress); }

    // Connects and logs in. False with the reason; when the server's host key or certificate is
    // not trusted, untrusted says which (nothing was sent then).
    bool Connect(TRemoteFailure* failure, TServerIdentity* untrusted = nullptr);

    // The entries of a folder. A folder that does not exist gives true with missing set.
    bool List(const QByteArray& folder, QList<TRemoteEntry>* entries, bool* missing, TRemoteFailure* failure);
    // Sends source as file (below the remote folder), making missing folders, from byte
    // resumeFrom on (what the server holds before it is kept), then, when renameTo is not empty,
    // renames it to renameTo in the same folder, replacing what is there.
    bool Upload(const QByteArray& file, const TUploadSource& source, qint64 resumeFrom, const QByteArray& renameTo,
                TRemoteFailure* failure);
    // Removes a file.
    bool Remove(const QByteArray& file, TRemoteFailure* failure);

    // The remote folder as an absolute path on the server, ending with "/" (known once connected).
    QByteArray RootPath() const { return m_root; }

    // What a request works with (for the transfer functions of libcurl).
    struct TState;

private:
    bool Perform(const QString& step, const QByteArray& what, TRemoteFailure* failure);
    // The request set up by Reset and the options after it.
    int Execute();
    bool Fail(int code, const QString& step, const QByteArray& what, TRemoteFailure* failure);
    QByteArray Url(const QByteArray& path) const;
    QByteArray QuotedPath(const QByteArray& path) const;
    void Reset();

    TUploadServer m_server;
    TServerTrust m_trust;
    std::unique_ptr<TState> m_state;
    QByteArray m_root;
    // The host's known keys in plain lines, for libssh2 to choose the key type to ask for.
    QTemporaryFile m_knownHosts;
    bool m_knownHostsWritten = false;
    std::function<bool()> m_cancelled;
    std::function<void(qint64, qint64)> m_progress;
};
