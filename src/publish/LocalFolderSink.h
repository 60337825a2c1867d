#pragma once
// The sink of a destination folder on this machine. Nothing is ever written outside the
// destination root (not even through a linked folder in it, nor when a folder is replaced by a
// link while the run goes on: the folders are held open), and no file of the project is ever
// replaced or removed. Every file is written through a temporary file that replaces the target
// only when it is complete. The record of the runs is kept in the root's hidden file, or, when
// that cannot be written, in a fallback folder (the user's data).

#include "publish/DestinationTree.h"
#include "publish/PublishSink.h"

#include <QList>
#include <QMultiHash>
#include <QPair>

#include <memory>

class TLocalFolderSink : public TPublishSink {
public:
    // destination: the root as an absolute path of bytes ending with "/". projectFiles: the paths
    // of the project file and of every listed file (their identities are taken when first needed).
    // A sink that only looks (dryRun) makes no folder and removes no stale temporary file.
    TLocalFolderSink(QByteArray destination, QList<QByteArray> projectFiles, bool dryRun);
    ~TLocalFolderSink() override;

    // Where the record goes when the destination cannot keep it (empty: nowhere).
    void SetFallbackRecordFolder(const QString& folder) { m_fallbackFolder = folder; }
    // The destination's own record file is not used (a listed file has its name).
    void KeepRecordOutsideDestination() { m_recordInDestination = false; }

    TTarget Locate(const QByteArray& relative, bool createFolders) override;
    bool IsProjectFile(const QByteArray& relative) override;
    bool IsReadOnly(const QByteArray& relative) override;
    bool Hash(const QByteArray& relative, QByteArray* hash, QString* error) override;
    bool Write(const QByteArray& relative, const QByteArray& data, mode_t replacedMode, TFileStamp* written,
               QString* error) override;
    bool Copy(const QByteArray& relative, int source, const struct stat& status, TFileStamp* written,
              QString* error) override;
    bool Remove(const QByteArray& relative, const TFileStamp& expected, QString* error) override;
    std::optional<TPublishRecord> LoadRecord() override;
    bool SaveRecord(const TPublishRecord& record, QString* error) override;

private:
    struct TPlace {
        TDestinationTree::TFolder Folder;
        QByteArray Name;
    };
    TPlace PlaceOf(const QByteArray& relative, bool createFolders);
    bool IsProjectFile(const struct stat& existing, const QByteArray& target);
    // The status of the target, links followed: in its held folder, or by its path when the folder
    // is not open (to tell a link into the project from a link elsewhere).
    bool StatusOf(const TPlace& place, const QByteArray& relative, struct stat* status);
    bool StampAt(const TPlace& place, TFileStamp* stamp, QString* error);
    QString FallbackPath() const;

    QByteArray m_destination;
    QList<QByteArray> m_projectFiles;
    bool m_dryRun;
    TDestinationTree m_tree;
    QString m_fallbackFolder;
    bool m_recordInDestination = true;
    bool m_identitiesTaken = false;
    QMultiHash<QPair<quint64, quint64>, QByteArray> m_identities;
};
