// The key in a file of its own, for machines where no keychain runs. The file is made under a
// temporary name with mode 0600 and linked to its name once complete, so nobody else can ever read
// it and no reader sees a half-written key; a file that is there is never replaced.

#include "PasswordKeys.h"

#include "core/FileIO.h"
#include "core/InOutError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

EInOutError ReadError(const QString& path, int error)
{
    return EInOutError(QStringLiteral("Cannot read the password key %1: %2").arg(Shown(path), SystemErrorText(error)));
}

EInOutError WriteError(const QString& path, int error)
{
    return EInOutError(QStringLiteral("Cannot write the password key %1: %2").arg(Shown(path), SystemErrorText(error)));
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> ReadKeyFile(const QString& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw ReadError(path, errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw ReadError(path, error);
    }
    if (!S_ISREG(status.st_mode) || status.st_size != PasswordKeySize) {
        ::close(fd);
        throw EInOutError(
            QStringLiteral("%1 is not a valid password key: a key file holds exactly %2 bytes. It is left "
                           "as it is: the FTP passwords protected with it need it.")
                .arg(Shown(path))
                .arg(PasswordKeySize));
    }
    QByteArray key(PasswordKeySize, '\0');
    qint64 used = 0;
    while (used < PasswordKeySize) {
        const ssize_t n = ::read(fd, key.data() + used, size_t(PasswordKeySize - used));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n == 0 ? EIO : errno;
            ::close(fd);
            throw ReadError(path, error);
        }
        used += n;
    }
    ::close(fd);
    return key;
}

QByteArray CreateKeyFile(const QString& path, const QByteArray& key)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Cannot create the folder %1 for the password key.").arg(Shown(folder)));

    // mkstemp makes the file with mode 0600; fchmod says so for systems that would not.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.password-key-XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw WriteError(path, errno);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return WriteError(path, error);
    };
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !WriteAll(fd, key.constData(), key.size()) || ::fsync(fd) != 0)
        throw fail(errno);
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw WriteError(path, error);
    }
    // link() never replaces: when another process made the key file meanwhile, its key is used.
    const int linked = ::link(temporary.constData(), QFile::encodeName(path).constData());
    const int error = errno;
    ::unlink(temporary.constData());
    if (linked == 0) return key;
    if (error == EEXIST) {
        if (const std::optional<QByteArray> existing = ReadKeyFile(path)) return *existing;
    }
    throw WriteError(path, error);
}
