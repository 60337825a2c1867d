#pragma once
// Real servers on loopback for the upload tests: OpenSSH's sshd serving SFTP (internal-sftp) and
// vsftpd serving FTP, with explicit TLS when asked. Each server runs as a child of the test on a
// free high port of 127.0.0.1 with its own throwaway configuration, keys and certificates in a
// temporary folder, and a throwaway account; no service of the machine is started, stopped or
// reconfigured. The files a client uploads land in Folder(), a folder of this machine the test
// reads directly.
//
// The account "vellumo-upload-test" is made when missing (tests run as root). Its password is
// random, made once per boot and shared by every test program running at the same time (so that
// one program never changes it under another's feet). Both servers put a client that logs in into
// Folder(), and RemoteDirectory() is Folder() itself, an absolute path: "/tmp/…/files". A relative
// path therefore lands below Folder() as well (FTP: "sub/a.html"; SFTP through libcurl: "/~/sub").
//
// The server is killed with the thread that made the object (its parent-death signal): make the
// servers on the test's main thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class TLoopbackServer {
public:
    virtual ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    // Starts (or starts again after Stop, with the same port, keys and files). False with a
    // message when the server does not come up (its log is in the message). Returns once the
    // server answers on its port.
    virtual bool Start(QString* error) = 0;
    // Stops the server at once (SIGKILL of every process of it, the sessions too): a transfer
    // going on is cut. Returns once they are gone.
    void Stop();
    bool Running() const;

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return m_port; }
    QString User() const { return m_user; }
    QString Password() const { return m_password; }
    // The folder (of this machine) that the uploads land in, with no trailing "/".
    QString Folder() const { return m_folder; }
    // What a project's [FTP] Directory holds for an upload to land in Folder().
    QString RemoteDirectory() const { return m_remoteDirectory; }
    // The server's own log (its messages, and for FTP the commands it received).
    QString LogFile() const;

    // Mounts a tmpfs of the given size (rounded up to whole pages) over Folder(), emptying it, so
    // that the server's disk is full after that many bytes; undone by the destructor. Call it
    // before the client logs in. False with a message when it cannot.
    bool LimitFolderSize(qint64 bytes, QString* error);

protected:
    explicit TLoopbackServer(const QString& name);
    // Runs argv (an absolute program path first) until it answers on Port() with a line starting
    // with banner. writeConfig writes the configuration for Port(); the first start picks a free
    // port and tries another when the server cannot have it, a restart keeps the port.
    bool Launch(const QStringList& argv, const QByteArray& banner, const std::function<bool(QString*)>& writeConfig,
                QString* error);
    QString WorkFile(const QString& name) const { return m_work.filePath(name); }

    QTemporaryDir m_work;  // configuration, keys, logs, pid files
    QString m_name;        // "sshd" or "vsftpd": names its log
    int m_port = 0;
    QString m_user, m_password, m_folder, m_remoteDirectory;
    QString m_accountError;  // why the account could not be made, reported by Start
    qint64 m_pid = 0;        // the process that runs the server and reaps its sessions
    bool m_mounted = false;
};

class TSftpServer : public TLoopbackServer {
public:
    TSftpServer();
    bool Start(QString* error) override;
    // The known_hosts line of its current host key: "[127.0.0.1]:<port> ssh-ed25519 AAAA…" (no
    // line end). Valid once a port is chosen, that is after the first Start.
    QByteArray KnownHostsLine() const;
    // The SHA-256 fingerprint of its host key as ssh shows it, "SHA256:…".
    QString HostKeyFingerprint() const;
    // Makes a new host key; a running server is restarted with it.
    bool ReplaceHostKey(QString* error);
    // The next Start offers only an RSA host key (which libssh2 1.10 cannot use); KnownHostsLine
    // and HostKeyFingerprint then give that key.
    void OfferOnlyRsaKey(bool only);
    // The next Start offers an ECDSA host key besides its own (the one KnownHostsLine gives).
    void AlsoOfferEcdsaKey(bool also) { m_ecdsaToo = also; }

private:
    QString HostKeyFile() const;
    bool MakeHostKey(const QString& type, QString* error);
    bool m_rsaOnly = false;
    bool m_ecdsaToo = false;
};

class TFtpServer : public TLoopbackServer {
public:
    // tls: explicit TLS required for the login and the data (FTPS); the certificate is made by a
    // throwaway CA for "localhost" and 127.0.0.1. vsftpd wants the data connection to reuse the
    // TLS session of the control connection: clients use TLS 1.2.
    explicit TFtpServer(bool tls);
    bool Start(QString* error) override;
    // The CA's certificate file (PEM) that vouches for the server's certificate; empty without TLS.
    QString CaCertificateFile() const;
    // The server certificate's DER bytes; empty without TLS.
    QByteArray CertificateDer() const;

private:
    bool MakeCertificates(QString* error);
    bool m_tls;
    int m_passiveFirst = 0;  // the passive ports: m_passiveFirst to m_passiveFirst + kPassivePorts - 1
};
