#pragma once
// Where a publish run puts its files: the run decides what to write, a sink writes it. The local
// folder is one sink; a server reached over the network is another. Every target is named by its
// path below the destination root, "/" between names, as bytes.

#include "publish/PublishRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

class TPublishSink {
public:
    virtual ~TPublishSink() = default;

    // What is at a target now.
    struct TTarget {
        enum TStatus {
            Ready,    // its folder is there (or was made): the target can be written
            Outside,  // a link on its way leads outside the destination
            Failed    // its folder is missing (and was not to be made) or cannot be reached: Error
        };
        TStatus Status = Failed;
        int Error = 0;         // the system's error number when Failed
        bool Present = false;  // something is at the target (links followed)
        bool Regular = false;  // a regular file
        TFileStamp Stamp;      // of what is there, when Present (Device and Inode 0: not known)
        mode_t Mode = 0;       // its permissions, when Present
    };

    // Looks at the target; createFolders makes its missing folders (only a run that writes asks).
    virtual TTarget Locate(const QByteArray& relative, bool createFolders) = 0;
    // Whether what is at the target is a file of the project (a listed file or the project file),
    // which is never replaced or removed.
    virtual bool IsProjectFile(const QByteArray& relative) = 0;
    // Whether the target is a regular file the user made read-only, which is kept.
    virtual bool IsReadOnly(const QByteArray& relative) = 0;
    // The hash of the bytes the target holds.
    virtual bool Hash(const QByteArray& relative, QByteArray* hash, QString* error) = 0;
    // Writes data as the target, replacing what is there; its new stamp goes to written.
    // replacedMode: the mode of the regular file it replaces, 0 when none.
    virtual bool Write(const QByteArray& relative, const QByteArray& data, mode_t replacedMode, TFileStamp* written,
                       QString* error) = 0;
    // Copies the open source file (status: its fstat) as the target, keeping its modification time.
    virtual bool Copy(const QByteArray& relative, int source, const struct stat& status, TFileStamp* written,
                      QString* error) = 0;
    // Removes the target when it is a regular file whose stamp is still expected.
    virtual bool Remove(const QByteArray& relative, const TFileStamp& expected, QString* error) = 0;

    // Every planned file was handled and the files no longer listed too (not in a dry run, not
    // after a cancel or a stop).
    virtual void RunCompleted() {}

    // The record of the last run into this destination, none when there is none or it is damaged.
    virtual std::optional<TPublishRecord> LoadRecord() = 0;
    virtual bool SaveRecord(const TPublishRecord& record, QString* error) = 0;
};
