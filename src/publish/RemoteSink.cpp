/*
 * Publishes files to a server through one TRemoteSession and keeps the run's picture of what the
 * server holds. Folder listings are fetched on first use and cached in m_folders; Locate, Send and
 * Remove decide from that cache, and successful changes are written back to it. Write and Copy
 * both end in Send, which uploads under a name made from the content hash and has the session
 * rename it. Lost connections are noted by Failed and repaired by Reachable, which empties the
 * cache. RunCompleted belongs after the last upload, since it deletes leftover parts that no
 * upload of this run is waiting to resume.
 */
#include "RemoteSink.h"

#include "core/ContentHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Keeps the trailing slash, so the result is a key of m_folders: "a/b/c.html" gives "a/b/".
// Without a slash lastIndexOf returns -1 and the result is "", the remote folder itself.
QByteArray FolderPart(const QByteArray& relative)
{
    return relative.left(relative.lastIndexOf('/') + 1);
}

QByteArray NamePart(const QByteArray& relative)
{
    return relative.mid(relative.lastIndexOf('/') + 1);
}

}  // namespace

TRemoteSink::TRemoteSink(TRemoteSession& session, QString recordFile, bool dryRun)
    : m_session(session), m_recordFile(std::move(recordFile)), m_dryRun(dryRun)
{}

// The first 16 hex digits stand for 8 bytes of the hash. Equal content gets an equal name, which
// is how a later upload finds its own part; IsTemporaryName must accept whatever is built here.
QByteArray TRemoteSink::TemporaryName(const QByteArray& contentHash)
{
    return ".vellumo-" + contentHash.toHex().left(16) + ".part";
}

void TRemoteSink::Failed(const TRemoteFailure& failure)
{
    if (failure.ConnectionLost) m_lost = true;
}

// Tries to connect only after a loss, and once per loss. If that fails, m_down stays set and later
// calls return the stored reason at once instead of waiting for the server again. A success may
// have emptied m_folders, so pointers and iterators into it must not be used after this call.
bool TRemoteSink::Reachable(QString* error)
{
    if (!m_down && m_lost) {
        TRemoteFailure failure;
        if (m_session.Connect(&failure)) {
            m_lost = false;
            // What the server holds may have changed while the connection was away.
            m_folders.clear();
        } else {
            m_down = true;
            m_downReason =
                QStringLiteral("The connection to the server was lost and could not be made again: ") + failure.Text;
        }
    }
    if (m_down && error) *error = m_downReason;
    return !m_down;
}

// Returns a pointer into m_folders, valid only until the cache is changed or cleared. A cached
// folder is answered without touching the connection, even when it is lost. A missing folder is
// cached too, with no entries; null means that the listing failed.
const TRemoteSink::TFolder* TRemoteSink::FolderOf(const QByteArray& folder, QString* error)
{
    const auto known = m_folders.constFind(folder);
    if (known != m_folders.constEnd()) return &*known;
    if (!Reachable(error)) return nullptr;
    QList<TRemoteEntry> entries;
    bool missing = false;
    TRemoteFailure failure;
    if (!m_session.List(folder, &entries, &missing, &failure)) {
        Failed(failure);
        if (error) *error = failure.Text;
        return nullptr;
    }
    TFolder listed;
    listed.Missing = missing;
    for (const TRemoteEntry& entry : std::as_const(entries)) listed.Entries.insert(entry.Name, entry);
    return &*m_folders.insert(folder, listed);
}

TPublishSink::TTarget TRemoteSink::Locate(const QByteArray& relative, bool createFolders)
{
    // Stamp gets its size only, which is also all that Send records and Remove compares.
    TTarget target;
    QString error;
    const TFolder* folder = FolderOf(FolderPart(relative), &error);
    // A folder that cannot be listed now is taken as empty: the upload itself tells why it fails.
    target.Status = TTarget::Ready;
    if (!folder) return target;
    if (folder->Missing && !createFolders) {
        target.Status = TTarget::Failed;
        target.Error = ENOENT;
        return target;
    }
    const auto entry = folder->Entries.constFind(NamePart(relative));
    if (entry == folder->Entries.constEnd()) return target;
    target.Present = true;
    // A link's size is that of its text, not of what it leads to: never taken for the file sent.
    target.Regular = !entry->Folder && !entry->Link;
    target.Stamp.Size = entry->Size;
    return target;
}

