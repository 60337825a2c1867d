/*
 * Turns the project's FTP settings into a TUploadServer and back into text for display.
 * ReadUploadServer replaces an unusable protocol or port with a default, but takes the texts as
 * they come. UploadServerProblem is therefore the check to pass before connecting: it judges the
 * texts and returns the first problem it finds. UploadServerAddress does no checking of its own.
 */
#include "UploadServer.h"

#include "core/IniFile.h"
#include "project/ProjectFile.h"

using namespace ProjectFile;

QByteArray UploadProtocolValue(TUploadProtocol protocol)
{
    switch (protocol) {
    case TUploadProtocol::Ftps:
        return QByteArrayLiteral("ftps");
    case TUploadProtocol::Sftp:
        return QByteArrayLiteral("sftp");
    case TUploadProtocol::Ftp:
        break;
    }
    return QByteArrayLiteral("ftp");
}

std::optional<TUploadProtocol> ParseUploadProtocol(const QByteArray& value)
{
    // Blanks around the value are dropped too, so " SFTP " is read as sftp.
    const QByteArray v = value.trimmed().toLower();
    if (v.isEmpty() || v == "ftp") return TUploadProtocol::Ftp;
    if (v == "ftps") return TUploadProtocol::Ftps;
    if (v == "sftp") return TUploadProtocol::Sftp;
    return std::nullopt;
}

int DefaultUploadPort(TUploadProtocol protocol)
{
    return protocol == TUploadProtocol::Sftp ? 22 : 21;
}

TUploadServer ReadUploadServer(const TBigIniFile& project)
{
    const TFtpSettings ftp = ReadFtpSettings(project);
    TUploadServer server;
    server.Protocol = ParseUploadProtocol(ftp.Protocol).value_or(TUploadProtocol::Ftp);
    server.Host = QString::fromLocal8Bit(ftp.Host).trimmed();
    // The default follows the protocol settled above: with sftp a stored 0 or 70000 becomes 22,
    // with ftp or ftps 21.
    server.Port = ftp.Port > 0 && ftp.Port <= 65535 ? ftp.Port : DefaultUploadPort(server.Protocol);
    server.User = QString::fromLocal8Bit(ftp.Username);
    server.Directory = QString::fromLocal8Bit(ftp.Directory);
    return server;
}

QString UploadServerAddress(const TUploadServer& server)
{
    // Slashes are added only where they lack: "site" gives "/site/", and an empty folder gives
    // "/".
    QString folder = server.Directory;
    if (!folder.startsWith(QLatin1Char('/'))) folder.prepend(QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/'))) folder.append(QLatin1Char('/'));
    const QString user = server.User.isEmpty() ? QString() : server.User + QLatin1Char('@');
    // An IPv6 address is written in brackets, as in every address.
    const QString host =
        server.Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.Host + QLatin1Char(']') : server.Host;
    return QString::fromLatin1(UploadProtocolValue(server.Protocol)) + QLatin1String("://") + user + host +
           QLatin1Char(':') + QString::number(server.Port) + folder;
}

QString UploadServerProblem(const TUploadServer& server)
{
    if (server.Host.isEmpty())
        return QStringLiteral("No server is set: enter its host name on the FTP page of the project's properties.");
    // A line break would end a command to the server and start another one.
    const auto unsafe = [](const QString& text) {
        // Refuses the control characters below the blank as well as DEL (0x7f); a tab counts too,
        // while letters beyond ASCII pass.
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
        return false;
    };
    // In an address "@" ends the user and "/" starts the folder, so a host holding either would be
    // read as something else.
    if (unsafe(server.Host) || server.Host.contains(QLatin1Char('/')) || server.Host.contains(QLatin1Char('@')) ||
        server.Host.contains(QLatin1Char(' ')))
        return QStringLiteral("The server's host name \"%1\" is not a host name.").arg(server.Host);
    if (unsafe(server.User)) return QStringLiteral("The user name holds a control character.");
    if (unsafe(server.Directory)) return QStringLiteral("The remote folder holds a control character.");
    if (unsafe(server.Password))
        return QStringLiteral("The password holds a control character, which no server takes.");
    // ReadUploadServer yields only 1 to 65535; this catches a server that was filled in another
    // way.
    if (server.Port <= 0 || server.Port > 65535) return QStringLiteral("The port %1 is no port.").arg(server.Port);
    return QString();
}
