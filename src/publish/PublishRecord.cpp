/*
 * Writes the record of a destination's published files as lines of text and reads it back. Values
 * that many entries share (tags, digests of tag names, project keys) are written once, ahead of
 * the entries, which refer to them by index; Parse goes through the lines once and relies on that
 * order. The last line holds a hash of all before it, and Parse gives no record at all when
 * anything does not fit. Serialize and Parse must change together, since Parse takes the fields by
 * fixed position.
 */
#include "PublishRecord.h"

#include "core/ContentHash.h"

#include <QDir>

#include <functional>

namespace {

// Parse wants this line to match exactly, so a new number makes it refuse records written under
// the old one, as a change of layout needs.
constexpr char Header[] = "Vellumo publish record 3";
constexpr char Footer[] = "end ";

// Writes five fields in the order ParseStamp reads them.
QByteArray StampText(const TFileStamp& s)
{
    return QByteArray::number(s.Device) + ' ' + QByteArray::number(s.Inode) + ' ' + QByteArray::number(s.Size) + ' ' +
           QByteArray::number(s.ModifiedNs) + ' ' + QByteArray::number(s.ChangedNs);
}

// A field that may be empty: "-" stands for none.
QByteArray Hex(const QByteArray& bytes)
{
    // An empty field would not do in place of "-", because FromHex refuses one.
    return bytes.isEmpty() ? QByteArray("-") : bytes.toHex();
}

bool FromHex(const QByteArray& field, QByteArray* out)
{
    if (field == "-") {
        out->clear();
        return true;
    }
    // Checked by hand because QByteArray::fromHex skips characters that are not hex digits instead
    // of failing. Capitals are refused too, as toHex writes small letters.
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
    // An unsigned value above the signed 64-bit maximum would fail in toLongLong, so quint64 has
    // its own call.
    if constexpr (std::is_same_v<T, quint64>) *out = field.toULongLong(&ok);
    else *out = field.toLongLong(&ok);
    return ok;
}

// Reads five fields from at onwards, so 4 covers f[4] to f[8]. The caller must have checked the
// field count.
bool ParseStamp(const QList<QByteArray>& fields, int at, TFileStamp* s)
{
    return Number(fields[at], &s->Device) && Number(fields[at + 1], &s->Inode) && Number(fields[at + 2], &s->Size) &&
           Number(fields[at + 3], &s->ModifiedNs) && Number(fields[at + 4], &s->ChangedNs);
}

// "f" relative kind output-hash target-stamp(5) source-hash source-stamp(5) expanded names-index
// tag-indices project-index; "t" key hash, "n" digest and "j" project lines hold the shared values,
// each kind indexed from 0 in order.
constexpr int EntryFields = 19;

// A path below the destination root as a run writes it: names apart from ".", ".." and empty ones,
// "/" between them. Anything else in a record is never used, whoever wrote it.
bool RelativePath(const QByteArray& path)
{
    // "css/a.css" passes; "/a", "a//b", "a/" and "../a" do not, since splitting them leaves an
    // empty name or "..".
    if (path.isEmpty() || path.contains('\0')) return false;
    for (const QByteArray& name : path.split('/'))
        if (name.isEmpty() || name == "." || name == "..") return false;
    return true;
}

// Numbers values in the order first met, each once, and writes the line of each new one.
template <typename TValue>
class TSharedValues {
public:
    explicit TSharedValues(std::function<QByteArray(const TValue&)> line) : m_line(std::move(line)) {}

    int Index(const TValue& value)
    {
        const auto found = m_index.constFind(value);
        if (found != m_index.constEnd()) return *found;
        m_lines += m_line(value) + '\n';
        // The size before the insertion is the new index: the first value gets 0, the second 1.
        // One line is added along with each, so the index is also the line's place in Lines().
        return *m_index.insert(value, int(m_index.size()));
    }
    const QByteArray& Lines() const { return m_lines; }

private:
    std::function<QByteArray(const TValue&)> m_line;
    QHash<TValue, int> m_index;
    QByteArray m_lines;
};

}  // namespace

TFileStamp StampOf(const struct stat& status)
{
    TFileStamp s;
    s.Device = quint64(status.st_dev);
    s.Inode = quint64(status.st_ino);
    s.Size = qint64(status.st_size);
    // Widened to 64 bits before multiplying, as the product would overflow 32. 5 seconds and 20
    // nanoseconds give 5000000020.
    s.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    s.ChangedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return s;
}

