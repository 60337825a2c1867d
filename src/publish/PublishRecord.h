#pragma once
// The record of what the last publish run left in a destination: for each target, the hash of the
// bytes written, the hashes it was made from (its source and the values of the tags it used), and
// the file's status as the run saw it. A republish writes only what would differ from it.
//
// The record is a text file written whole through a temporary file, ending with a checksum of
// everything before it; a record that is damaged, cut short or of another version reads as no
// record at all, so the run that finds it publishes every file.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include <sys/stat.h>

// The name of the record in the destination's root folder.
inline constexpr char PublishRecordName[] = ".vellumo-publish";
// The folder of the user's data that keeps the records of destinations that cannot keep their own.
inline constexpr char PublishRecordsFolder[] = "PublishRecords/";

// What the system tells of a file that changes whenever its content does: its identity, size and
// the times of its last change. The change time (ctime) is set by the system on every write,
// rename or change of the times, and nothing can set it back.
struct TFileStamp {
    quint64 Device = 0, Inode = 0;
    qint64 Size = -1;
    qint64 ModifiedNs = 0, ChangedNs = 0;

    bool operator==(const TFileStamp& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size && ModifiedNs == other.ModifiedNs &&
               ChangedNs == other.ChangedNs;
    }
    bool operator!=(const TFileStamp& other) const { return !(*this == other); }
};
TFileStamp StampOf(const struct stat& status);

struct TRecordEntry {
    bool Page = false;      // expanded and written as text; else copied
    QByteArray OutputHash;  // of the bytes written
    TFileStamp Target;      // the written file as the run left it
    QByteArray SourceHash;  // of the source's bytes
    TFileStamp Source;      // the source as the run read it
    // What else a page was made from: whether its tags were expanded, a digest of the tag names
    // of that run (see TPublishTags), and the tags its expansion used, each as its key and the
    // hash of the value it had. Pages share most of them, so the record file keeps each once.
    bool Expanded = false;
    QByteArray TagNames;
    QList<QPair<QByteArray, QByteArray>> Tags;
    // The project that published it (ProjectRecordKey): a run removes only its own project's
    // files, and leaves those of other projects publishing into the same destination alone.
    QByteArray Project;

    bool operator==(const TRecordEntry& o) const
    {
        return Page == o.Page && OutputHash == o.OutputHash && Target == o.Target && SourceHash == o.SourceHash &&
               Source == o.Source && Expanded == o.Expanded && TagNames == o.TagNames && Tags == o.Tags &&
               Project == o.Project;
    }
    bool operator!=(const TRecordEntry& o) const { return !(*this == o); }
};

class TPublishRecord {
public:
    // Keyed by the path below the destination root, "/" between names, as bytes.
    QHash<QByteArray, TRecordEntry> Entries;
    // The record file's modification time when it was read (0 for a new record). A stamp taken at
    // or after it may belong to a file changed again within the same tick of the clock, so it is
    // not taken as proof that the file is unchanged.
    qint64 SavedAtNs = 0;

    // Whether a file whose status is now is, without reading it, the one recorded as recorded.
    bool Trusts(const TFileStamp& recorded, const TFileStamp& now) const
    {
        return recorded == now && recorded.Size >= 0 && recorded.ChangedNs < SavedAtNs &&
               recorded.ModifiedNs < SavedAtNs;
    }

    QByteArray Serialize() const;
    // None when data is not a whole record of this version.
    static std::optional<TPublishRecord> Parse(const QByteArray& data);
};

// The key of a project in the records: a hash of its file's absolute path.
QByteArray ProjectRecordKey(const QByteArray& projectFile);

// The file that keeps the record of destination (an absolute path) in folder when the
// destination cannot keep its own: folder + a name made of the path's hash.
QString FallbackRecordPath(const QString& folder, const QByteArray& destination);
