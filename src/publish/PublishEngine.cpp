#include "PublishEngine.h"

#include "publish/AtomicWrite.h"
#include "publish/DestinationTree.h"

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

// The files of the project that a run must never write onto: every listed file and the project
// file, by their identity (device and inode, links followed). A file with more than one name is
// the project's only under the same resolved path: replacing another name of it leaves it as it
// was. Built when a destination first turns out to exist.
class TProtectedFiles {
public:
    TProtectedFiles(const QByteArray& projectFile, const QList<QByteArray>& entryPaths)
        : m_projectFile(projectFile), m_entryPaths(entryPaths)
    {}

    // existing: the status of the file at target, links followed.
    bool Contains(const struct stat& existing, const QByteArray& target)
    {
        if (!m_built) Build();
        const auto range = m_files.equal_range({quint64(existing.st_dev), quint64(existing.st_ino)});
        if (range.first == range.second) return false;
        if (existing.st_nlink <= 1) return true;
        const QByteArray resolved = Resolved(target);
        for (auto it = range.first; it != range.second; ++it)
            if (!resolved.isEmpty() && Resolved(it.value()) == resolved) return true;
        return false;
    }

private:
    static QByteArray Resolved(const QByteArray& path)
    {
        char* resolved = ::realpath(path.constData(), nullptr);
        if (!resolved) return QByteArray();
        const QByteArray result(resolved);
        std::free(resolved);
        return result;
    }

    void Build()
    {
        m_built = true;
        const auto add = [&](const QByteArray& path) {
            struct stat status;
            if (!path.isEmpty() && ::stat(path.constData(), &status) == 0)
                m_files.insert({quint64(status.st_dev), quint64(status.st_ino)}, path);
        };
        add(m_projectFile);
        for (const QByteArray& path : m_entryPaths) add(path);
    }

    QByteArray m_projectFile;
    QList<QByteArray> m_entryPaths;
    bool m_built = false;
    QMultiHash<QPair<quint64, quint64>, QByteArray> m_files;
};

// A path of bytes with "." and ".." and repeated "/" taken out (as QDir::cleanPath does), for an
// absolute path.
QByteArray CleanPathBytes(const QByteArray& path)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

// The path of a file list entry as bytes, so that a name that is not valid text is still found.
QByteArray EntryPathBytes(const QByteArray& projectFolder, const QByteArray& entry)
{
    QByteArray path = entry;
    path.replace('\\', '/');
    if (!path.startsWith('/')) path.prepend(projectFolder);
    return CleanPathBytes(path);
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

// The project's and the global ZorvoTags, read once per run.
struct TRunTags {
    TZorvoReplacements Project, Global;
};

TRunTags ReadTags(const QString& projectFile, const QString& settingsFile)
{
    TRunTags tags;
    tags.Project = ProjectReplacements(TBigIniFile(projectFile));
    if (!settingsFile.isEmpty()) tags.Global = GlobalReplacements(TBigIniFile(settingsFile));
    return tags;
}

}  // namespace

TPublishEngine::TPublishEngine(QString settingsFile, TPublishCallbacks callbacks, TZorvoClock clock)
    : m_settingsFile(std::move(settingsFile)), m_callbacks(std::move(callbacks)), m_clock(std::move(clock))
{}

