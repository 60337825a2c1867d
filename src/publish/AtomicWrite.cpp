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
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

QAtomicInteger<quint32> TempCounter;

qint64 ProcessId()
{
    static const qint64 pid = QCoreApplication::applicationPid();
    return pid;
}

// A temporary file beside target, opened for writing; it never replaces an existing file.
bool OpenTemporary(const QString& target, QFile& temp, QString* error)
{
    const QFileInfo info(target);
    const QString folder = info.path() + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.setFileName(folder + QStringLiteral(".~%1.%2.%3")
                                      .arg(info.fileName())
                                      .arg(ProcessId())
                                      .arg(TempCounter.fetchAndAddRelaxed(1)));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return true;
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

namespace {

// Copies the rest of in to out. Linux copies inside the kernel where the file systems allow it;
// elsewhere, or when that is refused, the bytes go through a buffer.
bool CopyContent(QFile& in, QFile& out, QString* error)
{
#ifdef Q_OS_LINUX
    // Only for files that tell their size: files of pseudo file systems say 0 and have content.
    const qint64 size = in.size();
    bool kernelCopy = size > 0;
    qint64 total = 0;
    while (kernelCopy) {
        const ssize_t copied = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
        if (copied > 0) {
            total += copied;
            continue;
        }
        if (copied == 0) {
            if (total == size) return true;
            kernelCopy = false;  // the file changed meanwhile: copy it again the plain way
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
            kernelCopy = false;
            break;
        }
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Start again through the buffer, from the beginning of both files.
    if (total > 0 || size > 0) {
        if (::lseek(in.handle(), 0, SEEK_SET) != 0 || ::lseek(out.handle(), 0, SEEK_SET) != 0
            || ::ftruncate(out.handle(), 0) != 0 || !in.seek(0) || !out.seek(0)) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
#endif
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            if (error) *error = in.errorString();
            return false;
        }
        if (n == 0) return true;
        if (out.write(buffer, n) != n) {
            if (error) *error = out.errorString();
            return false;
        }
    }
}

} // namespace

bool CopyFileAtomically(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error) *error = in.errorString();
        return false;
    }
    QFile temp;
    if (!OpenTemporary(target, temp, error)) return false;
    QString message;
    if (!CopyContent(in, temp, &message)) return Fail(temp, message, error);
    if (!temp.flush()) return Fail(temp, temp.errorString(), error);
    const QFileInfo info(in);
    temp.setPermissions(info.permissions());
    temp.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    return Commit(temp, target, error);
}
