#pragma once
// Real servers on loopback for the upload tests: OpenSSH's sshd serving SFTP (internal-sftp) and
// vsftpd serving FTP, with explicit TLS when asked. Each server runs as a child of the test on a
// free high port of 127.0.0.1 with its own throwaway configuration, keys and certificates in a
// temporary folder, and a throwaway account; no service of the machine is started, stopped or
// reconfigured. The files a client uploads land in Folder(), a folder of this machine the test
// reads directly.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TLoopbackServer {
public:
    virtual ~TLoopbackServer();

    // Starts (or starts again after Stop, with the same port, keys and files). False with a
    // message when the server does not come up (its log is in the message).
    virtual bool Start(QString* error) = 0;
    // Stops the server at once (SIGKILL of its processes): a transfer going on is cut.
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

    // Mounts a tmpfs of the given size over Folder() (emptying it) so that the server's disk is
    // full after that many bytes; undone by the destructor. False with a message when it cannot.
    bool LimitFolderSize(qint64 bytes, QString* error);

protected:
    TLoopbackServer();
    QTemporaryDir m_work;  // configuration, keys, logs, pid files
    int m_port = 0;
    QString m_user, m_password, m_folder, m_remoteDirectory;
    qint64 m_pid = 0;
    bool m_mounted = false;
};

class TSftpServer : public TLoopbackServer {
public:
    TSftpServer();
    bool Start(QString* error) override;
    // The known_hosts line of its current host key: "[127.0.0.1]:<port> ssh-ed25519 AAAA…".
    QByteArray KnownHostsLine() const;
    // The SHA-256 fingerprint of its host key as ssh shows it, "SHA256:…".
    QString HostKeyFingerprint() const;
    // Makes a new host key; a running server is restarted with it.
    bool ReplaceHostKey(QString* error);
    // The next Start offers only an RSA host key (which libssh2 1.10 cannot use).
    void OfferOnlyRsaKey(bool only);
};

class TFtpServer : public TLoopbackServer {
public:
    // tls: explicit TLS required for the login and the data (FTPS); the certificate is made by a
    // throwaway CA for "localhost" and 127.0.0.1.
    explicit TFtpServer(bool tls);
    bool Start(QString* error) override;
    // The CA's certificate file (PEM) that vouches for the server's certificate; empty without TLS.
    QString CaCertificateFile() const;
    // The server certificate's DER bytes; empty without TLS.
    QByteArray CertificateDer() const;
};
