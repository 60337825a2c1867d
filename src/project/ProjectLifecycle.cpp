/*
 * Carries a project between its file and plain data for opening, saving and creating, and works
 * out which listed files a clean-up drops. Each read or write opens its own store from the path,
 * and a writer ends with UpdateFile. The two clean-up functions share AbsoluteEntryPath and return
 * indexes from last to first, so entries can be removed in that order without shifting those still
 * to come.
 */
#include "ProjectLifecycle.h"

#include "core/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace ProjectFile;

TProjectOpenData ReadProjectForOpen(const QString& projectFile)
{
    const TBigIniFile store(projectFile);
    TProjectOpenData data;
    data.Files = ReadProjectFiles(store);
    data.Desktop = ReadProjectDesktop(store);
    store.ReadNumberedList(SecLog, data.Log);
    data.LogEnabled = ReadProjectOptions(store).Log;
    data.SourceRoot = ReadPublishingSettings(store, projectFile).SourceRoot;
    return data;
}

void WriteProjectSave(const QString& path, const TProjectSaveData& save)
{
    TBigIniFile store(path);
    store.WriteNumberedList(SecFiles, save.Files);
    store.WriteString(SecHeader, KeyModified, save.Modified.toLocal8Bit());
    // "Current" comes before the list in its section.
    store.WriteInteger(SecDesktop, KeyCurrent, save.Current);
    store.WriteNumberedList(SecDesktop, save.Desktop);
    // With WriteLog off, the log lines already in the file stay as they are instead of being
    // emptied.
    if (save.WriteLog) store.WriteNumberedList(SecLog, save.Log);
    store.UpdateFile();
}

QByteArray ListedEntry(const QString& projectFile, const QByteArray& entry)
{
    const QString path = PathFromBytes(entry);
    // Bytes the local encoding cannot represent change when decoded and encoded again; in UTF-8 a
    // lone FF comes back as EF BF BD. Such an entry is kept byte for byte.
    if (PathBytes(path) != entry) return entry;
    return StoredPath(projectFile, path);
}

TStringList DesktopEntries(const QString& projectFile, const QStringList& documentPaths)
{
    TStringList entries;
    // A document without a path still takes a place, so positions in the list match those of the
    // documents.
    for (const QString& path : documentPaths)
        entries.append(path.isEmpty() ? QByteArray() : StoredPath(projectFile, path));
    return entries;
}

void WriteNewProject(const QString& path, const TNewProjectDetails& details)
{
    TBigIniFile store(path);
    store.WriteString(SecHeader, KeyName, details.Name);
    store.WriteString(SecHeader, KeyAuthor, details.Author);
    store.WriteString(SecHeader, "EMail", details.Email);
    store.WriteString(SecHeader, KeyTagLine, details.TagLine);
    store.WriteNumberedList(SecDescription, details.Description);
    store.WriteString(SecHeader, KeyCreated, details.Created.toLocal8Bit());
    store.WriteString(SecHeader, KeyModified, details.Modified.toLocal8Bit());
    TStringList files;
    for (const QString& file : details.Files) files.append(PathBytes(file));
    store.WriteNumberedList(SecFiles, files);
    store.UpdateFile();
}

TStringList TextLines(const QString& text)
{
    TStringList lines;
    if (text.isEmpty()) return lines;
    QString normal = text;
    // Pairs go first, or each would become two breaks. "a\r\nb\r\n" yields a and b, while a lone
    // break yields one empty line.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList parts = normal.split(QLatin1Char('\n'));
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    for (const QString& part : std::as_const(parts)) lines.append(part.toLocal8Bit());
    return lines;
}

QString FileNamePart(const QString& path)
{
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString AbsoluteEntryPath(const QString& projectFile, const QString& storedPath)
{
    if (storedPath.isEmpty()) return QString();
    QString path = QDir::fromNativeSeparators(EntryPath(projectFile, PathBytes(storedPath)));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The path is still relative when there is no project file; the current folder then completes
    // it.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QList<qsizetype> DuplicateEntries(const QString& projectFile, const QStringList& storedPaths)
{
    QList<qsizetype> drop;
    QSet<QString> seen;
    seen.reserve(storedPaths.size());
    // Going backwards keeps the last of equal entries: a, b, a gives index 0. Empty entries share
    // one key, so they count as duplicates of each other.
    for (qsizetype i = storedPaths.size() - 1; i >= 0; --i) {
        const QString key = PathKey(AbsoluteEntryPath(projectFile, storedPaths[i]));
        if (seen.contains(key)) drop.append(i);
        else seen.insert(key);
    }
    return drop;
}

QList<qsizetype> MissingEntries(const QString& projectFile, const QStringList& storedPaths)
{
    QList<qsizetype> drop;
    for (qsizetype i = storedPaths.size() - 1; i >= 0; --i) {
        const QFileInfo file(AbsoluteEntryPath(projectFile, storedPaths[i]));
        // A folder found at the path counts as missing too.
        if (storedPaths[i].isEmpty() || !file.exists() || file.isDir()) drop.append(i);
    }
    return drop;
}
