#pragma once
// The publish run: every file of the project's file list that lies below the source root is
// written to the same relative place below the destination root. Pages and scripts are read as
// lines, have their ZorvoTags expanded three times and are written with CR LF line ends; every
// other file is copied keeping its modification time. Each step is reported as a log line, and
// the run's statistics go to the project file at the end.
//
// A run keeps a record of what it wrote in the destination (see PublishRecord.h). The next run
// into it writes only a target whose output would differ (its source, or a tag it uses, changed),
// or whose file in the destination is missing or no longer holds what was written (told by its
// size and content hash; a file whose status is exactly the recorded one is not read again). A
// dry run decides and reports every target and writes nothing. Files an earlier run published
// that the project no longer lists are reported, and removed only when asked and only while they
// hold what was published.
//
// The run never writes outside the destination root (not even through a linked folder in it, nor
// when a folder is replaced by a link while it runs: the destination folders are held open), and
// never deletes, replaces or copies onto a file of the project (a listed file or the project file
// itself), whatever the two roots are. A source root inside the destination root is refused.
// Every published file is written through a temporary file that replaces the target only when
// it is complete.

#include "publish/ServerTrust.h"
#include "tags/ZorvoTags.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace PublishTexts {
inline constexpr char CreatedInOutput[] = " - Created in Output";
inline constexpr char NotCreatedDueToError[] = " - Not Created in Output due to error";
inline constexpr char CopiedToOutput[] = " - Copied to Output";
inline constexpr char NotCopiedDueToError[] = " - Not copied to Output due to error";
inline constexpr char ExistsSkipping[] = " - Exists in output skipping due to options";
// After the source path of a listed file that does not lie below the source root.
inline constexpr char OutsideSourceRoot[] = " - Not below the source root, skipping";
// After the destination path when it names the file itself or another file of the project.
inline constexpr char DestinationIsSource[] = " - Destination is a source file, skipping";
// After the destination path when a linked folder would take the file outside the destination root.
inline constexpr char OutsideDestinationRoot[] = " - Not below the destination root, skipping";

inline constexpr char Separator[] = "--------------------------------------";
inline constexpr char BeginsAt[] = "Publishing begins @ ";
inline constexpr char SourceDirectory[] = "Source Directory = ";
inline constexpr char DestinationDirectory[] = "Destination Directory = ";
inline constexpr char ProjectFilename[] = "Project Filename = ";
inline constexpr char PublishingEditor[] = "Publishing Editor = ";
inline constexpr char EndsAt[] = "Publishing ends @ ";
inline constexpr char FilesProcessed[] = " - Files Processed";
// The last line of a run that skipped listed files for a root: %1 files written of the %2 listed,
// %3 of them not below the source root or the destination root.
inline constexpr char PublishedOfListed[] = "%1 of %2 - Files Published, %3 not below the source or destination root";
// After the destination path of a target whose output and destination file are what the last
// run left there.
inline constexpr char UnchangedInOutput[] = " - Unchanged in Output";
// After the destination path of a file an earlier run published that the project no longer lists.
inline constexpr char RemovedFromOutput[] = " - Removed from Output";
inline constexpr char NotRemovedDueToError[] = " - Not removed from Output due to error";
inline constexpr char NoLongerListedKept[] = " - No longer listed, kept in Output";
inline constexpr char ChangedInOutputKept[] = " - No longer listed, changed in Output, kept";
// The last line of a dry run: %1 targets to write, %2 unchanged, %3 to remove.
inline constexpr char DryRunCounts[] = "Dry run: %1 to write / %2 unchanged / %3 to remove, nothing written";
// The counts of a run: %1 files written, %2 unchanged, %3 removed.
inline constexpr char WrittenUnchangedRemoved[] = "%1 written / %2 unchanged / %3 removed";
// A run asked to remove more files than its limit removes none: %1 files, %2 the limit.
inline constexpr char TooManyRemovals[] =
    "%1 files are no longer listed, more than the limit of %2 removals: none was removed";
// The publish record of the destination could not be saved (%1: the system's message); the next
// run checks every file again.
inline constexpr char RecordNotSaved[] = "The publish record could not be saved: %1";

// A dry run's line of a target: its destination path, then what would happen and why.
inline constexpr char WouldWrite[] = " - Would be written: %1";
inline constexpr char WouldStay[] = " - Unchanged";
inline constexpr char WouldRemove[] = " - Would be removed";
inline constexpr char WouldKeep[] = " - No longer listed, would be kept";