QByteArray TPublishRecord::Serialize() const
{
    // In path order, so the same record is always the same file.
    QList<QByteArray> paths = Entries.keys();
    std::sort(paths.begin(), paths.end());
    // The key and the value hash are shared as a pair, so a tag that had different values for two
    // pages gets two lines.
    TSharedValues<QPair<QByteArray, QByteArray>> tags(
        [](const QPair<QByteArray, QByteArray>& tag) { return "t " + tag.first.toHex() + ' ' + Hex(tag.second); });
    TSharedValues<QByteArray> names([](const QByteArray& digest) { return "n " + digest.toHex(); });
    TSharedValues<QByteArray> projects([](const QByteArray& key) { return "j " + Hex(key); });
    QByteArray lines;
    for (const QByteArray& path : std::as_const(paths)) {
        const TRecordEntry& e = Entries[path];
        QList<QByteArray> tagIndices;
        // Index also writes the line of a new value, so the tables grow while the entries are
        // written.
        for (const auto& tag : e.Tags) tagIndices.append(QByteArray::number(tags.Index(tag)));
        const QByteArray namesIndex =
            e.TagNames.isEmpty() ? QByteArray("-") : QByteArray::number(names.Index(e.TagNames));
        lines += "f " + path.toHex() + ' ' + (e.Page ? "p" : "c") + ' ' + Hex(e.OutputHash) + ' ' +
                 StampText(e.Target) + ' ' + Hex(e.SourceHash) + ' ' + StampText(e.Source) + ' ' +
                 (e.Expanded ? "e" : "-") + ' ' + namesIndex + ' ' +
                 (tagIndices.isEmpty() ? QByteArray("-") : tagIndices.join(',')) + ' ' +
                 QByteArray::number(projects.Index(e.Project)) + '\n';
    }
    // Put together only now, when the tables are complete. They go before the entries so that
    // Parse has read every value an index points to.
    const QByteArray out = QByteArray(Header) + '\n' + tags.Lines() + names.Lines() + projects.Lines() + lines;
    return out + Footer + ContentHash(out).toHex() + '\n';
}

std::optional<TPublishRecord> TPublishRecord::Parse(const QByteArray& data)
{
    const qsizetype footer = data.lastIndexOf(QByteArray("\n") + Footer);
    if (footer < 0 || !data.startsWith(QByteArray(Header) + '\n')) return std::nullopt;
    // Keeps the line break in front of the footer, because the hash in Serialize was taken with
    // it.
    const QByteArray body = data.left(footer + 1);
    // Compares everything from the footer to the end, so a file that was cut short, changed or
    // added to is refused.
    if (data.mid(footer + 1) != Footer + ContentHash(body).toHex() + '\n') return std::nullopt;
    TPublishRecord record;
    QList<QPair<QByteArray, QByteArray>> tags;
    QList<QByteArray> names, projects;
    const QList<QByteArray> lines = body.split('\n');
    // Starts after the header, which has been checked above.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        const QList<QByteArray> f = line.split(' ');
        if (f[0] == "t") {
            QByteArray key, value;
            if (f.size() != 3 || !FromHex(f[1], &key) || !FromHex(f[2], &value)) return std::nullopt;
            tags.append({key, value});
            continue;
        }
        if (f[0] == "j") {
            QByteArray key;
            if (f.size() != 2 || !FromHex(f[1], &key)) return std::nullopt;
            projects.append(key);
            continue;
        }
        if (f[0] == "n") {
            QByteArray digest;
            if (f.size() != 2 || !FromHex(f[1], &digest)) return std::nullopt;
            names.append(digest);
            continue;
        }
        // A line that is no table line must be an entry of exactly 19 fields; that makes the
        // positions f[1] to f[18] below valid.
        if (f.size() != EntryFields || f[0] != "f" || (f[2] != "p" && f[2] != "c") || (f[15] != "e" && f[15] != "-"))
            return std::nullopt;
        QByteArray path;
        TRecordEntry e;
        e.Page = f[2] == "p";
        e.Expanded = f[15] == "e";
        if (!FromHex(f[1], &path) || !RelativePath(path) || !FromHex(f[3], &e.OutputHash) ||
            !ParseStamp(f, 4, &e.Target) || !FromHex(f[9], &e.SourceHash) || !ParseStamp(f, 10, &e.Source))
            return std::nullopt;
        if (f[16] != "-") {
            bool ok = false;
            const int index = f[16].toInt(&ok);
            // Only names already read count, so an index to a line further down is refused like
            // one out of range.
            if (!ok || index < 0 || index >= names.size()) return std::nullopt;
            e.TagNames = names[index];
        }
        if (f[17] != "-") {
            // "0,2" takes the first and the third tag line, in that order.
            for (const QByteArray& number : f[17].split(',')) {
                bool ok = false;
                const int index = number.toInt(&ok);
                if (!ok || index < 0 || index >= tags.size()) return std::nullopt;
                e.Tags.append(tags[index]);
            }
        }
        bool ok = false;
        const int project = f[18].toInt(&ok);
        if (!ok || project < 0 || project >= projects.size()) return std::nullopt;
        e.Project = projects[project];
        // If a path comes twice, the later entry replaces the earlier one.
        record.Entries.insert(path, e);
    }
    return record;
}

QByteArray ProjectRecordKey(const QByteArray& projectFile)
{
    // Raw bytes, not hex: at most 16 of them, which Serialize writes as up to 32 digits.
    return ContentHash(projectFile).left(16);
}

QString FallbackRecordPath(const QString& folder, const QByteArray& destination)
{
    // The hash gives a plain file name where the destination itself contains "/". It depends on
    // the exact bytes, so "/out" and "/out/" lead to different files, and a caller must always
    // spell a destination the same way.
    return QDir(folder).filePath(QString::fromLatin1(ContentHash(destination).toHex().left(32)) +
                                 QStringLiteral(".publish-record"));
}
