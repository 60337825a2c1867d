#pragma once
// The sink of a publish run into a folder on the site's server. What the server holds is taken
// from the folders' listings (each folder listed once per run, when first needed): a file's size
// is its stamp, since listings give times only to the minute. What the server last received is
// recorded on this machine, per server and folder, in the user's data (PublishRecords/), so a
// republish sends only what changed, or what the server no longer holds at its size.
//
// Each file goes to a hidden temporary name in its folder, named by the hash of its content, and
// is renamed over the target once complete: visitors never see half a page. An upload cut short
// (the connection lost, the run cancelled) leaves the temporary file, and the next upload of the
// same content resumes it. A file the server refuses (its disk full, no permission) leaves
// nothing behind. After the connection is lost the sink connects again once; when that fails too,
// every further file fails at once with the same reason.

#include "publish/PublishSink.h"
#include "publish/RemoteSession.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class TRemoteSink : public TPublishSink {
public:
    // session: connected. recordFile: where the record of uploads to this server and folder is
    // kept. A sink that only looks (dryRun) sends, renames and removes nothing.
    TRemoteSink(TRemoteSession& session, QString recordFile, bool dryRun);

    // The target's path as the log shows it, for the transfer progress.
    void SetProgress(std::function<void(const QByteArray& relative, qint64 done, qint64 total)> progress)
    {
        m_progress = std::move(progress);
    }

    TTarget Locate(const QByteArray& relative, bool createFolders) override;
    bool IsProjectFile(const QByteArray&) override { return false; }
    bool IsReadOnly(const QByteArray&) override { return false; }
    // The server's bytes are not read back: a file is compared by its size only.
    bool Hash(const QByteArray&, QByteArray*, QString*) override { return false; }
    bool Write(const QByteArray& relative, const QByteArray& data, mode_t replacedMode, TFileStamp* written,
               QString* error) override;
    bool Copy(const QByteArray& relative, int source, const struct stat& status, TFileStamp* written,
              QString* error) override;
    bool Remove(const QByteArray& relative, const TFileStamp& expected, QString* error) override;
    // Removes the parts of cut-short uploads, in the folders this run listed, that no file of it
    // left to be resumed: every file was tried, so what they held is no longer wanted.
    void RunCompleted() override;
    std::optional<TPublishRecord> LoadRecord() override;
    bool SaveRecord(const TPublishRecord& record, QString* error) override;

    // The name a file's content waits under in its folder while it is sent.
    static QByteArray TemporaryName(const QByteArray& contentHash);
    static bool IsTemporaryName(const QByteArray& name);

private:
    struct TFolder {
        bool Missing = false;
        QHash<QByteArray, TRemoteEntry> Entries;
    };
    // The listing of folder ("" or ending with "/"), from the server the first time; none on failure.
    const TFolder* FolderOf(const QByteArray& folder, QString* error);
    bool Send(const QByteArray& relative, const TUploadSource& source, const QByteArray& contentHash,
              TFileStamp* written, QString* error);
    // Whether a request may go to the server; after a lost connection, one new connection is tried.
    bool Reachable(QString* error);
    void Failed(const TRemoteFailure& failure);

    TRemoteSession& m_session;
    QString m_recordFile;
    bool m_dryRun;
    QHash<QByteArray, TFolder> m_folders;
    std::function<void(const QByteArray&, qint64, qint64)> m_progress;
    QSet<QByteArray> m_waitingParts;  // parts this run left to be resumed
    bool m_lost = false;              // the connection was lost and not made again yet
    bool m_down = false;              // connecting again failed: nothing more is tried
    QString m_downReason;
};
