#include "PublishRecord.h"

#include "core/ContentHash.h"

#include <QDir>

namespace {

constexpr char Header[] = "Vellumo publish record 1";
constexpr char Footer[] = "end ";

QByteArray StampText(const TFileStamp& s)
{
    return QByteArray::number(s.Device) + ' ' + QByteArray::number(s.Inode) + ' ' + QByteArray::number(s.Size) + ' ' +
           QByteArray::number(s.ModifiedNs) + ' ' + QByteArray::number(s.ChangedNs);
}

// A field that may be empty: "-" stands for none.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QByteArray("-") : bytes.toHex();
}

bool FromHex(const QByteArray& field, QByteArray* out)
{
    if (field == "-") {
        out->clear();
        return true;
    }
    if (field.isEmpty() || field.size() % 2 != 0) return false;
    for (char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    *out = QByteArray::fromHex(field);
    return true;
}

template <typename T>
bool Number(const QByteArray& field, T* out)
{
    bool ok = false;
    if constexpr (std::is_same_v<T, quint64>) *out = field.toULongLong(&ok);
    else *out = field.toLongLong(&ok);
    return ok;
}

bool ParseStamp(const QList<QByteArray>& fields, int at, TFileStamp* s)
{
    return Number(fields[at], &s->Device) && Number(fields[at + 1], &s->Inode) && Number(fields[at + 2], &s->Size) &&
           Number(fields[at + 3], &s->ModifiedNs) && Number(fields[at + 4], &s->ChangedNs);
}

// "f" relative kind output-hash target-stamp(5) source-hash source-stamp(5) input-digest tags
constexpr int EntryFields = 17;

}  // namespace

TFileStamp StampOf(const struct stat& status)
{
    TFileStamp s;
    s.Device = quint64(status.st_dev);
    s.Inode = quint64(status.st_ino);
    s.Size = qint64(status.st_size);
    s.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    s.ChangedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return s;
}

QByteArray TPublishRecord::Serialize() const
{
    QByteArray out = QByteArray(Header) + '\n';
    // In path order, so the same record is always the same file.
    QList<QByteArray> paths = Entries.keys();
    std::sort(paths.begin(), paths.end());
    for (const QByteArray& path : std::as_const(paths)) {
        const TRecordEntry& e = Entries[path];
        QList<QByteArray> tags;
        for (const auto& [token, value] : e.Tags) tags.append(token.toHex() + ':' + Hex(value));
        out += "f " + path.toHex() + ' ' + (e.Page ? "p" : "c") + ' ' + Hex(e.OutputHash) + ' ' + StampText(e.Target) +
               ' ' + Hex(e.SourceHash) + ' ' + StampText(e.Source) + ' ' + Hex(e.InputDigest) + ' ' +
               (tags.isEmpty() ? QByteArray("-") : tags.join(',')) + '\n';
    }
    return out + Footer + ContentHash(out).toHex() + '\n';
}

std::optional<TPublishRecord> TPublishRecord::Parse(const QByteArray& data)
{
    const qsizetype footer = data.lastIndexOf(QByteArray("\n") + Footer);
    if (footer < 0 || !data.startsWith(QByteArray(Header) + '\n')) return std::nullopt;
    const QByteArray body = data.left(footer + 1);
    if (data.mid(footer + 1) != Footer + ContentHash(body).toHex() + '\n') return std::nullopt;
    TPublishRecord record;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != EntryFields || f[0] != "f" || (f[2] != "p" && f[2] != "c")) return std::nullopt;
        QByteArray path;
        TRecordEntry e;
        e.Page = f[2] == "p";
        if (!FromHex(f[1], &path) || path.isEmpty() || !FromHex(f[3], &e.OutputHash) || !ParseStamp(f, 4, &e.Target) ||
            !FromHex(f[9], &e.SourceHash) || !ParseStamp(f, 10, &e.Source) || !FromHex(f[15], &e.InputDigest))
            return std::nullopt;
        if (f[16] != "-") {
            for (const QByteArray& tag : f[16].split(',')) {
                const QList<QByteArray> parts = tag.split(':');
                QByteArray token, value;
                if (parts.size() != 2 || !FromHex(parts[0], &token) || !FromHex(parts[1], &value)) return std::nullopt;
                e.Tags.append({token, value});
            }
        }
        record.Entries.insert(path, e);
    }
    return record;
}

QString FallbackRecordPath(const QString& folder, const QByteArray& destination)
{
    return QDir(folder).filePath(QString::fromLatin1(ContentHash(destination).toHex().left(32)) +
                                 QStringLiteral(".publish-record"));
}
