/*
 * Brings the targets of a publish plan up to date and keeps the record that lets a later run leave
 * unchanged files alone. The constructor loads the last record and notes the listed targets;
 * PublishItem then settles one item, comparing what would be written with the record and the
 * destination before the sink writes it. HandleUnlisted relies on m_listedFiles, which PublishItem
 * fills, so it must come after the items. Both change m_record in memory, so SaveRecord comes
 * last. Counters and the reason for a stop go to m_outcome, decisions to the callbacks.
 */
#include "PublishRun.h"

#include "core/ContentHash.h"
#include "core/FileIO.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace T = PublishTexts;

namespace {

// Closes the source on whichever of PublishItem's many returns is taken. -1 means nothing to
// close, so code that closes fd itself must put -1 back, or the same number would be closed twice.
struct TCloser {
    int fd = -1;
    ~TCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// The plan, sink, tags, options, callbacks and outcome are held by reference and must outlive the
// run; the paths and the key are its own.
TPublishRun::TPublishRun(const TPublishPlan& plan, TPublishSink& sink, TPublishTags& tags,
                         const TPublishOptions& options, const TPublishCallbacks& callbacks, TPublishOutcome& outcome,
                         QString destRoot, QByteArray destBytes, QByteArray projectKey)
    : m_plan(plan), m_sink(sink), m_tags(tags), m_options(options), m_callbacks(callbacks), m_outcome(outcome),
      m_destRoot(std::move(destRoot)), m_destBytes(std::move(destBytes)), m_projectKey(std::move(projectKey))
{
    // A damaged record is no record: every file is published again.
    if (std::optional<TPublishRecord> record = m_sink.LoadRecord()) m_record = std::move(*record);
    // An item counts as listed even when its source is empty or missing on disk, so HandleUnlisted
    // leaves its target alone. Items without a relative path have no target to list.
    for (const TPlanItem& item : m_plan.Items)
        if (!item.Relative.isEmpty()) m_listed.insert(item.Relative);
}

// Callbacks may be unset, so each is tested before it is called, here and below.
void TPublishRun::Log(const QString& line) const
{
    if (m_callbacks.Log) m_callbacks.Log(line);
}

// Sends one decision both ways: as a line of the log, and as a structure that also carries the
// action and the reason.
void TPublishRun::Decide(const QString& shown, const QByteArray& relative, TTargetAction action, const QString& reason,
                         const QString& line) const
{
    Log(line);
    if (m_callbacks.Decision) m_callbacks.Decision({shown, QFile::decodeName(relative), action, reason, line});
}

// The reason stays empty: the line itself says why. Counting the skip is left to the caller.
void TPublishRun::Skip(const QString& shown, const QByteArray& relative, const QString& line) const
{
    Decide(shown, relative, TTargetAction::Skip, QString(), line);
}

// Reports a failure that concerns one file and does not stop the run. The FileError callback gets
// the path in the destination, FileProblem the source; the error is counted once.
void TPublishRun::FileError(const QString& source, const QString& shown, const QByteArray& relative,
                            const QString& line, const QString& message)
{
    Skip(shown, relative, line);
    ++m_outcome.ErrorLines;
    if (m_callbacks.FileError) m_callbacks.FileError(QFile::decodeName(m_destBytes + relative), message);
    if (m_callbacks.FileProblem) m_callbacks.FileProblem(source, line, message);
}

QString TPublishRun::Shown(const QByteArray& relative) const
{
    return m_destRoot + QDir::toNativeSeparators(QFile::decodeName(relative));
}

// Returns true for items that were skipped or failed on their own as well; false is kept for page
// sources and tags that cannot be read, which end the run.
bool TPublishRun::PublishItem(int index)
{
    const TPlanItem& item = m_plan.Items[index];
    if (item.Source.isEmpty()) return true;
    // Only regular files are published; a named pipe is never opened.
    struct stat sourceStatus;
    // stat follows links, so a link to a regular file is published as that file. Anything else is
    // passed over without a log line or a count.
    if (::stat(item.Source.constData(), &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode)) return true;
    // Opened only when its bytes are needed: not for a file the record vouches for.
    TCloser in;
    int openError = 0;
    bool opened = false;
    // Tries the open once; later calls repeat the first result, and openError keeps the error that
    // goes with it.
    const auto openSource = [&] {
        if (opened) return in.fd >= 0;
        opened = true;
        // O_NONBLOCK matters if a named pipe took the file's place since the stat: a plain open
        // would wait for a writer.
        in.fd = ::open(item.Source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        openError = errno;
        struct stat now;
        if (in.fd >= 0 && (::fstat(in.fd, &now) != 0 || !S_ISREG(now.st_mode))) {
            // Replaced by something else meanwhile: not read.
            openError = EINVAL;
            ::close(in.fd);
            in.fd = -1;
        } else if (in.fd >= 0) {
            // From here on the size and mode are those of the file actually opened, not of what
            // the name led to earlier.
            sourceStatus = now;
        }
        return in.fd >= 0;
    };
    const QString source = QFile::decodeName(item.Source);

    if (item.Relative.isEmpty()) {
        const QString line = QDir::toNativeSeparators(source) + QLatin1String(T::OutsideSourceRoot);
        Skip(QDir::toNativeSeparators(source), item.Relative, line);
        if (m_callbacks.FileProblem) m_callbacks.FileProblem(source, line, QString());
        ++m_outcome.RootSkipped;
        return true;
    }
    const QByteArray& relative = item.Relative;
    const QString shown = Shown(relative);
    const TPublishSink::TTarget target = m_sink.Locate(relative, m_plan.DuplicateDirs);
    const auto destinationIsSource = [&] {
        Skip(shown, relative, shown + QLatin1String(T::DestinationIsSource));
        return true;
    };
    // This compares paths only; the IsProjectFile test below asks about the file that is there.
    if (m_destBytes + relative == item.Source) return destinationIsSource();

    const auto known = m_record.Entries.constFind(relative);
    // A copy, not a reference: the unchanged branch still reads the old entry after remember may
    // have replaced it in the record.
    const std::optional<TRecordEntry> recorded =
        known == m_record.Entries.constEnd() ? std::nullopt : std::optional<TRecordEntry>(*known);
    TFileStamp sourceStamp = StampOf(sourceStatus);
    // (A sink that cannot tell a file's identity gives inode 0.)
    if (target.Present && target.Stamp.Inode != 0) m_listedFiles.insert({target.Stamp.Device, target.Stamp.Inode});
    // A file of the project is never written over: said before the page is read. A target whose
    // stamp the record vouches for is the file the last run wrote.
    if (target.Present && !(recorded && m_record.Trusts(recorded->Target, target.Stamp)) &&
        m_sink.IsProjectFile(relative))
        return destinationIsSource();

    // The page's bytes, read when needed; false (with the outcome set) stops the run.
    QByteArray data;
    bool haveData = false;
    const auto readData = [&] {
        if (haveData) return true;
        QString readError;
        const bool open = openSource();
        if (!open) readError = SystemErrorText(openError);
        if (!open || !ReadWholeFile(in.fd, data, &readError)) {
            m_outcome.Result = TPublishResult::StoppedOnReadError;
            m_outcome.Message = source + QStringLiteral("\n\r") + readError;
            return false;
        }
        haveData = true;
        return true;
    };
    // The tags are read once per run, when the first page needs them.
    const auto readTags = [&] {
        // Without expansion no tag values are needed, so tags that cannot be read do not stop such
        // a run.
        if (!m_plan.ExpandTags || m_tags.IsRead()) return true;
        try {
            m_tags.Read();
        } catch (const EInOutError& e) {
            m_outcome.Result = TPublishResult::StoppedOnReadError;
            m_outcome.Message = source + QStringLiteral("\n\r") + e.Message();
            return false;
        }
        return true;
    };
    // A source that changed while it was read is not vouched for by its stamp next time.
    const auto checkStampAfterReading = [&] {
        struct stat after;
        // sourceStamp was taken before the file was opened, so a file swapped in between counts as
        // changed too. A size of -1 fails the test in Trusts, so the next run hashes the source
        // again.
        if (in.fd >= 0 && (::fstat(in.fd, &after) != 0 || StampOf(after) != sourceStamp)) sourceStamp.Size = -1;
    };

    // A trusted stamp gives the hash without opening the source. A page that cannot be read stops
    // the run at once; a copied file's error waits in copyError, so that the checks of the
    // destination come first.
    QByteArray sourceHash;
    QString copyError;  // a copied file that cannot be read
    if (recorded && m_record.Trusts(recorded->Source, sourceStamp)) {
        sourceHash = recorded->SourceHash;
    } else if (item.Page) {
        if (!readData()) return false;
        sourceHash = ContentHash(data);
        checkStampAfterReading();
    } else if (!openSource()) {
        copyError = SystemErrorText(openError);
    } else if (FileContentHash(in.fd, &sourceHash, &copyError)) {
        checkStampAfterReading();
    }

    // What would be written: its hash and size, and for a page the text when it was made.
    QByteArray output, outputHash;
    bool haveOutput = false;
    qint64 outputSize = -1;
    TUsedTags used;
    // 1 made, 0 the run stops, -1 this page has an error (logged).
    const auto makeOutput = [&] {
        if (haveOutput) return 1;
        if (!readData()) return 0;
        // An empty page has nothing to expand, so the tags are not read for its sake.
        if (!data.isEmpty() && !readTags()) return 0;
        try {
            output = m_tags.Output(data, m_plan.ExpandTags, &used);
        } catch (const EZorvoExpansionLimit& e) {
            // Nothing of this page is written; the run goes on with the next file.
            ++m_outcome.SizeLimited;
            FileError(source, shown, relative, shown + QLatin1String(T::NotCreatedDueToError), e.Message());
            return -1;
        }
        haveOutput = true;
        outputHash = ContentHash(output);
        outputSize = output.size();
        return 1;
    };
    if (item.Page) {
        // An expanded page is compared by its tags, so they must be read before SameInputs is
        // asked.
        if (recorded && recorded->Page && recorded->Expanded && !readTags()) return false;
        // A page made from what the last run made it from is not expanded again.
        const bool same = recorded && m_tags.SameInputs(*recorded, m_plan.ExpandTags, sourceHash);
        // The hash and size of the output are known without its text. The text is made further
        // down only if the destination turns out to need it.
        if (same) {
            used = recorded->Tags;
            outputHash = recorded->OutputHash;
            outputSize = recorded->Target.Size;
        }
        if (!same) {
            const int made = makeOutput();
            // 0 stops the run; after -1 the error is already reported and the next item follows.
            if (made <= 0) return made == 0 ? false : true;
        }
    } else if (copyError.isEmpty()) {
        outputHash = sourceHash;
        outputSize = qint64(sourceStatus.st_size);
    }

    // Narrower than target.Present: a folder at the target does not count. It decides the skip
    // below, the read-only check and the mode handed to Write.
    const bool exists = target.Status == TPublishSink::TTarget::Ready && target.Present && target.Regular;
    if (target.Status == TPublishSink::TTarget::Outside) {
        const QString line = shown + QLatin1String(T::OutsideDestinationRoot);
        Skip(shown, relative, line);
        if (m_callbacks.FileProblem) m_callbacks.FileProblem(source, line, QString());
        ++m_outcome.RootSkipped;
        return true;
    }
    // The file stays even when the source has changed since, and its entry in the record is left
    // as it was.
    if (!m_plan.Overwrite && exists) {
        Skip(shown, relative, shown + QLatin1String(T::ExistsSkipping));
        return true;
    }

    // Written unless the output and the file in the destination are what the last run left.
    QString reason;
    // The first difference found gives the reason, so a changed source is named even if the target
    // is missing too. Without an entry the target is written even if the same bytes are already
    // there. A copy error is tested before the hashes because outputHash says nothing then.
    bool unchanged = false;
    if (!recorded) {
        reason = QString::fromLatin1(T::ReasonNew);
    } else if (!copyError.isEmpty()) {
        reason = QString::fromLatin1(T::ReasonChangedSource);
    } else if (outputHash != recorded->OutputHash) {
        reason = ChangeReason(*recorded, item.Page && m_plan.ExpandTags, sourceHash, used);
    } else if (!target.Present) {
        reason = QString::fromLatin1(T::ReasonMissingInDestination);
    } else if (!target.Regular) {
        reason = QString::fromLatin1(T::ReasonChangedInDestination);
    } else if (m_record.Trusts(recorded->Target, target.Stamp)) {
        unchanged = true;
    } else {
        QByteArray held;
        // The stamp proves nothing here, so the content decides. The size goes first: with 4100
        // bytes there and 4096 expected, the target is not read at all.
        unchanged = target.Stamp.Size == outputSize && m_sink.Hash(relative, &held, nullptr) && held == outputHash;
        if (!unchanged) reason = QString::fromLatin1(T::ReasonChangedInDestination);
    }

    // An entry equal to the old one does not mark the record as changed, so a run that alters
    // nothing need not save it. Failed items do not get here and keep their old entry, so the next
    // run compares with the last success.
    const auto remember = [&](const TFileStamp& written) {
        TRecordEntry entry;
        entry.Page = item.Page;
        entry.OutputHash = outputHash;
        entry.Target = written;
        entry.SourceHash = sourceHash;
        entry.Source = sourceStamp;
        entry.Expanded = item.Page && m_plan.ExpandTags;
        if (entry.Expanded) entry.TagNames = m_tags.NamesDigest();
        entry.Tags = used;
        entry.Project = m_projectKey;
        if (!recorded || *recorded != entry) {
            m_record.Entries.insert(relative, entry);
            m_recordChanged = true;
        }
    };

    if (unchanged) {
        ++m_outcome.Unchanged;
        Decide(shown, relative, TTargetAction::Unchanged, QString::fromLatin1(T::ReasonUnchanged),
               shown + QLatin1String(m_options.DryRun ? T::WouldStay : T::UnchangedInOutput));
        // An equal entry would leave the record unsaved, yet a later SavedAtNs is what is missing.
        // A target changed at 900 with a record saved at 900 is not trusted, since 900 < 900 is
        // false; once the record is saved at 2000, the next run can trust the same stamp.
        if (!m_options.DryRun) {
            remember(target.Stamp);
            // A file checked by its content because its stamp was too recent to go by is recorded
            // again, so that the next run can go by the stamp.
            if (!m_record.Trusts(recorded->Target, target.Stamp) || !m_record.Trusts(recorded->Source, sourceStamp))
                m_recordChanged = true;
        }
        return true;
    }
    if (m_options.DryRun) {
        ++m_outcome.Written;
        Decide(shown, relative, TTargetAction::Write, reason, shown + QString::fromLatin1(T::WouldWrite).arg(reason));
        return true;
    }

    QString error;
    TFileStamp written;
    bool done = false;
    // Outside has returned above, so this is Failed, with the system's error number in Error.
    if (target.Status != TPublishSink::TTarget::Ready) {
        error = SystemErrorText(target.Error);
    } else if (exists && m_sink.IsReadOnly(relative)) {
        error = QStringLiteral("The file is read-only");
    } else if (item.Page) {
        // Makes the text now if the record had supplied the hash; otherwise returns at once with
        // what was made before.
        const int made = makeOutput();
        if (made <= 0) return made == 0 ? false : true;
        done = m_sink.Write(relative, output, exists ? target.Mode : 0, &written, &error);
    } else if (!copyError.isEmpty()) {
        error = copyError;
    } else {
        // For a source the record vouched for, this is the first time it is opened.
        done = openSource() ? m_sink.Copy(relative, in.fd, sourceStatus, &written, &error)
                            : (error = SystemErrorText(openError), false);
    }
    if (!done) {
        FileError(source, shown, relative,
                  shown + QLatin1String(item.Page ? T::NotCreatedDueToError : T::NotCopiedDueToError), error);
        return true;
    }
    // The written file may be new or have another inode than the one Locate saw, so its own
    // identity is added for HandleUnlisted.
    if (written.Inode != 0) m_listedFiles.insert({written.Device, written.Inode});
    ++m_outcome.Published;
    ++m_outcome.Written;
    // With overwriting off, an existing regular file was skipped above, so a copy that gets here
    // is reported as created.
    Decide(shown, relative, TTargetAction::Write, reason,
           shown + QLatin1String(item.Page || !m_plan.Overwrite ? T::CreatedInOutput : T::CopiedToOutput));
    remember(written);
    return true;
}

void TPublishRun::HandleUnlisted()
{
    // Gathered first, because forget removes entries from the hash this loop walks.
    QList<QByteArray> unlisted;
    for (auto it = m_record.Entries.cbegin(); it != m_record.Entries.cend(); ++it)
        if (!m_listed.contains(it.key()) && it.value().Project == m_projectKey) unlisted.append(it.key());
    // A QHash has no fixed order; sorting keeps the log in the same order from run to run.
    std::sort(unlisted.begin(), unlisted.end());

    const bool dry = m_options.DryRun;
    const auto forget = [&](const QByteArray& relative) {
        if (dry) return;
        m_record.Entries.remove(relative);
        m_recordChanged = true;
    };
    // Only a file still as the run that published it left it may go; one changed since is the
    // user's now, and the record lets go of it.
    QList<QPair<QByteArray, TFileStamp>> removable;
    for (const QByteArray& relative : std::as_const(unlisted)) {
        const TRecordEntry entry = m_record.Entries.value(relative);
        // No folders are made just to look for a file that is to go.
        const TPublishSink::TTarget target = m_sink.Locate(relative, false);
        // Gone, or the very file a listed target is (a destination that ignores letter case).
        if (!target.Present || m_listedFiles.contains({target.Stamp.Device, target.Stamp.Inode})) {
            // Inode 0 is never put into m_listedFiles, so files whose identity the sink cannot
            // tell are not taken for one another.
            forget(relative);
            continue;
        }
        QByteArray held;
        const bool asLeft = target.Status == TPublishSink::TTarget::Ready && target.Regular &&
                            !m_sink.IsProjectFile(relative) &&
                            (m_record.Trusts(entry.Target, target.Stamp) ||
                             (target.Stamp.Size == entry.Target.Size && m_sink.Hash(relative, &held, nullptr) &&
                              held == entry.OutputHash));
        // Kept even when deleting was asked for. Outside a dry run the entry goes, so the file is
        // reported this once.
        if (!asLeft) {
            ++m_outcome.Kept;
            const QString shown = Shown(relative);
            Decide(shown, relative, TTargetAction::Keep, QString::fromLatin1(T::ReasonChangedInOutput),
                   shown + QLatin1String(dry ? T::WouldKeep : T::ChangedInOutputKept));
            forget(relative);
            continue;
        }
        // The stamp goes along so that Remove can refuse a file that changes between this check
        // and the removal.
        removable.append({relative, target.Stamp});
    }

    // A negative limit means no limit. It is all or nothing: with a limit of 10, 10 files may go,
    // but 11 leave every one in place.
    if (m_options.Delete && m_options.MaxDeletes >= 0 && removable.size() > m_options.MaxDeletes) {
        m_outcome.RemovalsRefused = true;
        Log(QString::fromLatin1(T::TooManyRemovals).arg(removable.size()).arg(m_options.MaxDeletes));
    }
    const bool remove = m_options.Delete && !m_outcome.RemovalsRefused;
    for (const auto& [relative, stamp] : std::as_const(removable)) {
        const QString shown = Shown(relative);
        const QString reason = QString::fromLatin1(T::ReasonNoLongerListed);
        // The entry stays, unlike that of a changed file, so a later run that may delete still
        // finds the file.
        if (!remove) {
            ++m_outcome.Kept;
            Decide(shown, relative, TTargetAction::Keep, reason,
                   shown + QLatin1String(dry ? T::WouldKeep : T::NoLongerListedKept));
            continue;
        }
        if (dry) {
            ++m_outcome.Removed;
            Decide(shown, relative, TTargetAction::Remove, reason, shown + QLatin1String(T::WouldRemove));
            continue;
        }
        QString error;
        if (m_sink.Remove(relative, stamp, &error)) {
            ++m_outcome.Removed;
            Decide(shown, relative, TTargetAction::Remove, reason, shown + QLatin1String(T::RemovedFromOutput));
            forget(relative);
        } else {
            // The entry stays here too, so the next run tries the removal again.
            ++m_outcome.RemovalErrors;
            FileError(QFile::decodeName(m_destBytes + relative), shown, relative,
                      shown + QLatin1String(T::NotRemovedDueToError), error);
        }
    }
}

// A failed save does not undo what was published; the next run compares with whatever record it
// can still load.
void TPublishRun::SaveRecord()
{
    if (m_options.DryRun || !m_recordChanged) return;
    QString error;
    if (!m_sink.SaveRecord(m_record, &error)) {
        m_outcome.RecordError = error;
        Log(QString::fromLatin1(T::RecordNotSaved).arg(error));
    }
}
