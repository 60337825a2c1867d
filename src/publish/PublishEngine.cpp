#include "PublishEngine.h"

#include "publish/AtomicWrite.h"

#include "project/FileCategory.h"
#include "project/ProjectFile.h"

#include "core/IniFile.h"
#include "core/Platform.h"
#include "core/SysHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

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
// file, by their resolved (link-free) paths. Built when a destination first turns out to exist.
class TProtectedFiles {
public:
    TProtectedFiles(const QString& projectFile, const TStringList& entries)
        : m_projectFile(projectFile), m_entries(entries)
    {
    }

    bool Contains(const QString& existingPath)
    {
        if (!m_built) Build();
        const QString resolved = QFileInfo(existingPath).canonicalFilePath();
        return !resolved.isEmpty() && m_paths.contains(Key(resolved));
    }

private:
    QString Key(const QString& path) const
    {
        return PathCaseSensitivity() == Qt::CaseSensitive ? path : path.toCaseFolded();
    }

    void Build()
    {
        m_built = true;
        const auto add = [&](const QString& path) {
            const QString resolved = QFileInfo(path).canonicalFilePath();
            if (!resolved.isEmpty()) m_paths.insert(Key(resolved));
        };
        add(m_projectFile);
        for (const QByteArray& entry : m_entries)
            if (!entry.isEmpty()) add(EntryPath(m_projectFile, entry));
    }

    QString m_projectFile;
    TStringList m_entries;
    bool m_built = false;
    QSet<QString> m_paths;
};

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

// Tells whether a destination folder, with its links resolved, still lies below the destination
// root (with its links resolved), before anything is created in it. Each folder is looked at once
// per run.
class TDestinationFolders {
public:
    explicit TDestinationFolders(const QString& root) : m_root(root) {}

    bool Inside(const QString& folder)
    {
        if (const auto known = m_verdicts.constFind(folder); known != m_verdicts.constEnd()) return *known;
        if (m_resolvedRoot.isEmpty()) m_resolvedRoot = ResolvedFolder(m_root);
        const bool inside = ResolvedFolder(folder).startsWith(m_resolvedRoot, PathCaseSensitivity());
        m_verdicts.insert(folder, inside);
        return inside;
    }

private:
    QString m_root;
    QString m_resolvedRoot;
    QHash<QString, bool> m_verdicts;
};

} // namespace

TPublishEngine::TPublishEngine(QString settingsFile, TPublishCallbacks callbacks, TZorvoClock clock)
    : m_settingsFile(std::move(settingsFile)), m_callbacks(std::move(callbacks)), m_clock(std::move(clock))
{
}

