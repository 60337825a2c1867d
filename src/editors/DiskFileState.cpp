#include "editors/DiskFileState.h"

#include "core/FileIO.h"
#include "core/InOutError.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

TDiskFileState::TStamp TDiskFileState::StampOf(const QString& path)
{
    TStamp stamp;
#ifdef Q_OS_UNIX
    // In nanoseconds: two writes within one millisecond still differ.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return stamp;
    stamp.Exists = true;
    stamp.Size = status.st_size;
    stamp.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.ChangedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.Identity = status.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists()) return stamp;
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.ModifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

size_t TDiskFileState::HashOf(QByteArrayView bytes)
{
    return qHashBits(bytes.data(), size_t(bytes.size()), 0);
}

QByteArray TDiskFileState::Read(const QString& path)
{
    // The stamp comes first: a write that lands between the two leaves an older stamp, so the
    // next check reads the file and its hash tells whether the bytes read were the new ones.
    const TStamp stamp = StampOf(path);
    QByteArray bytes = ReadRegularFile(path);
    m_path = path;
    m_stamp = stamp;
    m_hash = HashOf(bytes);
    m_hashKnown = true;
    return bytes;
}

void TDiskFileState::Written(const QString& path, QByteArrayView bytes)
{
    m_path = path;
    m_stamp = StampOf(path);
    m_hash = HashOf(bytes);
    m_hashKnown = true;
}

void TDiskFileState::Accept(const QString& path)
{
    m_path = path;
    m_stamp = StampOf(path);
    m_hashKnown = false;
    if (!m_stamp.Exists) return;
    try {
        m_hash = HashOf(ReadRegularFile(path));
        m_hashKnown = true;
    } catch (const EInOutError&) {
        // Not readable now: only the size and time tell a later change.
    }
}

void TDiskFileState::Forget()
{
    *this = TDiskFileState();
}

TDiskChange TDiskFileState::Check()
{
    if (m_path.isEmpty()) return TDiskChange::Unchanged;
    const TStamp now = StampOf(m_path);
    if (now == m_stamp) return TDiskChange::Unchanged;
    if (!now.Exists) return TDiskChange::Deleted;
    if (!m_stamp.Exists || !m_hashKnown) return TDiskChange::Changed;
    // Another size or time: only the bytes can tell.
    QByteArray bytes;
    try {
        bytes = ReadRegularFile(m_path);
    } catch (const EInOutError&) {
        return TDiskChange::Changed;
    }
    if (HashOf(bytes) != m_hash) return TDiskChange::Changed;
    m_stamp = now;
    return TDiskChange::Unchanged;
}