// Why a target is written (the reason after WouldWrite, and in TPublishDecision::Reason).
inline constexpr char ReasonNew[] = "new";
inline constexpr char ReasonChangedSource[] = "changed source";
inline constexpr char ReasonChangedTag[] = "changed tag %1";  // %1: the tag's token, "#NAME#"
inline constexpr char ReasonChangedTags[] = "changed tags";   // the tags' list itself changed
inline constexpr char ReasonChangedOptions[] = "changed options";
inline constexpr char ReasonChangedInDestination[] = "changed in the destination";
inline constexpr char ReasonMissingInDestination[] = "missing in the destination";
inline constexpr char ReasonUnchanged[] = "unchanged";
inline constexpr char ReasonNoLongerListed[] = "no longer listed";
inline constexpr char ReasonChangedInOutput[] = "no longer listed, changed in the destination";

// The line of a run cancelled before its %1th of %2 entries.
inline constexpr char CancelledAfter[] = "Publishing cancelled after %1 of %2 files.";

// Messages of a run that does not start; "\n\r" is the program's line break inside a message.
inline constexpr char NoProject[] = "No project filename!\n\rPlease Create/Save project file first.";
inline constexpr char NoDestination[] =
    "No destination root path!\n\rPlease choose the folder to publish the project to.";
inline constexpr char RootTooLong[] =
    "Root path too long!\n\rThe source and destination roots cannot be longer than a path can be.";
// %1: the source root as the run takes it.
inline constexpr char SourceRootMissing[] =
    "Source root not found: %1\n\rPlease choose the folder that holds the project's files.";
inline constexpr char SourceInsideDestination[] =
    "The source root lies inside the destination root!\n\rPlease choose a destination root outside the "
    "source root, or the source root itself.";
}  // namespace PublishTexts

// What the run does, or in a dry run would do, to one target.
enum class TTargetAction {
    Write,      // written: new, or its output or its destination file differs from the last run's
    Unchanged,  // left as it is: its output and its destination file are the last run's
    Remove,     // published earlier, no longer listed: removed (only when removals are asked for)
    Keep,       // published earlier, no longer listed: kept (removals not asked for, over the limit,
                // or changed in the destination since)
    Skip        // not published: outside a root, the destination is a source file, an error, or
                // it exists and the options say not to overwrite
};

// "Write", "Unchanged", "Remove", "Keep" or "Skip".
QString TargetActionName(TTargetAction action);

struct TPublishDecision {
    QString Target;    // the destination path as the log shows it
    QString Relative;  // the path below the destination root, "/" between names
    TTargetAction Action = TTargetAction::Write;
    QString Reason;  // one of the Reason texts (a changed tag names its token); empty for Skip
    QString Line;    // the log line the run (or the dry run) gives for it
};

// How a run goes beyond writing what changed.
struct TPublishOptions {
    // Decide and report every target (Decision, and a log line each), write nothing: no file, no
    // record, no statistics, no project save.
    bool DryRun = false;
    // Remove the files an earlier run published that the project no longer lists, and that are
    // still as that run left them.
    bool Delete = false;
    // More removals than this remove none (TPublishOutcome::RemovalsRefused), unless it is negative.
    int MaxDeletes = 50;
};

// What the run tells its caller while it works. Every member may be left empty.
struct TPublishCallbacks {
    // One log line, in order.
    std::function<void(const QString& line)> Log;
    // Progress over the file list: the entry index from 0 and the last index (entries - 1).
    std::function<void(int position, int maximum)> Progress;
    // Asked before each file, after Progress; true stops the run there (a file is written whole
    // or not at all).
    std::function<bool()> Cancelled;
    // Saves the open project; called before the run reads the project when "SaveOnPublish" is on.
    std::function<void()> SaveProject;
    // The system's message for a file whose error line was logged (the line itself is fixed).
    std::function<void(const QString& file, const QString& message)> FileError;
    // A listed file the run did not publish because of an error or because it lies outside a
    // root: the source file, the log line said of it and the system's message (may be empty).
    std::function<void(const QString& source, const QString& line, const QString& message)> FileProblem;
    // What is decided for each target, in list order, then for each file no longer listed.
    std::function<void(const TPublishDecision& decision)> Decision;
    // An upload's progress within one file: the target as the log shows it, bytes sent of total.
    std::function<void(const QString& target, qint64 done, qint64 total)> Transfer;
};

