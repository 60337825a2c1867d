#pragma once
// The publish run: every file of the project's file list that lies below the source root is
// written to the same relative place below the destination root. Pages and scripts are read as
// lines, have their ZorvoTags expanded three times and are written with CR LF line ends; every
// other file is copied keeping its modification time. Each step is reported as a log line, and
// the run's statistics go to the project file at the end.
//
// The run never writes outside the destination root (not even through a linked folder in it, nor
// when a folder is replaced by a link while it runs: the destination folders are held open), and
// never deletes, replaces or copies onto a file of the project (a listed file or the project file
// itself), whatever the two roots are. A source root inside the destination root is refused.
// Every published file is written through a temporary file that replaces the target only when
// it is complete.

#include "tags/ZorvoTags.h"

#include <QString>

#include <atomic>
#include <functional>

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
    Ready                // from Check only: a run with these roots would start
};

struct TPublishOutcome {
    TPublishResult Result = TPublishResult::NoProject;
    // The message to show when the run did not start or stopped (see PublishTexts), or the file
    // that could not be read followed by "\n\r" and the system's message.
    QString Message;
    // The roots as the run used them (with a trailing separator unless empty); the dialog shows them.
    QString SourceRoot, DestRoot;
    int Entries = 0;      // entries of the file list
    int Processed = 0;    // entries handled (all of them unless cancelled)
    int ErrorLines = 0;   // per-file error lines logged
    int Published = 0;    // files written to the destination
    int RootSkipped = 0;  // files skipped as not below the source root or the destination root
    // Set when the statistics could not be written to the project file (the run completed).
    QString StatisticsError;
};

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
    TPublishOutcome Run(const QString& projectFile, const QString& sourceRoot, const QString& destRoot);

    bool Running() const { return m_running; }

private:
    QString m_settingsFile;
    TPublishCallbacks m_callbacks;
    TZorvoClock m_clock;
    std::atomic<bool> m_running{false};
};
