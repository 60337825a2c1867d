#pragma once
// One publish run's work on its targets, after the engine has checked the roots and logged its
// header: each planned file compared with the record of the last run and written through the sink
// when its output or its destination file differs, then the files no longer listed. Used by the
// publish engine only.

#include "publish/PublishEngine.h"
#include "publish/PublishInputs.h"
#include "publish/PublishPlan.h"
#include "publish/PublishRecord.h"
#include "publish/PublishSink.h"

#include <QSet>

#include <optional>

struct stat;

class TPublishRun {
public:
    TPublishRun(const TPublishPlan& plan, TPublishSink& sink, TPublishTags& tags, const TPublishOptions& options,
                const TPublishCallbacks& callbacks, TPublishOutcome& outcome, QString destRoot, QByteArray destBytes,
                QByteArray projectKey);

    // The item at index of the plan. False when the run must stop (outcome says why).
    bool PublishItem(int index);
    // Reports, and when asked removes, the files an earlier run published that no plan item lists.
    void HandleUnlisted();
    // Saves the record when it changed (not in a dry run); a failure goes to the outcome and the log.
    void SaveRecord();

private:
    struct TSource;
    void Log(const QString& line) const;
    void Decide(const QString& shown, const QByteArray& relative, TTargetAction action, const QString& reason,
                const QString& line) const;
    void Skip(const QString& shown, const QByteArray& relative, const QString& line) const;
    void FileError(const QString& source, const QString& shown, const QByteArray& relative, const QString& line,
                   const QString& message);
    QString Shown(const QByteArray& relative) const;

    const TPublishPlan& m_plan;
    TPublishSink& m_sink;
    TPublishTags& m_tags;
    const TPublishOptions& m_options;
    const TPublishCallbacks& m_callbacks;
    TPublishOutcome& m_outcome;
    QString m_destRoot;      // as the log shows it
    QByteArray m_destBytes;  // absolute, as bytes, ending with "/"
    TPublishRecord m_record;
    bool m_recordChanged = false;
    QSet<QByteArray> m_listed;  // the targets the plan lists
    // The files (device and inode) the listed targets are, so that a file no longer listed that is
    // one of them under another name is never removed.
    QSet<QPair<quint64, quint64>> m_listedFiles;
    QByteArray m_projectKey;  // the project's part of the record (see TRecordEntry::Project)
};