enum class TPublishResult {
    NoProject,           // empty project file path: nothing happened
    NoDestination,       // empty destination root: nothing happened
    AlreadyRunning,      // a run of this engine is in progress: nothing happened
    RootsRefused,        // a root longer than a path, a source root that is no folder, or the source root inside
                         // the destination root: nothing happened
    Completed,           // every entry handled, closing lines logged, statistics written
    Cancelled,           // stopped between files when asked: closing lines logged, statistics written of the
                         // files handled
    StoppedOnReadError,  // a page or script (or a tag file) could not be read: the run stopped there
    NotConnected,        // an upload's server could not be reached, refused the login or is not trusted
                         // (TPublishOutcome::Untrusted): nothing happened
    Ready                // from Check only: a run with these roots would start
};

struct TPublishOutcome {
    TPublishResult Result = TPublishResult::NoProject;
    // The message to show when the run did not start or stopped (see PublishTexts), or the file
    // that could not be read followed by "\n\r" and the system's message.
    QString Message;
    // The roots as the run used them (with a trailing separator unless empty); the dialog shows them.
    QString SourceRoot, DestRoot;
    int Entries = 0;        // entries of the file list
    int Processed = 0;      // entries handled (all of them unless cancelled)
    int ErrorLines = 0;     // per-file error lines logged
    int Published = 0;      // files written to the destination
    int RootSkipped = 0;    // files skipped as not below the source root or the destination root
    int SizeLimited = 0;    // pages not written because their tags expand past the size limit (also error lines)
    int Written = 0;        // targets written (in a dry run: that would be written)
    int Unchanged = 0;      // targets left as they were
    int Removed = 0;        // files no longer listed that were removed (in a dry run: that would be)
    int Kept = 0;           // files no longer listed that were kept
    int RemovalErrors = 0;  // files no longer listed that could not be removed (also error lines)
    // More files to remove than TPublishOptions::MaxDeletes allowed: none was removed.
    bool RemovalsRefused = false;
    // Set when the destination's publish record could not be saved.
    QString RecordError;
    // Set when the statistics could not be written to the project file (the run completed).
    QString StatisticsError;
    // NotConnected because the server's host key or certificate is not trusted (yet): what the
    // user decides on.
    TServerIdentity Untrusted;
};

struct TPublishPlan;
class TPublishSink;

class TPublishEngine {
public:
    // settingsFile holds the global ZorvoTags; clock gives the dates and times of the log, the
    // statistics and the date and time tags.
    explicit TPublishEngine(QString settingsFile, TPublishCallbacks callbacks = {}, TZorvoClock clock = {});

    // What Run refuses before it starts (NoProject, NoDestination, RootsRefused, with the message
    // and the roots as the run takes them); Ready when a run would start. Reads no file.
    TPublishOutcome Check(const QString& projectFile, const QString& sourceRoot, const QString& destRoot) const;

    // One run for the project file with the two roots as typed (relative roots are taken from
    // the project file's folder, an empty source root is that folder). A second call while a run
    // is in progress (from a callback or another thread) returns AlreadyRunning at once. The
    // callbacks are called on the thread that runs it.
    TPublishOutcome Run(const QString& projectFile, const QString& sourceRoot, const QString& destRoot,
                        const TPublishOptions& options = {});

    // Makes the sink of a run into another kind of destination, once the checks have passed and the
    // project was saved. None (with outcome's Result and Message set) stops the run before it
    // starts.
    using TSinkFactory =
        std::function<std::unique_ptr<TPublishSink>(const TPublishPlan& plan, bool dryRun, TPublishOutcome& outcome)>;
    // A run like Run into the sink makeSink gives; destination is the destination as the log
    // shows it (a server's address).
    TPublishOutcome RunInto(const QString& projectFile, const QString& sourceRoot, const QString& destination,
                            const TSinkFactory& makeSink, const TPublishOptions& options = {});

    // The folder for the publish records of destinations the run cannot keep a record in (the
    // user's data folder); none when empty.
    void SetRecordFolder(const QString& folder) { m_recordFolder = folder; }
    QString RecordFolder() const { return m_recordFolder; }
    const TPublishCallbacks& Callbacks() const { return m_callbacks; }

    bool Running() const { return m_running; }

private:
    TPublishOutcome CheckRoots(const QString& projectFile, const QString& sourceRoot, const QString& destRoot,
                               bool localDestination) const;
    // The run after the checks: outcome holds the roots; destBytes names the destination in the
    // run's reports of files.
    TPublishOutcome Publish(const QString& projectFile, TPublishOutcome outcome, const QByteArray& destBytes,
                            const TSinkFactory& makeSink, const TPublishOptions& options);

    QString m_settingsFile;
    TPublishCallbacks m_callbacks;
    TZorvoClock m_clock;
    QString m_recordFolder;
    std::atomic<bool> m_running{false};
};
