#include "PublishEngine.h"

#include "publish/LocalFolderSink.h"
#include "publish/PublishInputs.h"
#include "publish/PublishPlan.h"
#include "publish/PublishRun.h"

#include "project/FileCategory.h"
#include "project/ProjectFile.h"

#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/Platform.h"
#include "core/SysHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProjectFile;
namespace T = PublishTexts;

namespace {

// A root as typed, made absolute against the project's folder and cleaned, with a trailing
// separator; empty stays empty.
QString AbsoluteRoot(const QString& root, const QString& projectFolder)
{
    if (root.isEmpty()) return QString();
    const QString path = QDir::isRelativePath(root) ? projectFolder + root : root;
    return AddBackslash(QDir::toNativeSeparators(QDir::cleanPath(path)));
}

// path with the links of its existing part resolved: the nearest existing folder made canonical,
// followed by the parts that do not exist yet. Ends with a separator.
QString ResolvedFolder(const QString& path)
{
    QString existing = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QStringList missing;
    for (;;) {
        const QString resolved = QFileInfo(existing).canonicalFilePath();
        if (!resolved.isEmpty()) {
            missing.prepend(resolved);
            return AddBackslash(QDir::toNativeSeparators(QDir::cleanPath(missing.join(QLatin1Char('/')))));
        }
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return AddBackslash(path);
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
}

struct TRunningGuard {
    std::atomic<bool>& flag;
    ~TRunningGuard() { flag = false; }
};

}  // namespace

QString TargetActionName(TTargetAction action)
{
    switch (action) {
    case TTargetAction::Write:
        return QStringLiteral("Write");
    case TTargetAction::Unchanged:
        return QStringLiteral("Unchanged");
    case TTargetAction::Remove:
        return QStringLiteral("Remove");
    case TTargetAction::Keep:
        return QStringLiteral("Keep");
    case TTargetAction::Skip:
        break;
    }
    return QStringLiteral("Skip");
}

TPublishEngine::TPublishEngine(QString settingsFile, TPublishCallbacks callbacks, TZorvoClock clock)
    : m_settingsFile(std::move(settingsFile)), m_callbacks(std::move(callbacks)), m_clock(std::move(clock))
{}

TPublishOutcome TPublishEngine::Check(const QString& projectFile, const QString& sourceRoot,
                                      const QString& destRoot) const
{
    return CheckRoots(projectFile, sourceRoot, destRoot, true);
}

TPublishOutcome TPublishEngine::CheckRoots(const QString& projectFile, const QString& sourceRoot,
                                           const QString& destRoot, bool localDestination) const
{
    TPublishOutcome outcome;
    // A root longer than any path is refused before anything else looks at it.
    if (sourceRoot.size() > PATH_MAX || (localDestination && destRoot.size() > PATH_MAX)) {
        outcome.Result = TPublishResult::RootsRefused;
        outcome.Message = QString::fromLatin1(T::RootTooLong);
        return outcome;
    }
    // An empty source root is no root: the project's folder, as the project file takes it.
    outcome.SourceRoot = AddBackslash(sourceRoot.isEmpty() ? ProjectFolder(projectFile) : sourceRoot);
    outcome.DestRoot = localDestination ? AddBackslash(destRoot) : destRoot;
    if (projectFile.isEmpty()) {
        outcome.Result = TPublishResult::NoProject;
        outcome.Message = QString::fromLatin1(T::NoProject);
        return outcome;
    }
    if (outcome.DestRoot.isEmpty()) {
        outcome.Result = TPublishResult::NoDestination;
        outcome.Message = QString::fromLatin1(T::NoDestination);
        return outcome;
    }

    const QString projectFolder = ProjectFolder(projectFile);
    const QString sourceAbs = AbsoluteRoot(outcome.SourceRoot, projectFolder);
    const QString destAbs = localDestination ? AbsoluteRoot(outcome.DestRoot, projectFolder) : QString();
    const QByteArray sourceAbsBytes = QFile::encodeName(QDir::fromNativeSeparators(sourceAbs));
    const QByteArray destAbsBytes = QFile::encodeName(QDir::fromNativeSeparators(destAbs));
    if (sourceAbsBytes.size() > PATH_MAX || destAbsBytes.size() > PATH_MAX) {
        outcome.Result = TPublishResult::RootsRefused;
        outcome.Message = QString::fromLatin1(T::RootTooLong);
        return outcome;
    }
    // A root that is no folder (a project moved away from it) holds none of the files: the run
    // would skip every one of them and look like a success.
    if (!QFileInfo(sourceAbs).isDir()) {
        outcome.Result = TPublishResult::RootsRefused;
        outcome.Message = QString::fromLatin1(T::SourceRootMissing).arg(sourceAbs);
        return outcome;
    }
    // A source root below the destination root would let the run write onto files of the source
    // tree that the file list does not hold. The same folder for both is harmless: every file
    // would land on itself and is skipped.
    if (localDestination && !sourceAbs.isEmpty()) {
        const QString resolvedSource = ResolvedFolder(sourceAbs), resolvedDest = ResolvedFolder(destAbs);
        if (resolvedSource.size() > resolvedDest.size() &&
            resolvedSource.startsWith(resolvedDest, PathCaseSensitivity())) {
            outcome.Result = TPublishResult::RootsRefused;
            outcome.Message = QString::fromLatin1(T::SourceInsideDestination);
            return outcome;
        }
    }
    outcome.Result = TPublishResult::Ready;
    return outcome;
}

TPublishOutcome TPublishEngine::Run(const QString& projectFile, const QString& sourceRoot, const QString& destRoot,
                                    const TPublishOptions& options)
{
    if (m_running.exchange(true)) {
        TPublishOutcome busy;
        busy.Result = TPublishResult::AlreadyRunning;
        return busy;
    }
    TRunningGuard guard{m_running};
    TPublishOutcome outcome = Check(projectFile, sourceRoot, destRoot);
    if (outcome.Result != TPublishResult::Ready) return outcome;
    const QString destAbs = AbsoluteRoot(outcome.DestRoot, ProjectFolder(projectFile));
    const QByteArray destAbsBytes = QFile::encodeName(QDir::fromNativeSeparators(destAbs));
    const TSinkFactory localFolder = [&](const TPublishPlan& plan, bool dryRun, TPublishOutcome&) {
        auto sink = std::make_unique<TLocalFolderSink>(destAbsBytes, plan.ProjectFiles, dryRun);
        if (!m_recordFolder.isEmpty()) sink->SetFallbackRecordFolder(m_recordFolder);
        if (plan.ListsRecordName) sink->KeepRecordOutsideDestination();
        return std::unique_ptr<TPublishSink>(std::move(sink));
    };
    return Publish(projectFile, outcome, destAbsBytes, localFolder, options);
}

TPublishOutcome TPublishEngine::RunInto(const QString& projectFile, const QString& sourceRoot,
                                        const QString& destination, const TSinkFactory& makeSink,
                                        const TPublishOptions& options)
{
    if (m_running.exchange(true)) {
        TPublishOutcome busy;
        busy.Result = TPublishResult::AlreadyRunning;
        return busy;
    }
    TRunningGuard guard{m_running};
    TPublishOutcome outcome = CheckRoots(projectFile, sourceRoot, destination, false);
    if (outcome.Result != TPublishResult::Ready) return outcome;
    return Publish(projectFile, outcome, destination.toUtf8(), makeSink, options);
}

TPublishOutcome TPublishEngine::Publish(const QString& projectFile, TPublishOutcome outcome,
                                        const QByteArray& destBytes, const TSinkFactory& makeSink,
                                        const TPublishOptions& options)
{
    const QString projectFolder = ProjectFolder(projectFile);
    const QString sourceAbs = AbsoluteRoot(outcome.SourceRoot, projectFolder);
    const QByteArray sourceAbsBytes = QFile::encodeName(QDir::fromNativeSeparators(sourceAbs));

    const auto log = [&](const QString& line) {
        if (m_callbacks.Log) m_callbacks.Log(line);
    };
    const auto now = [&] { return ZorvoNow(m_clock); };
    const bool dry = options.DryRun;

    bool saveFirst = true;
    {
        const TBigIniFile project(projectFile);
        saveFirst = ReadProjectOptions(project).SaveOnPublish;
    }
    // A dry run changes nothing, the project file included.
    if (!dry && saveFirst && m_callbacks.SaveProject) m_callbacks.SaveProject();
    // Read again: the save may have changed the file. Paths are bytes from here on, as the system
    // takes them: a name that is not valid text is published like any other.
    const TPublishPlan plan = MakePublishPlan(TBigIniFile(projectFile), projectFile, sourceAbsBytes);
    outcome.Entries = int(plan.Items.size());
    const int maximum = outcome.Entries - 1;

    const std::unique_ptr<TPublishSink> sink = makeSink(plan, dry, outcome);
    if (!sink) return outcome;

    const QString editor = GetLoginUserName();
    if (!dry) {
        log(QString::fromLatin1(T::BeginsAt) + DateTimeText(now()));
        log(QString::fromLatin1(T::Separator));
        log(QString::fromLatin1(T::SourceDirectory) + outcome.SourceRoot);
        log(QString::fromLatin1(T::DestinationDirectory) + outcome.DestRoot);
        log(QString::fromLatin1(T::ProjectFilename) + projectFile);
        log(QString::fromLatin1(T::PublishingEditor) + editor);
        log(QString::fromLatin1(T::Separator));
    }

    TPublishTags tags(projectFile, m_settingsFile, m_clock);
    TPublishRun run(plan, *sink, tags, options, m_callbacks, outcome, outcome.DestRoot, destBytes,
                    ProjectRecordKey(plan.ProjectFiles.first()));

    bool cancelled = false;
    for (int i = 0; i < outcome.Entries; ++i) {
        if (m_callbacks.Progress) m_callbacks.Progress(i, maximum);
        if (m_callbacks.Cancelled && m_callbacks.Cancelled()) {
            cancelled = true;
            break;
        }
        outcome.Processed = i + 1;
        if (!run.PublishItem(i)) {
            // What was written so far is recorded; the run ends without its closing lines.
            run.SaveRecord();
            return outcome;
        }
    }
    if (!cancelled) {
        run.HandleUnlisted();
        if (!dry) sink->RunCompleted();
    }
    run.SaveRecord();

    if (dry) {
        log(QString::fromLatin1(T::DryRunCounts).arg(outcome.Written).arg(outcome.Unchanged).arg(outcome.Removed));
        outcome.Result = cancelled ? TPublishResult::Cancelled : TPublishResult::Completed;
        return outcome;
    }
    if (cancelled) log(QString::fromLatin1(T::CancelledAfter).arg(outcome.Processed).arg(outcome.Entries));
    // A run that found what an earlier one left tells what it did not have to write.
    if (outcome.Unchanged > 0 || outcome.Removed > 0 || outcome.Kept > 0)
        log(QString::fromLatin1(T::WrittenUnchangedRemoved)
                .arg(outcome.Written)
                .arg(outcome.Unchanged)
                .arg(outcome.Removed));
    log(QString::fromLatin1(T::Separator));
    const QDateTime end = now();
    log(QString::fromLatin1(T::EndsAt) + DateTimeText(end));
    log(QString::number(outcome.Processed) + QLatin1String(T::FilesProcessed));
    if (outcome.RootSkipped > 0)
        log(QString::fromLatin1(T::PublishedOfListed)
                .arg(outcome.Published)
                .arg(outcome.Entries)
                .arg(outcome.RootSkipped));
    outcome.Result = cancelled ? TPublishResult::Cancelled : TPublishResult::Completed;

    try {
        TBigIniFile project(projectFile);
        // The count stops at the largest value it can hold.
        const int count = project.ReadInteger(SecPublishing, KeyPublishedCount, 0);
        project.WriteInteger(SecPublishing, KeyPublishedCount, count < INT_MAX ? count + 1 : INT_MAX);
        project.WriteString(SecPublishing, KeyLastPublishedDate, ShortDateText(end).toLocal8Bit());
        project.WriteString(SecPublishing, KeyLastPublishedTime, LongTimeText(end).toLocal8Bit());
        project.WriteString(SecPublishing, KeyLastPublishedBy, editor.toLocal8Bit());
        project.WriteInteger(SecPublishing, KeyLastPublishedCount, outcome.Processed);
        project.UpdateFile();
    } catch (const EInOutError& e) {
        outcome.StatisticsError = e.Message();
    }
    return outcome;
}
