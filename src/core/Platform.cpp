#include "Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

QString PlatformUserDataFolder()
{
#if defined(Q_OS_WIN)
    return qEnvironmentVariable("APPDATA");
#else
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) return QString();
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
#endif
}

QString PlatformLoginName()
{
#if defined(Q_OS_UNIX)
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

QString PlatformMachineName()
{
    return QSysInfo::machineHostName();
}

Qt::CaseSensitivity PathCaseSensitivity()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool SamePath(const QString& a, const QString& b)
{
    return a.compare(b, PathCaseSensitivity()) == 0;
}

bool CopyFileKeepingTime(const QString& source, const QString& target, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error) *error = message;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
    const QDateTime modified = QFileInfo(source).lastModified();

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (data.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return fail(in.errorString());
        }
        if (out.write(data) != data.size()) {
            const QString message = out.errorString();
            out.cancelWriting();
            return fail(message);
        }
    }
    if (!out.commit()) return fail(out.errorString());

    QFile::setPermissions(target, QFileInfo(source).permissions());
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        copied.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}