bool TRemoteSink::Send(const QByteArray& relative, const TUploadSource& source, const QByteArray& contentHash,
                       TFileStamp* written, QString* error)
{
    if (m_dryRun) return false;
    // A line break would end an FTP command and begin another one.
    if (relative.contains('\r') || relative.contains('\n')) {
        if (error) *error = QStringLiteral("The name holds a line break, which no command to the server can carry");
        return false;
    }
    if (!Reachable(error)) return false;
    const QByteArray folderPath = FolderPart(relative), name = NamePart(relative);
    const TFolder* folder = FolderOf(folderPath, error);
    if (!folder) return false;
    const auto existing = folder->Entries.constFind(name);
    if (existing != folder->Entries.constEnd() && existing->Folder) {
        if (error) *error = QStringLiteral("A folder of that name is on the server; it is left as it is");
        return false;
    }
    const QByteArray temporary = TemporaryName(contentHash);
    // A part of this very content left by an upload cut short is sent on from where it ends.
    const auto partSize = [&](const TFolder* listed) -> qint64 {
        const auto part = listed->Entries.constFind(temporary);
        // With 1000 bytes to send, a part of 600 resumes at byte 600, while one of 1000 or more
        // starts again at 0.
        if (part == listed->Entries.constEnd() || part->Folder || part->Link || part->Size <= 0 ||
            part->Size >= source.Size)
            return 0;
        return part->Size;
    };

    m_session.SetProgress([&](qint64 done, qint64 total) {
        if (m_progress) m_progress(relative, done, total);
    });
    TRemoteFailure failure;
    bool sent = m_session.Upload(folderPath + temporary, source, partSize(folder), name, &failure);
    if (!sent && failure.ConnectionLost && !failure.Cancelled) {
        // A connection dropped while the file went: connect again and send the rest. An SFTP server
        // whose disk is full drops the connection too, without a word (and vsftpd may close the
        // data connection before its answer): when the second try is dropped as well and the server
        // still answers afterwards, it refused the file.
        Failed(failure);
        // Reconnecting cleared the cache, so folder and existing point to nothing now. Listing
        // again also tells how much of the part arrived before the drop; if that fails, the file
        // is sent from byte 0.
        if (Reachable(nullptr)) {
            const TFolder* again = FolderOf(folderPath, nullptr);
            sent = m_session.Upload(folderPath + temporary, source, again ? partSize(again) : 0, name, &failure);
            if (!sent && failure.ConnectionLost && !failure.Cancelled) {
                Failed(failure);
                if (Reachable(nullptr)) {
                    // Clearing the flag makes this count as refused below, so the part is deleted
                    // rather than kept for a resume.
                    failure.ConnectionLost = false;
                    failure.Text += QStringLiteral(" (twice: the server may lack the space for the file)");
                }
            }
        }
    }
    const bool refused = !sent && !failure.ConnectionLost && !failure.Cancelled;
    // The callback holds a reference to relative, which may not outlive this call, so it is taken
    // out before any return.
    m_session.SetProgress({});
    // Looked up anew, because a reconnect may have cleared the map that folder pointed into.
    TFolder& cached = m_folders[folderPath];
    if (!sent) {
        if (error) *error = failure.Text;
        // The size listed earlier no longer fits the part. Without the entry, another try starts
        // at byte 0 unless the folder is listed again.
        cached.Entries.remove(temporary);
        // Keeps RunCompleted from deleting the part.
        if (!refused) m_waitingParts.insert(folderPath + temporary);
        // A file the server refused leaves nothing behind; one cut short stays to be resumed.
        if (refused) {
            TRemoteFailure ignored;
            m_session.Remove(folderPath + temporary, &ignored);
        }
        return false;
    }
    cached.Missing = false;
    cached.Entries.remove(temporary);
    TRemoteEntry entry;
    entry.Name = name;
    entry.Size = source.Size;
    cached.Entries.insert(name, entry);
    // The folders on the way exist now: "a/b/" made "a/" and "".
    for (qsizetype slash = folderPath.size() - 1; slash > 0;) {
        // For "a/b/" slash goes 3, 1, -1, giving "a/" and then "". The loop stops at 0 or below
        // because lastIndexOf would take a start of -1 as the last character.
        slash = folderPath.lastIndexOf('/', slash - 1);
        const auto above = m_folders.find(folderPath.left(slash + 1));
        if (above != m_folders.end()) above->Missing = false;
    }
    *written = TFileStamp();
    written->Size = source.Size;
    return true;
}