TPublishOutcome TPublishEngine::Run(const QString& projectFile, const QString& sourceRoot, const QString& destRoot)
{
    TPublishOutcome outcome;
    if (m_running) {
        outcome.Result = TPublishResult::AlreadyRunning;
        return outcome;
    }
    outcome.SourceRoot = AddBackslash(sourceRoot);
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

    m_running = true;
    struct TRunningGuard {
        bool& flag;
        ~TRunningGuard() { flag = false; }
    } guard{m_running};

    const auto log = [&](const QString& line) {
        if (m_callbacks.Log) m_callbacks.Log(line);
    };
    const auto now = [&] { return ZorvoNow(m_clock); };

    const QString projectFolder = ProjectFolder(projectFile);
    const QString sourceAbs = AbsoluteRoot(outcome.SourceRoot, projectFolder);
    const QString destAbs = AbsoluteRoot(outcome.DestRoot, projectFolder);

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

    TProtectedFiles protectedFiles(projectFile, entries);
    QSet<QString> madeFolders;  // destination folders known to exist in this run
    TDestinationFolders destinationFolders(destAbs);
    const auto fileError = [&](const QString& file, const QString& message) {
        ++outcome.ErrorLines;
        if (m_callbacks.FileError) m_callbacks.FileError(file, message);
    };

    for (int i = 0; i < outcome.Entries; ++i) {
        if (m_callbacks.Progress) m_callbacks.Progress(i, maximum);
        if (m_callbacks.ProcessEvents) m_callbacks.ProcessEvents();

        const QByteArray& entry = entries[i];
        if (entry.isEmpty()) continue;
        const QString source = EntryPath(projectFile, entry);
        if (!QFileInfo(source).isFile()) continue;

        if (sourceAbs.isEmpty() || !source.startsWith(sourceAbs, PathCaseSensitivity())
            || source.size() == sourceAbs.size()) {
            log(source + QLatin1String(T::OutsideSourceRoot));
            continue;
        }
        const QString rest = source.mid(sourceAbs.size());
        const QString target = destAbs + rest;
        const QString shown = outcome.DestRoot + rest;  // the destination as the roots were typed

        const QFileInfo targetInfo(target);
        if (SamePath(target, source) || (targetInfo.exists() && protectedFiles.Contains(target))) {
            log(shown + QLatin1String(T::DestinationIsSource));
            continue;
        }

        const bool page = IsPageOrScript(source);
        QByteArray text;
        if (page) {
            QFile in(source);
            QByteArray data;
            bool read = in.open(QIODevice::ReadOnly);
            if (read) {
                data = in.readAll();
                read = in.error() == QFileDevice::NoError;
            }
            if (!read) {
                outcome.Result = TPublishResult::StoppedOnReadError;
                outcome.Message = source + QStringLiteral("\n\r") + in.errorString();
                return outcome;
            }
            // Read as lines and written with CR LF after each.
            text = NormalizeLineBreaks(data);
            if (expandTags) {
                try {
                    text = ExpandZorvoTextThreeTimes(text, projectFile, m_settingsFile, m_clock);
                } catch (const EInOutError& e) {
                    outcome.Result = TPublishResult::StoppedOnReadError;
                    outcome.Message = source + QStringLiteral("\n\r") + e.Message();
                    return outcome;
                }
            }
        }

        const QString folder = targetInfo.absolutePath();
        if (!destinationFolders.Inside(folder)) {
            log(shown + QLatin1String(T::OutsideDestinationRoot));
            continue;
        }
        if (duplicateDirs && !madeFolders.contains(folder) && QDir().mkpath(folder)) madeFolders.insert(folder);

        if (!overwrite && targetInfo.isFile()) {
            log(shown + QLatin1String(T::ExistsSkipping));
            continue;
        }
        QString error;
        bool written = false;
        if (targetInfo.isFile() && !targetInfo.isWritable()) {
            // Replacing goes through a new file, which a read-only target would not stop; the
            // user made it read-only to keep it, so it is kept.
            error = QStringLiteral("The file is read-only");
        } else {
            written = page ? WriteFileAtomically(target, text, &error) : CopyFileAtomically(source, target, &error);
        }
        if (written) {
            log(shown + QLatin1String(page || !overwrite ? T::CreatedInOutput : T::CopiedToOutput));
        } else {
            log(shown + QLatin1String(page ? T::NotCreatedDueToError : T::NotCopiedDueToError));
            fileError(target, error);
        }
    }

    log(QString::fromLatin1(T::Separator));
    const QDateTime end = now();
    log(QString::fromLatin1(T::EndsAt) + DateTimeText(end));
    log(QString::number(outcome.Entries) + QLatin1String(T::FilesProcessed));
    outcome.Result = TPublishResult::Completed;

    try {
        TBigIniFile project(projectFile);
        project.WriteInteger(SecPublishing, KeyPublishedCount, project.ReadInteger(SecPublishing, KeyPublishedCount, 0) + 1);
        project.WriteString(SecPublishing, KeyLastPublishedDate, ShortDateText(end).toLocal8Bit());
        project.WriteString(SecPublishing, KeyLastPublishedTime, LongTimeText(end).toLocal8Bit());
        project.WriteString(SecPublishing, KeyLastPublishedBy, editor.toLocal8Bit());
        project.WriteInteger(SecPublishing, KeyLastPublishedCount, outcome.Entries);
        project.UpdateFile();
    } catch (const EInOutError& e) {
        outcome.StatisticsError = e.Message();
    }
    return outcome;
}
