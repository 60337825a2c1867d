#include "AtomicWrite.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QAtomicInteger<quint32> TempCounter;

// A temporary file beside target, opened for writing; it never replaces an existing file.
bool OpenTemporary(const QString& target, QFile& temp, QString* error)
{
    const QFileInfo info(target);
    const QString folder = info.path() + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.setFileName(folder + QStringLiteral(".~%1.%2.%3")
                                      .arg(info.fileName())
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(TempCounter.fetchAndAddRelaxed(1)));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
        if (temp.error() != QFileDevice::OpenError || !QFileInfo::exists(temp.fileName())) break;
    }
    if (error) *error = temp.errorString();
    return false;
}

bool Fail(QFile& temp, const QString& message, QString* error)
{
    if (error) *error = message;
    temp.close();
    temp.remove();
    return false;
}

bool Commit(QFile& temp, const QString& target, QString* error)
{
    if (!temp.flush()) return Fail(temp, temp.errorString(), error);
    temp.close();
    if (temp.error() != QFileDevice::NoError) return Fail(temp, temp.errorString(), error);
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(temp.fileName().utf16()),
                     reinterpret_cast<const wchar_t*>(target.utf16()), MOVEFILE_REPLACE_EXISTING))
        return Fail(temp, QStringLiteral("cannot replace the file (error %1)").arg(GetLastError()), error);
#else
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString message = QString::fromLocal8Bit(std::strerror(errno));
        return Fail(temp, message, error);
    }
#endif
    return true;
}

} // namespace

bool WriteFileAtomically(const QString& target, const QByteArray& data, QString* error)
{
    QFile temp;
    if (!OpenTemporary(target, temp, error)) return false;
    if (temp.write(data) != data.size()) return Fail(temp, temp.errorString(), error);
    // A replaced file keeps its permissions.
    const QFileInfo old(target);
    if (old.isFile()) temp.setPermissions(old.permissions());
    return Commit(temp, target, error);
}

bool CopyFileAtomically(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QFile temp;
    if (!OpenTemporary(target, temp, error)) return false;
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (data.isEmpty() && in.error() != QFileDevice::NoError) return Fail(temp, in.errorString(), error);
        if (data.isEmpty()) break;
        if (temp.write(data) != data.size()) return Fail(temp, temp.errorString(), error);
    }
    if (!temp.flush()) return Fail(temp, temp.errorString(), error);
    const QFileInfo info(in);
    temp.setPermissions(info.permissions());
    temp.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    return Commit(temp, target, error);
}
