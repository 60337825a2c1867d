/*
 * Turns the sections of an opened store into plain structs, judges whether some content can be a
 * project, and converts paths between their stored and usable forms. The readers only query the
 * store they are given and keep nothing, so one store can serve several of them in a row.
 * StoredPath and EntryPath are the two directions of one conversion, both measured from
 * ProjectFolder, so a change to one must be matched in the other.
 */
#include "ProjectFile.h"

#include "core/FileIO.h"
#include "core/Platform.h"
#include "core/SysHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace ProjectFile;

TProjectHeader ReadProjectHeader(const TBigIniFile& store)
{
    TProjectHeader h;
    h.Name = store.ReadString(SecHeader, KeyName, QByteArray());
    h.Author = store.ReadString(SecHeader, KeyAuthor, QByteArray());
    h.Email = store.ReadString(SecHeader, KeyEmail, QByteArray());
    h.TagLine = store.ReadString(SecHeader, KeyTagLine, QByteArray());
    h.Created = store.ReadString(SecHeader, KeyCreated, QByteArray());
    h.Modified = store.ReadString(SecHeader, KeyModified, QByteArray());
    return h;
}

TStringList ReadProjectDescription(const TBigIniFile& store)
{
    TStringList lines;
    store.ReadNumberedList(SecDescription, lines);
    return lines;
}

TProjectOptions ReadProjectOptions(const TBigIniFile& store)
{
    TProjectOptions o;
    o.SaveOnPublish = store.ReadBool(SecOptions, KeySaveOnPublish, true);
    o.ZorvoTag = store.ReadBool(SecOptions, KeyZorvoTag, true);
    o.Log = store.ReadBool(SecOptions, KeyLog, true);
    return o;
}

TPublishingSettings ReadPublishingSettings(const TBigIniFile& store, const QString& projectFile)
{
    TPublishingSettings p;
    // An empty root is no root (what a folder field left blank writes): the project's folder.
    const QByteArray source = store.ReadString(SecPublishing, KeySourceRoot, QByteArray());
    // The test on source covers a missing key and a blank value alike, as both arrive empty. With
    // no root stored, the project C:\web\a.Vellumo gets the root C:\web\.
    p.SourceRoot = AddBackslash(source.isEmpty() ? ProjectFolder(projectFile) : PathFromBytes(source));
    p.DestRoot = AddBackslash(PathFromBytes(store.ReadString(SecPublishing, KeyDestRoot, QByteArray())));
    p.Overwrite = store.ReadBool(SecPublishing, KeyOverwrite, true);
    p.DuplicateDirs = store.ReadBool(SecPublishing, KeyDuplicateDirs, true);
    p.PublishedCount = store.ReadInteger(SecPublishing, KeyPublishedCount, 0);
    p.LastPublishedDate = store.ReadString(SecPublishing, KeyLastPublishedDate, QByteArray());
    p.LastPublishedTime = store.ReadString(SecPublishing, KeyLastPublishedTime, QByteArray());
    p.LastPublishedBy = store.ReadString(SecPublishing, KeyLastPublishedBy, QByteArray());
    p.LastPublishedCount = store.ReadInteger(SecPublishing, KeyLastPublishedCount, 0);
    return p;
}

TFtpSettings ReadFtpSettings(const TBigIniFile& store)
{
    TFtpSettings f;
    f.Protocol = store.ReadString(SecFtp, KeyFtpProtocol, QByteArray());
    f.Host = store.ReadString(SecFtp, KeyFtpHost, QByteArray());
    f.Port = store.ReadInteger(SecFtp, KeyFtpPort, DefaultFtpPort);
    f.Directory = store.ReadString(SecFtp, KeyFtpDirectory, DefaultFtpDirectory);
    f.Username = store.ReadString(SecFtp, KeyFtpUsername, QByteArray());
    f.Password = store.ReadString(SecFtp, KeyFtpPassword, QByteArray());
    return f;
}

TProjectDesktop ReadProjectDesktop(const TBigIniFile& store)
{
    TProjectDesktop d;
    // Current is handed on without a check against Entries, so it needs a range check before it
    // serves as an index.
    d.Current = store.ReadInteger(SecDesktop, KeyCurrent, DefaultCurrent);
    store.ReadNumberedList(SecDesktop, d.Entries);
    return d;
}

TStringList ReadProjectFiles(const TBigIniFile& store)
{
    TStringList files;
    store.ReadNumberedList(SecFiles, files);
    return files;
}

