#pragma once
// Which servers an upload trusts. An SFTP server is known by its host key: it must be listed for
// its host (and port) in the user's ~/.ssh/known_hosts or in our own list; a key that differs from
// the listed one is refused. An FTPS server's certificate is verified against the system's
// authorities and its host name; a certificate they do not vouch for (a self-signed one) is
// trusted only when the user trusted that very certificate, kept by its SHA-256 fingerprint for
// the host and port. Nothing is sent to a server before it is trusted.

#include <QByteArray>
#include <QString>

// A server's identity that was not trusted: what the user is shown to decide on it.
struct TServerIdentity {
    enum TKind {
        None,        // nothing to decide
        HostKey,     // an SFTP server's host key
        Certificate  // an FTPS server's certificate
    };
    TKind Kind = None;
    QString Host;
    int Port = 0;
    QByteArray KeyType;  // HostKey: "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa", …
    QByteArray Key;      // HostKey: the key's blob; Certificate: the certificate (DER)
    // "SHA256:<Base64 without padding>" of the key blob (as ssh shows it), or the certificate's
    // SHA-256 as hex pairs separated by ":".
    QString Fingerprint;
    QString Subject;  // Certificate: its subject and issuer, one line
    // HostKey: the host is listed with another key of this type, so it is refused outright (it
    // may be an attacker's); the user is not asked.
    bool Changed = false;
};

enum class THostKeyStatus {
    Known,
    Unknown,
    Changed
};

// "SHA256:" and the Base64 (no padding) of the SHA-256 of a key blob.
QString HostKeyFingerprint(const QByteArray& blob);
// The SHA-256 of a certificate's DER bytes, as upper-case hex pairs joined by ":".
QString CertificateFingerprint(const QByteArray& der);

class TServerTrust {
public:
    // ownKnownHosts: our own list of host keys (OpenSSH's known_hosts format), written by
    // TrustHostKey; userKnownHosts: the user's ~/.ssh/known_hosts, only read; certificates: our
    // list of trusted certificates, one "host port fingerprint" a line. A file that is missing,
    // cannot be read or is larger than a few megabytes is an empty list: it trusts nobody.
    TServerTrust(QString ownKnownHosts, QString userKnownHosts, QString certificates);
    // The user's places: dataFolder + "known_hosts" and + "trusted_certificates", and
    // ~/.ssh/known_hosts.
    static TServerTrust ForUser(const QString& dataFolder);

    // Whether key is listed for its host in either list: lines for "host" (port 22; "[host]:22"
    // too) or "[host]:port", plain or hashed ("|1|salt|hash"), comma-separated patterns with "*"
    // and "?" where a matching negated one ("!pattern") means the line does not apply. Host names
    // are compared without regard to letter case. Known when a line for the host holds this key;
    // Changed when lines for the host hold other keys of this type and never this one, or when an
    // "@revoked" line holds this key (for any host); Unknown otherwise, also when the host is
    // listed only with keys of other types. "@cert-authority" lines are ignored.
    THostKeyStatus CheckHostKey(const QString& host, int port, const QByteArray& keyType, const QByteArray& blob) const;
    // The keys both lists hold for the host, one plain line each ("[host]:port type base64", or
    // "host type base64" for port 22): what the SSH library is shown so that it asks the server for
    // a key type the user knows (it cannot read hashed lines, and reads one file only).
    QByteArray KnownHostLines(const QString& host, int port) const;
    // Adds the key to our own list ("[host]:port type base64" or, for port 22, "host type base64",
    // the host in lower case), keeping its lines, written atomically with mode 0600 and its folder
    // made as needed. False with the reason in error when it cannot be written (the system's
    // message), when the list exists but cannot be read (it is left as it is), or when the host is
    // not a plain host name (a blank, line break, comma or pattern character would make the line
    // name other hosts).
    bool TrustHostKey(const TServerIdentity& identity, QString* error) const;

    // Whether the certificate with this fingerprint was trusted for the host (in any letter case)
    // and port.
    bool IsCertificateTrusted(const QString& host, int port, const QString& fingerprint) const;
    // Adds "host port fingerprint" to our list of certificates, the same way as TrustHostKey. The
    // fingerprint is the certificate's (identity.Key) when it is given, else identity.Fingerprint.
    bool TrustCertificate(const TServerIdentity& identity, QString* error) const;

    QString OwnKnownHostsFile() const { return m_own; }
    QString UserKnownHostsFile() const { return m_user; }
    QString CertificatesFile() const { return m_certificates; }

private:
    QString m_own, m_user, m_certificates;
};
