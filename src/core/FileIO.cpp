#include "FileIO.h"

#include "InOutError.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QAtomicInteger<quint32> TemporaryCounter;

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Closes a handle and keeps its error.
int CloseHandle(int handle)
{
    return ::close(handle) == 0 ? 0 : errno;
}

}  // namespace

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool ReadWholeFile(int file, QByteArray& data, QString* error)
{
    struct stat status;
    qint64 expected = 0;
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)) expected = status.st_size;
    data.clear();
    // One byte more than the size, so that the end shows without growing the buffer.
    data.resize(qsizetype(expected > 0 ? expected + 1 : 4096));
    qsizetype used = 0;
    for (;;) {
        if (used == data.size()) data.resize(data.size() * 2);
        const ssize_t n = ::read(file, data.data() + used, size_t(data.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = SystemErrorText(errno);
            data.clear();
            return false;
        }
        if (n == 0) break;
        used += n;
    }
    data.truncate(used);
    return true;
}

QByteArray ReadRegularFile(const QString& path)
{
    const auto fail = [&](int error) {
        return EInOutError(
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), SystemErrorText(error)));
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int handle = ::open(Encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) throw fail(errno);
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        const int error = errno;
        ::close(handle);
        throw fail(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(handle);
        throw EInOutError(QStringLiteral("%1 is not a regular file.").arg(QDir::toNativeSeparators(path)));
    }
    QByteArray data;
    QString error;
    const bool read = ReadWholeFile(handle, data, &error);
    ::close(handle);
    if (!read) throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), error));
    return data;
}

// ---- TAtomicFile ---------------------------------------------------------------------------------

TAtomicFile::TAtomicFile(const QString& target, TReadOnlyTarget readOnly) : m_target(target), m_readOnly(readOnly)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        m_target = resolved.isEmpty() ? info.symLinkTarget() : resolved;
    }
}

TAtomicFile::~TAtomicFile()
{
    Cancel();
}

bool TAtomicFile::Fail(int error)
{
    m_error = SystemErrorText(error);
    Cancel();
    return false;
}

void TAtomicFile::Cancel()
{
    if (m_handle >= 0) ::close(m_handle);
    m_handle = -1;
    if (!m_temporary.isEmpty()) ::unlink(Encoded(m_temporary).constData());
    m_temporary.clear();
}

bool TAtomicFile::Open()
{
    Cancel();
    m_error.clear();
    if (m_readOnly == TReadOnlyTarget::Refuse) {
        // Opening the file for writing (without changing it) asks what a write in place would.
        const QByteArray target = Encoded(m_target);
        struct stat existing {};
        if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            const int probe = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (probe < 0) return Fail(errno);
            ::close(probe);
        }
    }
    const QString folder = QFileInfo(m_target).path() + QLatin1Char('/');
    // The name's length does not follow the target's, so a long target name still fits.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + QStringLiteral(".~vellumo-%1-%2.tmp")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(TemporaryCounter.fetchAndAddRelaxed(1));
        m_handle = ::open(Encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_handle >= 0) {
            m_temporary = name;
            break;
        }
        if (errno != EEXIST) return Fail(errno);
    }
    if (m_handle < 0) return Fail(EEXIST);
    // A replaced file keeps its permissions.
    struct stat status {};
    if (::stat(Encoded(m_target).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::fchmod(m_handle, status.st_mode & 07777) != 0)
        return Fail(errno);
    return true;
}

bool TAtomicFile::NotOpen()
{
    if (m_error.isEmpty()) m_error = SystemErrorText(EBADF);
    return false;
}

bool TAtomicFile::Write(const char* data, qint64 size)
{
    if (m_handle < 0) return NotOpen();
    while (size > 0) {
        const ssize_t n = ::write(m_handle, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        if (n == 0) return Fail(ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool TAtomicFile::SetModificationTime(qint64 msecsSinceEpoch)
{
    if (m_handle < 0) return NotOpen();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(msecsSinceEpoch / 1000);
    times[1].tv_nsec = long(msecsSinceEpoch % 1000) * 1000000L;
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    return ::futimens(m_handle, times) == 0 || Fail(errno);
}

bool TAtomicFile::SetMode(unsigned mode)
{
    if (m_handle < 0) return NotOpen();
    return ::fchmod(m_handle, mode_t(mode & 07777)) == 0 || Fail(errno);
}

bool TAtomicFile::Commit()
{
    if (m_handle < 0) return NotOpen();
    // Written through to the disk before it takes the old file's place: after a crash the name
    // holds the old content or the new, never an empty file.
    if (::fsync(m_handle) != 0 && errno != EINVAL && errno != ENOTSUP) return Fail(errno);
    const int closeError = CloseHandle(m_handle);
    m_handle = -1;
    if (closeError != 0) return Fail(closeError);
    if (::rename(Encoded(m_temporary).constData(), Encoded(m_target).constData()) != 0) return Fail(errno);
    m_temporary.clear();
    return true;
}
