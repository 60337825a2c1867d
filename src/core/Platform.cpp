#include "Platform.h"

#include "FileIO.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <QMutex>

#include <cerrno>
#include <cstdlib>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <sys/stat.h>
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

namespace {

// The private temporary folder of this run, removed at exit.
class TPrivateTempFolder {
public:
    ~TPrivateTempFolder()
    {
        // The removal deletes links found inside, never what they name.
        if (!m_path.isEmpty()) QDir(m_path).removeRecursively();
    }

    QString Path()
    {
        const QMutexLocker lock(&m_lock);
        // Made again when it went away meanwhile (a cleaner of old temporary files, say).
        if (!StillOurs(m_path)) m_path = Make();
        return m_path;
    }

private:
    static bool StillOurs(const QString& path)
    {
        if (path.isEmpty()) return false;
#if defined(Q_OS_UNIX)
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
               status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
#else
        return QFileInfo(path).isDir();
#endif
    }

    static QString Make()
    {
#if defined(Q_OS_UNIX)
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vellumo-XXXXXX"));
        // mkdtemp makes the folder with mode 0700 under a name that did not exist.
        if (!::mkdtemp(name.data())) return QString();
        return QFile::decodeName(name);
#else
        return QString();
#endif
    }

    QMutex m_lock;
    QString m_path;
};

}  // namespace

QString PlatformPrivateTempFolder()
{
    static TPrivateTempFolder folder;
    return folder.Path();
}

QString PlatformLoginName()
{
#if defined(Q_OS_UNIX)
    // The reentrant form: publishing asks for the name on a worker thread.
    passwd entry{};
    passwd* pw = nullptr;
    QByteArray buffer(16384, '\0');
    if (getpwuid_r(geteuid(), &entry, buffer.data(), size_t(buffer.size()), &pw) == 0 && pw && pw->pw_name &&
        *pw->pw_name)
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

QString PathKey(const QString& path)
{
    return PathCaseSensitivity() == Qt::CaseSensitive ? path : path.toCaseFolded();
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

    // The seed may copy onto its own read-only copy (names that differ only in letter case).
    TAtomicFile out(target, TReadOnlyTarget::Replace);
    if (!out.Open()) return fail(out.ErrorString());
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (data.isEmpty() && in.error() != QFileDevice::NoError) return fail(in.errorString());
        if (!out.Write(data)) return fail(out.ErrorString());
    }
    // Mode and time are given to the new file before it takes the target's place: a read-only
    // copy could not be opened again to set its time.
    struct stat status {};
    if (::fstat(in.handle(), &status) != 0) return fail(SystemErrorText(errno));
    if (!out.SetMode(unsigned(status.st_mode) & 07777u) || !out.SetModificationTime(modified.toMSecsSinceEpoch()) ||
        !out.Commit())
        return fail(out.ErrorString());
    return true;
}
