#include "FileIO.h"

#include "InOutError.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QAtomicInteger<quint32> TemporaryCounter;

const char TemporaryPrefix[] = ".~vellumo-";
const char TemporarySuffix[] = ".tmp";

// The folders whose abandoned temporary files were looked for in this run.
QMutex CleanedFoldersLock;
QSet<QString> CleanedFolders;

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Closes a handle and keeps its error.
int CloseHandle(int handle)
{
    return ::close(handle) == 0 ? 0 : errno;
}

// Reads decimal digits from text up to stop; false when there are none or anything else.
bool ReadNumber(const char*& text, char stop, qint64& number)
{
    const char* start = text;
    number = 0;
    while (*text >= '0' && *text <= '9') {
        if (number > (qint64(1) << 40)) return false;
        number = number * 10 + (*text - '0');
        ++text;
    }
    return text != start && *text == stop;
}

// The process id in a name of the form our temporary files have (".~vellumo-PID-N.tmp"), or 0
// when the name has another form.
pid_t TemporaryFileProcess(const char* name)
{
    if (std::strncmp(name, TemporaryPrefix, sizeof TemporaryPrefix - 1) != 0) return 0;
    const char* text = name + sizeof TemporaryPrefix - 1;
    qint64 pid = 0, counter = 0;
    if (!ReadNumber(text, '-', pid)) return 0;
    ++text;
    if (!ReadNumber(text, '.', counter) || std::strcmp(text, TemporarySuffix) != 0) return 0;
    return pid > 0 && pid == qint64(pid_t(pid)) ? pid_t(pid) : 0;
}

// Removes from folder the temporary files that a writer of ours left behind when its process
// ended midway (killed, or a crash): regular files of this user, named as ours are, whose process
// is gone. Links and anything else are left alone. Each folder is looked at once per run, so that
// writing many files into one folder stays linear.
void RemoveAbandonedTemporaries(const QString& folder)
{
    {
        const QMutexLocker lock(&CleanedFoldersLock);
        if (CleanedFolders.contains(folder)) return;
        CleanedFolders.insert(folder);
    }
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    DIR* entries = ::fdopendir(handle);
    if (!entries) {
        ::close(handle);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t pid = TemporaryFileProcess(entry->d_name);
        if (pid == 0 || pid == self) continue;
        // Another process that still runs, or one we may not signal, may be writing it.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat status {};
        if (::fstatat(handle, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
        ::unlinkat(handle, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Reads at most maxSize bytes, and one more to tell that there are more.
bool ReadAtMost(int file, qint64 maxSize, QByteArray& data, QString& error)
{
    // A regular file's size tells how much to expect (one byte more shows the end without growing
    // the buffer); anything else starts with a page and grows.
    struct stat status {};
    const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    const qint64 expected = regular ? qint64(status.st_size) : 4095;
    data.resize(qsizetype(qBound<qint64>(1, expected + 1, maxSize + 1)));
    qsizetype used = 0;
    while (used <= maxSize) {
        if (used == data.size()) data.resize(qsizetype(qMin<qint64>(qint64(data.size()) * 2, maxSize + 1)));
        const ssize_t n = ::read(file, data.data() + used, size_t(data.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = SystemErrorText(errno);
            data.clear();
            return false;
        }
        if (n == 0) break;
        used += n;
    }
    data.truncate(used);
    return true;
}

// Opens path for reading when it names a regular file, without waiting on a FIFO.
int OpenRegularFile(const QString& path)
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
    return handle;
}

}  // namespace

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool ReadWholeFile(int file, QByteArray& data, QString* error)
{
    QString message;
    const bool read = ReadAtMost(file, std::numeric_limits<qsizetype>::max() - 1, data, message);
    if (!read && error) *error = message;
    return read;
}

QByteArray ReadRegularFile(const QString& path)
{
    const int handle = OpenRegularFile(path);
    QByteArray data;
    QString error;
    const bool read = ReadWholeFile(handle, data, &error);
    ::close(handle);
    if (!read) throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), error));
    return data;
}

QByteArray ReadRegularFile(const QString& path, qint64 maxSize)
{
    const int handle = OpenRegularFile(path);
    QByteArray data;
    QString error;
    const bool read = ReadAtMost(handle, maxSize, data, error);
    ::close(handle);
    if (!read) throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), error));
    if (data.size() > maxSize)
        throw EInOutError(
            QStringLiteral("%1 is too large (more than %2 bytes).").arg(QDir::toNativeSeparators(path)).arg(maxSize));
    return data;
}

// ---- TAtomicFile ---------------------------------------------------------------------------------

TAtomicFile::TAtomicFile(const QString& target, TReadOnlyTarget readOnly, TLinkAtTarget link)
    : m_target(target), m_readOnly(readOnly), m_link(link)
{
    const QFileInfo info(target);
    if (link == TLinkAtTarget::Follow && info.isSymLink()) {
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
    const QByteArray target = Encoded(m_target);
    const bool follow = m_link == TLinkAtTarget::Follow;
    // What stands at the target now: with a link that is not followed, the link itself.
    struct stat existing {};
    const bool exists = (follow ? ::stat(target.constData(), &existing) : ::lstat(target.constData(), &existing)) == 0;
    if (m_readOnly == TReadOnlyTarget::Refuse && exists && S_ISREG(existing.st_mode)) {
        // Opening the file for writing (without changing it) asks what a write in place would.
        const int probe = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        if (probe < 0) return Fail(errno);
        ::close(probe);
    }
    const QString folder = QFileInfo(m_target).path();
    RemoveAbandonedTemporaries(folder);
    // The name's length does not follow the target's, so a long target name still fits.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + QLatin1Char('/') + QLatin1String(TemporaryPrefix) +
                             QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                             QString::number(TemporaryCounter.fetchAndAddRelaxed(1)) + QLatin1String(TemporarySuffix);
        m_handle = ::open(Encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_handle >= 0) {
            m_temporary = name;
            break;
        }
        if (errno != EEXIST) return Fail(errno);
    }
    if (m_handle < 0) return Fail(EEXIST);
    // A replaced file keeps its permissions.
    if (exists && S_ISREG(existing.st_mode) && ::fchmod(m_handle, existing.st_mode & 07777) != 0) return Fail(errno);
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
