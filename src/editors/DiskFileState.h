#pragma once
// TDiskFileState: what an open document knows of its file on disk, so that a change another
// program made is noticed and never overwritten unasked. It keeps the file's size, times and
// identity (its inode, which a file renamed over it changes) and a hash of the bytes the document
// last read or wrote. A file whose stamp still matches is taken as unchanged without reading it;
// one whose stamp moved but whose bytes are the known ones (touched, or written again with the
// same text) is unchanged too.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

enum class TDiskChange {
    Unchanged,
    Changed,  // another program wrote the file, or made it again after it was deleted
    Deleted   // the file is gone
};

class TDiskFileState {
public:
    // Reads the regular file at path (EInOutError as ReadRegularFile, and nothing changes) and
    // remembers it as the document's file with these bytes.
    QByteArray Read(const QString& path);
    // The document has just written bytes to path.
    void Written(const QString& path, QByteArrayView bytes);
    // Takes path as the document's file as it is on disk now (a missing file as missing), so that
    // only later changes count: the user keeps the text as it is.
    void Accept(const QString& path);
    // No file: an untitled document.
    void Forget();

    QString Path() const { return m_path; }
    // How the file differs from what the document knows. A file that cannot be read any more, or
    // is no longer a regular file, counts as changed.
    TDiskChange Check();

private:
    struct TStamp {
        bool Exists = false;
        qint64 Size = -1;
        qint64 ModifiedNs = 0;
        qint64 ChangedNs = 0;  // the status change time, where the system has one
        quint64 Identity = 0;  // the inode, where the system has one
        bool operator==(const TStamp& other) const
        {
            return Exists == other.Exists && Size == other.Size && ModifiedNs == other.ModifiedNs &&
                   ChangedNs == other.ChangedNs && Identity == other.Identity;
        }
    };
    static TStamp StampOf(const QString& path);
    // A fast hash: it tells apart two versions of one file, it is no defence against an attacker.
    static size_t HashOf(QByteArrayView bytes);

    QString m_path;
    TStamp m_stamp;
    bool m_hashKnown = false;  // false when the file's bytes could not be read
    size_t m_hash = 0;
};
