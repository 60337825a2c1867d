#pragma once
// Reading and writing whole files the way the program's own files (settings, projects, custom
// tags, seed copies) need it: only regular files are read, and a file is replaced atomically with
// every step of the write checked, so a full disk or a failed write never leaves a damaged file.
// Errors carry the system's own message ("No space left on device").

#include <QByteArray>
#include <QString>

// The system's message for an error number.
QString SystemErrorText(int error);

// Reads the open file from its position to its end. False, with the system's message in error,
// on failure.
bool ReadWholeFile(int handle, QByteArray& data, QString* error = nullptr);

// The whole content of the regular file at path. Throws EInOutError naming the path when it cannot
// be read, or when it names something other than a regular file (a FIFO, a device, a socket):
// those are refused without blocking or reading from them. A folder is refused too.
QByteArray ReadRegularFile(const QString& path);

// The same, refusing a file larger than maxSize bytes ("... is too large") without reading it all.
QByteArray ReadRegularFile(const QString& path, qint64 maxSize);

// A file written in place of target: the content goes to a new temporary file in target's folder
// (with a name of bounded length), which Commit() renames over target once every write, the flush
// to disk and the close succeeded. A symbolic link at target is followed (the file it names is
// replaced) unless link says to replace the link itself. Anything that fails removes the temporary
// file and leaves target as it was; the object removes it too when it is released without a
// Commit(). A target the user may not write (a read-only file) is refused as a write in place
// would be, unless readOnly says to replace it.
//
// The first time in a run that a folder is written, the temporary files that writers of ours left
// there when they were killed midway are removed: regular files of this user named like ours whose
// process no longer runs.
enum class TReadOnlyTarget {
    Refuse,
    Replace
};
enum class TLinkAtTarget {
    Follow,
    Replace  // a file of the program's own: a link found at its place is never followed
};
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& target, TReadOnlyTarget readOnly = TReadOnlyTarget::Refuse,
                         TLinkAtTarget link = TLinkAtTarget::Follow);
    ~TAtomicFile();

    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Each returns false with the system's message in ErrorString() when it fails; after a
    // failure the temporary file is gone and the other calls fail too.
    bool Open();
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& data) { return Write(data.constData(), data.size()); }
    // Give the new file this modification time (milliseconds since the epoch; call it after the
    // last Write) and these permission bits; by default it has the permissions of the file it
    // replaces.
    bool SetModificationTime(qint64 msecsSinceEpoch);
    bool SetMode(unsigned mode);
    bool Commit();
    void Cancel();

    const QString& ErrorString() const { return m_error; }

private:
    bool Fail(int error);
    bool NotOpen();  // the call comes before Open() or after a failure

    QString m_target;  // the file replaced: target, or the file its link names
    TReadOnlyTarget m_readOnly;
    TLinkAtTarget m_link;
    QString m_temporary;  // empty while none exists
    int m_handle = -1;
    QString m_error;
};
