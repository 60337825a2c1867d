#include "TagFileCache.h"

#include "core/FileIO.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace {

// Times within this span of the moment of parsing are not trusted to show a later change: file
// systems stamp files from a coarse clock (a few milliseconds on Linux), and some keep whole or
// even two seconds only, which shows as a time without a fraction.
constexpr qint64 FineTimestampSlackNs = 50'000'000;
constexpr qint64 CoarseTimestampSlackNs = 2'000'000'000;

qint64 TimestampSlack(qint64 timeNs)
{
    return timeNs % 1'000'000'000 == 0 ? CoarseTimestampSlackNs : FineTimestampSlackNs;
}

qint64 NowNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

}  // namespace

bool TTagFileCache::StampOf(const QString& file, TStamp& stamp)
{
#ifdef Q_OS_LINUX
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.Size = st.st_size;
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.ChangedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    stamp.Device = quint64(st.st_dev);
    stamp.Inode = quint64(st.st_ino);
#else
    const QFileInfo info(file);
    if (!info.isFile()) return false;
    stamp.Size = info.size();
    stamp.ModifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    stamp.ChangedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000;
#endif
    return true;
}

std::shared_ptr<const TZorvoReplacements> TTagFileCache::Get(const QString& file, TParser parser)
{
    TStamp stamp;
    if (!StampOf(file, stamp)) {
        // No regular file: the plain INI store decides, so a missing file (or a folder) reads as
        // an empty store and any other kind of file (a FIFO, a device) throws.
        const TBigIniFile store(file);
        return std::make_shared<const TZorvoReplacements>(parser(store));
    }
    const QString key = QString::number(reinterpret_cast<quintptr>(parser)) + QLatin1Char('|') + file;

    std::lock_guard<std::mutex> guard(m_lock);
    const qint64 readAt = NowNs();
    QByteArray raw;
    bool haveRaw = false;
    if (const auto found = m_entries.find(key); found != m_entries.end() && found->Stamp == stamp) {
        const qint64 changed = qMax(stamp.ModifiedNs, stamp.ChangedNs);
        if (changed + TimestampSlack(changed) < found->ParsedAtNs) return found->Parsed;
        raw = ReadRegularFile(file);
        haveRaw = true;
        if (raw == found->Raw) {
            found->ParsedAtNs = readAt;  // the content was seen again at this moment
            return found->Parsed;
        }
    }
    const qint64 parsedAt = readAt;
    if (!haveRaw) raw = ReadRegularFile(file);
    TBigIniFile store{QString()};
    store.LoadFromBytes(raw);
    auto parsed = std::make_shared<const TZorvoReplacements>(parser(store));
    if (m_entries.size() >= MaxEntries && !m_entries.contains(key)) m_entries.clear();
    // The stamp taken before reading: if the file changed while it was read, the next call sees
    // a different stamp and parses again.
    m_entries.insert(key, TEntry{stamp, parsedAt, raw, parsed});
    return parsed;
}

void TTagFileCache::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}

TTagFileCache& TagFileCache()
{
    static TTagFileCache cache;
    return cache;
}
