#pragma once
// The server a site is uploaded to, as the project's [FTP] section describes it: the protocol
// (plain FTP, FTP with explicit TLS, or SFTP), host, port, user and remote folder. The password is
// held here in clear only in memory, for the run that needs it; it is never logged or shown.

#include <QByteArray>
#include <QString>

#include <optional>

class TBigIniFile;

enum class TUploadProtocol {
    Ftp,
    Ftps,
    Sftp
};

// The stored value: "ftp", "ftps" or "sftp".
QByteArray UploadProtocolValue(TUploadProtocol protocol);
// The protocol a stored value names (letter case ignored); a missing or empty value is plain FTP,
// an unknown one none.
std::optional<TUploadProtocol> ParseUploadProtocol(const QByteArray& value);
// 21 for FTP and FTPS, 22 for SFTP.
int DefaultUploadPort(TUploadProtocol protocol);

struct TUploadServer {
    TUploadProtocol Protocol = TUploadProtocol::Ftp;
    QString Host;
    int Port = 21;
    QString User;
    // The remote folder the site goes to: from the login folder when relative, from the server's
    // root when it starts with "/".
    QString Directory = QStringLiteral("/");
    QString Password;  // clear, in memory only
};

// The server of the project's [FTP] section, without its password (which is stored protected).
// A port of 0 or less, or an unknown protocol, takes the defaults.
TUploadServer ReadUploadServer(const TBigIniFile& project);

// The server's address as the log and the dialogs show it, never with the password:
// "sftp://user@host:22/folder/".
QString UploadServerAddress(const TUploadServer& server);

// Why an upload to server cannot start (no host, a user, folder or host with a line break or a
// character no command may carry), or an empty text when it can.
QString UploadServerProblem(const TUploadServer& server);