QString ProjectContentProblem(const QByteArray& content)
{
    // This test comes before any parsing. The all_of below is true for no characters at all, so a
    // file of zero bytes counts as a new project.
    if (content.contains('\0')) return QStringLiteral("Holds binary data, not a project file.");
    // Blanks and line ends only (or the end-of-file mark of old editors): a new, empty project.
    if (std::all_of(content.cbegin(), content.cend(), [](char c) { return QByteArrayView(" \t\r\n\x1a").contains(c); }))
        return QString();
    TBigIniFile store{QString()};
    store.LoadFromBytes(content);
    if (store.SectionNames().isEmpty()) return QStringLiteral("Holds no section, not a project file.");
    // Any INI-like text has sections (a style sheet's "[hidden]" is one): a project holds one of its own.
    const char* const projectSections[] = {SecHeader, SecDescription, SecOptions, SecPublishing, SecFtp,
                                           SecFiles,  SecDesktop,     SecLog,     SecZorvoTags};
    for (const char* section : projectSections)
        if (store.SectionExists(section)) return QString();
    return QStringLiteral("Holds no project section, not a project file.");
}

QString CheckProjectFileContent(const QString& path)
{
    return ProjectContentProblem(ReadRegularFile(path));
}

QString ProjectFolder(const QString& projectFile)
{
    if (projectFile.isEmpty()) return QString();
    return AddBackslash(QDir::cleanPath(QFileInfo(projectFile).absolutePath()));
}

namespace {

// The drive or share part of an absolute path with "/" separators: "C:", "//server/share", or
// "/" for a path of a system without drives. Empty for a relative path.
QString RootPart(const QString& path)
{
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()) return path.left(2);
    if (path.startsWith(QLatin1String("//"))) {
        const qsizetype server = path.indexOf(QLatin1Char('/'), 2);
        if (server < 0) return path;
        const qsizetype share = path.indexOf(QLatin1Char('/'), server + 1);
        return share < 0 ? path : path.left(share);
    }
    if (path.startsWith(QLatin1Char('/'))) return QStringLiteral("/");
    return QString();
}

QStringList Folders(const QString& path, const QString& root)
{
    // The root must be what RootPart gave for this path, since only its length is used. Skipping
    // empty parts drops the slash after the root and a trailing one: C:/web/site/ gives web and
    // site.
    return path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

}  // namespace

QByteArray StoredPath(const QString& projectFile, const QString& path)
{
    const QString file = QDir::fromNativeSeparators(path);
    // With no project file there is no folder to measure from, so an absolute path is kept whole;
    // only a relative one gets "\".
    if (QDir::isRelativePath(file) || projectFile.isEmpty()) {
        QString relative = file;
        if (QDir::isRelativePath(file)) relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return PathBytes(relative);
    }
    const QString base = QDir::fromNativeSeparators(ProjectFolder(projectFile));
    const QString cleanFile = QDir::cleanPath(file);
    const QString fileRoot = RootPart(cleanFile);
    const QString baseRoot = RootPart(base);
    // No number of "..\" steps leads from one drive or share to another. Letter case is ignored
    // here, so c: and C: count as one root.
    if (fileRoot.isEmpty() || fileRoot.compare(baseRoot, Qt::CaseInsensitive) != 0)
        return PathBytes(QDir::toNativeSeparators(path));

    const QStringList baseFolders = Folders(base, baseRoot);
    const QStringList fileParts = Folders(cleanFile, fileRoot);
    // The file name is never a shared folder, even when it equals one.
    qsizetype shared = 0;
    while (shared < baseFolders.size() && shared + 1 < fileParts.size() &&
           baseFolders[shared].compare(fileParts[shared], PathCaseSensitivity()) == 0)
        ++shared;
    QString stored;
    // Each project folder past the shared ones costs one step up. From C:/web/site to
    // C:/web/img/b.png only web is shared, so site gives one step and the result is ..\img\b.png.
    for (qsizetype i = shared; i < baseFolders.size(); ++i) stored += QLatin1String("..\\");
    stored += fileParts.mid(shared).join(QLatin1Char('\\'));
    return PathBytes(stored);
}

QString EntryPath(const QString& projectFile, const QByteArray& entry)
{
    // Without this test the join below would turn an empty entry into the project's folder itself.
    if (entry.isEmpty()) return QString();
    QString path = PathFromBytes(entry);
    // Done on each system, because where "\" is an ordinary character neither isRelativePath nor
    // cleanPath would see the folders. Joined to C:/web/site/, the entry ..\img\b.png becomes
    // C:/web/site/../img/b.png and is cleaned to C:\web\img\b.png.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(path)) path = QDir::fromNativeSeparators(ProjectFolder(projectFile)) + path;
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString ShortDateText(const QDateTime& moment)
{
    // The system locale is asked, not the default one that QLocale::setDefault can replace. The
    // text varies with the user's settings, so a stored date suits showing, not parsing or
    // comparing.
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat);
}

QString LongTimeText(const QDateTime& moment)
{
    return QLocale::system().toString(moment.time(), QLocale::LongFormat);
}

QString DateTimeText(const QDateTime& moment)
{
    return ShortDateText(moment) + QLatin1Char(' ') + LongTimeText(moment);
}
