#include "AtomicWrite.h"

#include "core/FileIO.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> TempCounter{0};

constexpr char TempPrefix[] = ".~vlm.";
constexpr char TempSuffix[] = ".tmp";

// A temporary file in folder, opened for writing; it never replaces an existing file.
int OpenTemporary(int folder, QByteArray& name, QString* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryFileName();
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    if (error) *error = SystemErrorText(errno);
    return -1;
}

// Removes the temporary file after a failure; error gets the message of errorNumber.
bool Fail(int fd, int folder, const QByteArray& name, int errorNumber, QString* error)
{
    if (error) *error = SystemErrorText(errorNumber);
    if (fd >= 0) ::close(fd);
    ::unlinkat(folder, name.constData(), 0);
    return false;
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Closes the complete temporary file and renames it over the target.
bool Commit(int fd, int folder, const QByteArray& temp, const QByteArray& name, QString* error)
{
    if (::close(fd) != 0 && errno != EINTR) return Fail(-1, folder, temp, errno, error);
    if (::renameat(folder, temp.constData(), folder, name.constData()) != 0)
        return Fail(-1, folder, temp, errno, error);
    return true;
}

// Copies the rest of in to out. Linux copies inside the kernel where the file systems allow it;
// elsewhere, or when that is refused, the bytes go through a buffer.
bool CopyContent(int in, qint64 size, int out)
{
#ifdef __linux__
    // Only for files that tell their size: files of pseudo file systems say 0 and have content.
    bool kernelCopy = size > 0;
    qint64 total = 0;
    while (kernelCopy) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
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
        return false;
    }
    // Start again through the buffer, from the beginning of both files.
    if (total > 0 || size > 0) {
        if (::lseek(in, 0, SEEK_SET) != 0 || ::lseek(out, 0, SEEK_SET) != 0 || ::ftruncate(out, 0) != 0) return false;
    }
#else
    Q_UNUSED(size);
#endif
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!WriteAll(out, buffer, n)) return false;
    }
}

}  // namespace

QByteArray TemporaryFileName()
{
    return TempPrefix + QByteArray::number(qint64(::getpid())) + '.' +
           QByteArray::number(TempCounter.fetch_add(1, std::memory_order_relaxed)) + TempSuffix;
}

bool IsTemporaryFileName(const QByteArray& name, long long* pid)
{
    const qsizetype prefix = qsizetype(sizeof TempPrefix - 1), suffix = qsizetype(sizeof TempSuffix - 1);
    if (!name.startsWith(TempPrefix) || !name.endsWith(TempSuffix) || name.size() <= prefix + suffix) return false;
    const QByteArray middle = name.mid(prefix, name.size() - prefix - suffix);  // "<pid>.<n>"
    const qsizetype dot = middle.indexOf('.');
    if (dot <= 0 || dot != middle.lastIndexOf('.') || dot + 1 == middle.size()) return false;
    for (const char c : middle)
        if (c != '.' && (c < '0' || c > '9')) return false;
    bool ok = false;
    const long long number = middle.left(dot).toLongLong(&ok);
    if (!ok || number <= 0) return false;
    if (pid) *pid = number;
    return true;
}

void RemoveStaleTemporaryFiles(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        long long pid = 0;
        if (entry->d_name[0] != '.' || !IsTemporaryFileName(QByteArray(entry->d_name), &pid)) continue;
        // A process that still runs (or that this one may not signal) may be writing it.
        if (pid > 0 && pid <= 0x7fffffff && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)) continue;
        struct stat status;
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool WriteFileAt(int folder, const QByteArray& name, const QByteArray& data, mode_t replacedMode, QString* error)
{
    QByteArray temp;
    const int fd = OpenTemporary(folder, temp, error);
    if (fd < 0) return false;
    if (!WriteAll(fd, data.constData(), data.size())) return Fail(fd, folder, temp, errno, error);
    // A replaced file keeps its permissions.
    if (replacedMode != 0 && ::fchmod(fd, (replacedMode & 07777) | S_IWUSR) != 0)
        return Fail(fd, folder, temp, errno, error);
    return Commit(fd, folder, temp, name, error);
}

bool CopyFileAt(int source, const struct stat& sourceStatus, int folder, const QByteArray& name, QString* error)
{
    QByteArray temp;
    const int fd = OpenTemporary(folder, temp, error);
    if (fd < 0) return false;
    if (!CopyContent(source, S_ISREG(sourceStatus.st_mode) ? qint64(sourceStatus.st_size) : 0, fd))
        return Fail(fd, folder, temp, errno, error);
    // Permissions before the time: the time is kept whatever the permissions allow.
    if (::fchmod(fd, (sourceStatus.st_mode & 0777) | S_IWUSR) != 0) return Fail(fd, folder, temp, errno, error);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = sourceStatus.st_mtim;
    if (::futimens(fd, times) != 0) return Fail(fd, folder, temp, errno, error);
    return Commit(fd, folder, temp, name, error);
}