TPublishOutcome TPublishEngine::Check(const QString& projectFile, const QString& sourceRoot,
                                      const QString& destRoot) const
{
    TPublishOutcome outcome;
    // A root longer than any path is refused before anything else looks at it.
    if (sourceRoot.size() > PATH_MAX || destRoot.size() > PATH_MAX) {
        outcome.Result = TPublishResult::RootsRefused;
        outcome.Message = QString::fromLatin1(T::RootTooLong);
        return outcome;
    }
    // An empty source root is no root: the project's folder, as the project file takes it.
    outcome.SourceRoot = AddBackslash(sourceRoot.isEmpty() ? ProjectFolder(projectFile) : sourceRoot);
    outcome.DestRoot = AddBackslash(destRoot);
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
    const QString destAbs = AbsoluteRoot(outcome.DestRoot, projectFolder);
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
    if (!sourceAbs.isEmpty()) {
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
    struct TRunningGuard {
        std::atomic<bool>& flag;
        ~TRunningGuard() { flag = false; }
    } guard{m_running};
    TPublishOutcome outcome = Check(projectFile, sourceRoot, destRoot);
    if (outcome.Result != TPublishResult::Ready) return outcome;

    const QString projectFolder = ProjectFolder(projectFile);
    const QString sourceAbs = AbsoluteRoot(outcome.SourceRoot, projectFolder);
    const QString destAbs = AbsoluteRoot(outcome.DestRoot, projectFolder);
    const QByteArray sourceAbsBytes = QFile::encodeName(QDir::fromNativeSeparators(sourceAbs));
    const QByteArray destAbsBytes = QFile::encodeName(QDir::fromNativeSeparators(destAbs));

    const auto log = [&](const QString& line) {
        if (m_callbacks.Log) m_callbacks.Log(line);
    };
    const auto now = [&] { return ZorvoNow(m_clock); };

    bool expandTags = true, duplicateDirs = true, overwrite = true;
    TStringList entries;
    bool saveFirst = true;
    {
        const TBigIniFile project(projectFile);
        saveFirst = ReadProjectOptions(project).SaveOnPublish;
    }
    if (saveFirst && m_callbacks.SaveProject) m_callbacks.SaveProject();
    {
        // Read again: the save may have changed the file.
        const TBigIniFile project(projectFile);
        entries = ReadProjectFiles(project);
        expandTags = ReadProjectOptions(project).ZorvoTag;
        const TPublishingSettings publishing = ReadPublishingSettings(project, projectFile);
        duplicateDirs = publishing.DuplicateDirs;
        overwrite = publishing.Overwrite;
    }
    outcome.Entries = int(entries.size());
    const int maximum = outcome.Entries - 1;

    const QString editor = GetLoginUserName();
    log(QString::fromLatin1(T::BeginsAt) + DateTimeText(now()));
    log(QString::fromLatin1(T::Separator));
    log(QString::fromLatin1(T::SourceDirectory) + outcome.SourceRoot);
    log(QString::fromLatin1(T::DestinationDirectory) + outcome.DestRoot);
    log(QString::fromLatin1(T::ProjectFilename) + projectFile);
    log(QString::fromLatin1(T::PublishingEditor) + editor);
    log(QString::fromLatin1(T::Separator));

    // Paths are bytes from here on, as the system takes them: a name that is not valid text is
    // published like any other.
    const QByteArray projectFolderBytes = QFile::encodeName(QDir::fromNativeSeparators(projectFolder));
    QList<QByteArray> entryPaths;
    entryPaths.reserve(entries.size());
    for (const QByteArray& entry : std::as_const(entries))
        entryPaths.append(entry.isEmpty() ? QByteArray() : EntryPathBytes(projectFolderBytes, entry));

    TProtectedFiles protectedFiles(QFile::encodeName(QFileInfo(projectFile).absoluteFilePath()), entryPaths);
    TDestinationTree destination(destAbsBytes);
    const auto problem = [&](const QString& source, const QString& line, const QString& message) {
        if (m_callbacks.FileProblem) m_callbacks.FileProblem(source, line, message);
    };
    // The error line of a file: logged, and its target and the system's message told.
    const auto fileError = [&](const QString& source, const QString& line, const QByteArray& target,
                               const QString& message) {
        log(line);
        ++outcome.ErrorLines;
        if (m_callbacks.FileError) m_callbacks.FileError(QFile::decodeName(target), message);
        problem(source, line, message);
    };
    std::optional<TRunTags> tags;
    struct TCloser {
        int fd = -1;
        ~TCloser()
        {
            if (fd >= 0) ::close(fd);
        }
    };

    bool cancelled = false;
    for (int i = 0; i < outcome.Entries; ++i) {
        if (m_callbacks.Progress) m_callbacks.Progress(i, maximum);
        if (m_callbacks.Cancelled && m_callbacks.Cancelled()) {
            cancelled = true;
            break;
        }
        outcome.Processed = i + 1;

        const QByteArray& sourceBytes = entryPaths[i];
        if (sourceBytes.isEmpty()) continue;
        // Only regular files are published (a named pipe must not block the run: it is opened
        // without waiting, and left).
        TCloser in;
        in.fd = ::open(sourceBytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int openError = errno;
        struct stat sourceStatus;
        if (in.fd >= 0 ? ::fstat(in.fd, &sourceStatus) != 0 : ::stat(sourceBytes.constData(), &sourceStatus) != 0)
            continue;
        if (!S_ISREG(sourceStatus.st_mode)) continue;
        const QString source = QFile::decodeName(sourceBytes);

        if (sourceAbsBytes.isEmpty() || !sourceBytes.startsWith(sourceAbsBytes) ||
            sourceBytes.size() == sourceAbsBytes.size()) {
            const QString line = QDir::toNativeSeparators(source) + QLatin1String(T::OutsideSourceRoot);
            log(line);
            problem(source, line, QString());
            ++outcome.RootSkipped;
            continue;
        }
        const QByteArray rest = sourceBytes.mid(sourceAbsBytes.size());
        const QByteArray target = destAbsBytes + rest;
        const QString shown = outcome.DestRoot + QDir::toNativeSeparators(QFile::decodeName(rest));

        const qsizetype slash = rest.lastIndexOf('/');
        const QByteArray name = rest.mid(slash + 1);
        const TDestinationTree::TFolder folder =
            destination.Folder(slash < 0 ? QByteArray() : rest.left(slash), duplicateDirs);
        // The file at the target, links followed: inside the held folder, or by its path when the
        // folder is not open (to tell a link into the project from a link elsewhere).
        struct stat current;
        const bool present = folder.Status == TDestinationTree::Open
                                 ? ::fstatat(folder.Handle, name.constData(), &current, 0) == 0
                                 : ::stat(target.constData(), &current) == 0;
        if (target == sourceBytes || (present && protectedFiles.Contains(current, target))) {
            log(shown + QLatin1String(T::DestinationIsSource));
            continue;
        }

        const bool page = IsPageOrScript(source);
        QByteArray text;
        if (page) {
            QByteArray data;
            QString readError;
            if (in.fd < 0) readError = SystemErrorText(openError);
            if (in.fd < 0 || !ReadWholeFile(in.fd, data, &readError)) {
                outcome.Result = TPublishResult::StoppedOnReadError;
                outcome.Message = source + QStringLiteral("\n\r") + readError;
                return outcome;
            }
            // Read as lines and written with CR LF after each.
            text = NormalizeLineBreaks(data);
            if (expandTags && !text.isEmpty()) {
                try {
                    // The tags are read once per run, at the first page that uses them.
                    if (!tags) tags = ReadTags(projectFile, m_settingsFile);
                    // Three applications, the line breaks made even after each (what splitting
                    // into lines and joining them again would give), within one size limit.
                    text = ApplyZorvoReplacementsThreeTimes(text, tags->Project, tags->Global, m_clock);
                } catch (const EInOutError& e) {
                    outcome.Result = TPublishResult::StoppedOnReadError;
                    outcome.Message = source + QStringLiteral("\n\r") + e.Message();
                    return outcome;
                } catch (const EZorvoExpansionLimit& e) {
                    // Nothing of this page is written; the run goes on with the next file.
                    fileError(source, shown + QLatin1String(T::NotCreatedDueToError), target, e.Message());
                    continue;
                }
            }
        }

        if (folder.Status == TDestinationTree::Outside) {
            const QString line = shown + QLatin1String(T::OutsideDestinationRoot);
            log(line);
            problem(source, line, QString());
            ++outcome.RootSkipped;
            continue;
        }

        QString error;
        bool written = false;
        const bool exists = folder.Status == TDestinationTree::Open && present && S_ISREG(current.st_mode);
        if (!overwrite && exists) {
            log(shown + QLatin1String(T::ExistsSkipping));
            continue;
        }
        if (folder.Status != TDestinationTree::Open) {
            error = SystemErrorText(folder.Error);
        } else if (exists && ((current.st_mode & 0222) == 0 ||
                              ::faccessat(folder.Handle, name.constData(), W_OK, AT_EACCESS) != 0)) {
            // Replacing goes through a new file, which a read-only target would not stop; the
            // user made it read-only to keep it, so it is kept.
            error = QStringLiteral("The file is read-only");
        } else if (page) {
            written = WriteFileAt(folder.Handle, name, text, exists ? current.st_mode : 0, &error);
        } else if (in.fd < 0) {
            error = SystemErrorText(openError);
        } else {
            written = CopyFileAt(in.fd, sourceStatus, folder.Handle, name, &error);
        }
        if (written) {
            ++outcome.Published;
            log(shown + QLatin1String(page || !overwrite ? T::CreatedInOutput : T::CopiedToOutput));
        } else {
            fileError(source, shown + QLatin1String(page ? T::NotCreatedDueToError : T::NotCopiedDueToError), target,
                      error);
        }
    }

    if (cancelled) log(QString::fromLatin1(T::CancelledAfter).arg(outcome.Processed).arg(outcome.Entries));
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
