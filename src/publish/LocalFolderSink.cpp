/*
 * Carries out a publish run's file operations in a local folder. Each relative path is split into
 * a folder, which the destination tree holds open, and a last name, and the work is done on that
 * name relative to the folder's handle. Write, Copy and Remove never make folders, so a caller
 * that needs new ones calls Locate with createFolders first. Project files are recognised by
 * device and inode, which are read once and then kept. The run's record is looked for in the root
 * before the fallback folder, and saved in the same order.
 */
#include "LocalFolderSink.h"

#include "publish/AtomicWrite.h"

#include "core/ContentHash.h"
#include "core/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every return path; -1 means there is nothing to close. A copy would
// close the same descriptor twice, so keep it as a plain local.
struct TCloser {
    int fd = -1;
    ~TCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

// With a null buffer realpath allocates the result, hence the free. The answer is empty when the
// path does not exist or cannot be resolved, so callers must test for that before comparing.
QByteArray Resolved(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) return QByteArray();
    const QByteArray result(resolved);
    std::free(resolved);
    return result;
}

std::optional<TPublishRecord> ParseRecord(const QByteArray& data, const struct stat& status)
{
    std::optional<TPublishRecord> record = TPublishRecord::Parse(data);
    // The time of saving is taken from the record file's modification time, whatever Parse has put
    // there.
    if (record) record->SavedAtNs = StampOf(status).ModifiedNs;
    return record;
}

}  // namespace

// m_tree is built from m_destination, which works only because m_destination is declared before it
// in the class; members are initialised in that order.
TLocalFolderSink::TLocalFolderSink(QByteArray destination, QList<QByteArray> projectFiles, bool dryRun)
    : m_destination(std::move(destination)), m_projectFiles(std::move(projectFiles)), m_dryRun(dryRun),
      m_tree(m_destination, !dryRun)
{}

TLocalFolderSink::~TLocalFolderSink() = default;

TLocalFolderSink::TPlace TLocalFolderSink::PlaceOf(const QByteArray& relative, bool createFolders)
{
    const qsizetype slash = relative.lastIndexOf('/');
    // "a/b/c.txt" gives folder "a/b" and name "c.txt"; for "c.txt" slash is -1, so the folder is
    // the root and mid(0) is the whole name. Use the result at once: the tree owns the handle and
    // may close it when a later call opens another folder.
    return {m_tree.Folder(slash < 0 ? QByteArray() : relative.left(slash), createFolders && !m_dryRun),
            relative.mid(slash + 1)};
}

// A file with more than one name is the project's only under the same resolved path: replacing
// another name of it leaves it as it was.
bool TLocalFolderSink::IsProjectFile(const struct stat& existing, const QByteArray& target)
{
    if (!m_identitiesTaken) {
        // Set before the loop, so the files are looked up once even if none is found. stat follows
        // links, so a project file listed through a link is known by the file it leads to.
        m_identitiesTaken = true;
        for (const QByteArray& path : std::as_const(m_projectFiles)) {
            struct stat status;
            if (!path.isEmpty() && ::stat(path.constData(), &status) == 0)
                m_identities.insert({quint64(status.st_dev), quint64(status.st_ino)}, path);
        }
    }
    const auto range = m_identities.equal_range({quint64(existing.st_dev), quint64(existing.st_ino)});
    if (range.first == range.second) return false;
    if (existing.st_nlink <= 1) return true;
    // Say /p/a and /d/a are two names of one inode and only /p/a is listed: the target /d/a
    // resolves to another path, so the answer is false. The empty test keeps two failed
    // resolutions from counting as equal.
    const QByteArray resolved = Resolved(target);
    for (auto it = range.first; it != range.second; ++it)
        if (!resolved.isEmpty() && Resolved(it.value()) == resolved) return true;
    return false;
}

bool TLocalFolderSink::StatusOf(const TPlace& place, const QByteArray& relative, struct stat* status)
{
    // The flags 0 make fstatat follow links as stat does. status is filled only when the result is
    // true.
    return place.Folder.Status == TDestinationTree::Open
               ? ::fstatat(place.Folder.Handle, place.Name.constData(), status, 0) == 0
               : ::stat((m_destination + relative).constData(), status) == 0;
}