bool TRemoteSink::Write(const QByteArray& relative, const QByteArray& data, mode_t, TFileStamp* written, QString* error)
{
    TUploadSource source;
    source.Data = &data;
    source.Size = data.size();
    return Send(relative, source, ContentHash(data), written, error);
}

// The hash only names the part. ChangedNs joins seconds and nanoseconds, so 5 s and 7 ns become
// 5000000007, and lets the session notice a file that changed after status was taken.
bool TRemoteSink::Copy(const QByteArray& relative, int file, const struct stat& status, TFileStamp* written,
                       QString* error)
{
    QByteArray hash;
    if (!FileContentHash(file, &hash, error)) return false;
    TUploadSource source;
    source.File = file;
    source.Size = qint64(status.st_size);
    source.ChangedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return Send(relative, source, hash, written, error);
}

// Deletes only a plain file whose listed size equals the recorded one; an entry that is gone, a
// folder or a link is reported as changed.
bool TRemoteSink::Remove(const QByteArray& relative, const TFileStamp& expected, QString* error)
{
    if (m_dryRun) return false;
    if (relative.contains('\r') || relative.contains('\n')) {
        if (error) *error = QStringLiteral("The name holds a line break, which no command to the server can carry");
        return false;
    }
    const QByteArray folderPath = FolderPart(relative);
    const TFolder* folder = FolderOf(folderPath, error);
    if (!folder) return false;
    const auto entry = folder->Entries.constFind(NamePart(relative));
    if (entry == folder->Entries.constEnd() || entry->Folder || entry->Link || entry->Size != expected.Size) {
        if (error) *error = QStringLiteral("It changed on the server since it was uploaded; it is kept");
        return false;
    }
    // The listing may have come from the cache while the connection was lost. A reconnect here
    // invalidates folder and entry, hence the fresh lookup after the removal.
    if (!Reachable(error)) return false;
    TRemoteFailure failure;
    if (!m_session.Remove(relative, &failure)) {
        Failed(failure);
        if (error) *error = failure.Text;
        return false;
    }
    m_folders[folderPath].Entries.remove(NamePart(relative));
    return true;
}

std::optional<TPublishRecord> TRemoteSink::LoadRecord()
{
    if (m_recordFile.isEmpty()) return std::nullopt;
    QFile file(m_recordFile);
    const QFileInfo info(m_recordFile);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<TPublishRecord> record = TPublishRecord::Parse(file.readAll());
    // The time comes from the record file itself, milliseconds turned into nanoseconds: 1500
    // becomes 1500000000.
    if (record) record->SavedAtNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return record;
}

// Looks only into folders still in the cache, and does nothing once the connection is lost. A
// failed removal is ignored, as it costs no more than a leftover part.
void TRemoteSink::RunCompleted()
{
    if (m_dryRun || m_lost || m_down) return;
    for (auto folder = m_folders.cbegin(); folder != m_folders.cend(); ++folder) {
        for (const TRemoteEntry& entry : folder->Entries) {
            if (entry.Folder || entry.Link || !IsTemporaryName(entry.Name)) continue;
            if (m_waitingParts.contains(folder.key() + entry.Name)) continue;
            TRemoteFailure ignored;
            m_session.Remove(folder.key() + entry.Name, &ignored);
        }
    }
}

bool TRemoteSink::IsTemporaryName(const QByteArray& name)
{
    // Latin-1 turns each byte into one character, so a name with bytes beyond ASCII cannot match
    // by accident.
    static const QRegularExpression pattern(QStringLiteral("^\\.vellumo-[0-9a-f]{16}\\.part$"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

bool TRemoteSink::SaveRecord(const TPublishRecord& record, QString* error)
{
    if (m_dryRun) return false;
    if (m_recordFile.isEmpty()) {
        if (error) *error = QStringLiteral("No folder is set for the records of uploads");
        return false;
    }
    QDir().mkpath(QFileInfo(m_recordFile).path());
    QSaveFile file(m_recordFile);
    const QByteArray data = record.Serialize();
    // QSaveFile replaces the old record only in commit, so a failed open or a short write leaves
    // the previous one intact. A folder that mkpath could not make shows up here as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