TPublishSink::TTarget TLocalFolderSink::Locate(const QByteArray& relative, bool createFolders)
{
    const TPlace place = PlaceOf(relative, createFolders);
    TTarget t;
    t.Status = place.Folder.Status == TDestinationTree::Open      ? TTarget::Ready
               : place.Folder.Status == TDestinationTree::Outside ? TTarget::Outside
                                                                  : TTarget::Failed;
    t.Error = place.Folder.Error;
    struct stat current;
    // Asked even when the folder is not open, since StatusOf then goes by the path. A link that
    // leads nowhere counts as not present, and Stamp and Mode then keep their defaults.
    t.Present = StatusOf(place, relative, &current);
    if (!t.Present) return t;
    t.Regular = S_ISREG(current.st_mode);
    t.Stamp = StampOf(current);
    t.Mode = current.st_mode;
    return t;
}

bool TLocalFolderSink::IsProjectFile(const QByteArray& relative)
{
    const TPlace place = PlaceOf(relative, false);
    struct stat current;
    return StatusOf(place, relative, &current) && IsProjectFile(current, m_destination + relative);
}

bool TLocalFolderSink::IsReadOnly(const QByteArray& relative)
{
    // Replacing goes through a new file, which a read-only target would not stop; the user made it
    // read-only to keep it, so it is kept.
    const TPlace place = PlaceOf(relative, false);
    struct stat current;
    // The mode bits are tested apart from the access check because the superuser passes the latter
    // even on a file of mode 0444. AT_EACCESS asks for the effective user, the one the run writes
    // as. A missing target is not read-only.
    return place.Folder.Status == TDestinationTree::Open && StatusOf(place, relative, &current) &&
           S_ISREG(current.st_mode) &&
           ((current.st_mode & 0222) == 0 ||
            ::faccessat(place.Folder.Handle, place.Name.constData(), W_OK, AT_EACCESS) != 0);
}

bool TLocalFolderSink::Hash(const QByteArray& relative, QByteArray* hash, QString* error)
{
    const TPlace place = PlaceOf(relative, false);
    if (place.Folder.Status != TDestinationTree::Open) {
        // A folder that is Outside carries no error number, so ENOENT stands in to give a usable
        // message.
        if (error) *error = SystemErrorText(place.Folder.Error ? place.Folder.Error : ENOENT);
        return false;
    }
    TCloser file;
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO.
    file.fd = ::openat(place.Folder.Handle, place.Name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        if (error) *error = SystemErrorText(errno);
        return false;
    }
    return FileContentHash(file.fd, hash, error);
}

bool TLocalFolderSink::StampAt(const TPlace& place, TFileStamp* stamp, QString* error)
{
    struct stat status;
    // Links are not followed, so the stamp is that of the name itself, the same view Remove takes
    // when it compares stamps. The folder must be open.
    if (::fstatat(place.Folder.Handle, place.Name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (error) *error = SystemErrorText(errno);
        return false;
    }
    *stamp = StampOf(status);
    return true;
}

bool TLocalFolderSink::Write(const QByteArray& relative, const QByteArray& data, mode_t replacedMode,
                             TFileStamp* written, QString* error)
{
    const TPlace place = PlaceOf(relative, false);
    if (m_dryRun || place.Folder.Status != TDestinationTree::Open) {
        if (error) *error = SystemErrorText(m_dryRun ? EROFS : place.Folder.Error);
        return false;
    }
    // The stamp is read only after the write has succeeded, so it describes the new file and not
    // the replaced one.
    return WriteFileAt(place.Folder.Handle, place.Name, data, replacedMode, error) && StampAt(place, written, error);
}

bool TLocalFolderSink::Copy(const QByteArray& relative, int source, const struct stat& status, TFileStamp* written,
                            QString* error)
{
    const TPlace place = PlaceOf(relative, false);
    if (m_dryRun || place.Folder.Status != TDestinationTree::Open) {
        if (error) *error = SystemErrorText(m_dryRun ? EROFS : place.Folder.Error);
        return false;
    }
    return CopyFileAt(source, status, place.Folder.Handle, place.Name, error) && StampAt(place, written, error);
}

bool TLocalFolderSink::Remove(const QByteArray& relative, const TFileStamp& expected, QString* error)
{
    const TPlace place = PlaceOf(relative, false);
    if (m_dryRun || place.Folder.Status != TDestinationTree::Open) {
        if (error) *error = SystemErrorText(m_dryRun ? EROFS : place.Folder.Error);
        return false;
    }
    // Only the regular file that was checked: not a link put in its place, not a file of the project.
    struct stat status;
    if (::fstatat(place.Folder.Handle, place.Name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (error) *error = SystemErrorText(errno);
        return false;
    }
    // expected is the stamp the caller saw earlier. A different one means the file has been
    // changed or replaced since, and it is then kept.
    if (!S_ISREG(status.st_mode) || StampOf(status) != expected || IsProjectFile(status, m_destination + relative)) {
        if (error) *error = QStringLiteral("The file changed while it was checked");
        return false;
    }
    if (::unlinkat(place.Folder.Handle, place.Name.constData(), 0) != 0) {
        if (error) *error = SystemErrorText(errno);
        return false;
    }
    return true;
}

QString TLocalFolderSink::FallbackPath() const
{
    return m_fallbackFolder.isEmpty() ? QString() : FallbackRecordPath(m_fallbackFolder, m_destination);
}

std::optional<TPublishRecord> TLocalFolderSink::LoadRecord()
{
    if (m_recordInDestination) {
        const TDestinationTree::TFolder root = m_tree.Folder(QByteArray(), false);
        if (root.Status == TDestinationTree::Open) {
            TCloser file;
            file.fd = ::openat(root.Handle, PublishRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            // The destination's own record, whole or damaged, is the one that counts.
            if (file.fd >= 0) {
                struct stat status;
                QByteArray data;
                if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || !ReadWholeFile(file.fd, data))
                    return std::nullopt;
                return ParseRecord(data, status);
            }
            // Only a missing record leads on to the fallback. Any other error, such as a refused
            // permission or a link under that name, means something is there that cannot be read,
            // and an older fallback record must not take its place.
            if (errno != ENOENT) return std::nullopt;
        }
    }
    const QString fallback = FallbackPath();
    if (fallback.isEmpty()) return std::nullopt;
    const QByteArray path = QFile::encodeName(fallback);
    TCloser file;
    file.fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    QByteArray data;
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || !ReadWholeFile(file.fd, data))
        return std::nullopt;
    return ParseRecord(data, status);
}

bool TLocalFolderSink::SaveRecord(const TPublishRecord& record, QString* error)
{
    if (m_dryRun) return false;
    const QByteArray data = record.Serialize();
    // This text reaches the caller only when the destination's record is switched off and there is
    // no fallback; otherwise a later failure replaces it.
    QString destinationError = QStringLiteral("A listed file has the name of the record, %1").arg(PublishRecordName);
    if (m_recordInDestination) {
        const TDestinationTree::TFolder root = m_tree.Folder(QByteArray(), false);
        if (root.Status == TDestinationTree::Open) {
            struct stat status;
            // status is valid only when present is true, so present is tested first below. Mode 0
            // tells WriteFileAt that no regular file is replaced.
            const bool present = ::fstatat(root.Handle, PublishRecordName, &status, AT_SYMLINK_NOFOLLOW) == 0;
            if (WriteFileAt(root.Handle, PublishRecordName, data,
                            present && S_ISREG(status.st_mode) ? status.st_mode : 0, &destinationError)) {
                // An older record kept elsewhere would only be stale now.
                if (const QString fallback = FallbackPath(); !fallback.isEmpty()) QFile::remove(fallback);
                return true;
            }
        } else {
            destinationError = SystemErrorText(root.Error);
        }
    }
    const QString fallback = FallbackPath();
    if (fallback.isEmpty()) {
        if (error) *error = destinationError;
        return false;
    }
    QDir().mkpath(QFileInfo(fallback).path());
    QSaveFile file(fallback);
    // QSaveFile puts the new content in place only on commit, so a failed or short write leaves an
    // earlier fallback record intact. A folder that could not be made shows up here as a failed
    // open.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
