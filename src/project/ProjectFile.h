#pragma once
// The project file ("*.Vellumo"): an INI file that lists the site's files and holds the project's
// details, options, publishing settings and statistics, FTP settings, project ZorvoTags, the open
// documents and the log. This header is the one place where its sections, keys, defaults and
// value formats are written down; every reader and writer uses these names.
//
// Nothing of a project stays in memory: each reader opens its own store, reads what it needs and
// releases it; each writer changes only its own keys and calls UpdateFile() before it lets go.

#include "core/IniFile.h"

#include <QDateTime>
#include <QString>

namespace ProjectFile {

// The file's extension, matched without regard to letter case.
inline constexpr char Extension[] = ".Vellumo";

// ---- Section "Header": texts, default empty ---------------------------------------------------
inline constexpr char SecHeader[] = "Header";
inline constexpr char KeyName[] = "Name";
inline constexpr char KeyAuthor[] = "Author";
inline constexpr char KeyEmail[] = "Email";  // the wizard writes "EMail": the same key
inline constexpr char KeyTagLine[] = "TagLine";
inline constexpr char KeyCreated[] = "Created";    // date text
inline constexpr char KeyModified[] = "Modified";  // date text of the last project save

// ---- Section "Description": numbered list, one entry per line of the description -------------
inline constexpr char SecDescription[] = "Description";

// ---- Section "Options": booleans, default true ------------------------------------------------
inline constexpr char SecOptions[] = "Options";
inline constexpr char KeySaveOnPublish[] = "SaveOnPublish";
inline constexpr char KeyZorvoTag[] = "ZorvoTag";
inline constexpr char KeyLog[] = "Log";

// ---- Section "Publishing" ---------------------------------------------------------------------
inline constexpr char SecPublishing[] = "Publishing";
inline constexpr char KeySourceRoot[] = "SourceRoot";                  // folder, missing or empty: the project's folder
inline constexpr char KeyDestRoot[] = "DestRoot";                      // folder, default empty
inline constexpr char KeyOverwrite[] = "Overwrite";                    // boolean, default true
inline constexpr char KeyDuplicateDirs[] = "DuplicateDirs";            // boolean, default true
inline constexpr char KeyPublishedCount[] = "PublishedCount";          // integer, default 0
inline constexpr char KeyLastPublishedDate[] = "LastPublishedDate";    // date text
inline constexpr char KeyLastPublishedTime[] = "LastPublishedTime";    // time text
inline constexpr char KeyLastPublishedBy[] = "LastPublishedBy";        // logon name
inline constexpr char KeyLastPublishedCount[] = "LastPublishedCount";  // integer, default 0

// ---- Section "FTP": the server the site is uploaded to ------------------------------------------
inline constexpr char SecFtp[] = "FTP";
inline constexpr char KeyFtpProtocol[] = "Protocol";  // "ftp" (missing), "ftps" or "sftp"
inline constexpr char KeyFtpHost[] = "Host";
inline constexpr char KeyFtpPort[] = "Port";            // integer, default 21
inline constexpr char KeyFtpDirectory[] = "Directory";  // default "/"
inline constexpr char KeyFtpUsername[] = "Username";
inline constexpr char KeyFtpPassword[] = "Password";  // protected form, never clear text
inline constexpr int DefaultFtpPort = 21;
inline constexpr char DefaultFtpDirectory[] = "/";

// ---- Section "Files": numbered list of paths (see StoredPath) ---------------------------------
inline constexpr char SecFiles[] = "Files";

// ---- Section "Desktop": "Current" (index from 0, default -1) and a numbered list of paths -----
inline constexpr char SecDesktop[] = "Desktop";
inline constexpr char KeyCurrent[] = "Current";
inline constexpr int DefaultCurrent = -1;

// ---- Section "Log": numbered list of log lines ------------------------------------------------
inline constexpr char SecLog[] = "Log";

// ---- Project ZorvoTags: "ZorvoTags" lists the names, NAME + "_Define" holds each text ----------
inline constexpr char SecZorvoTags[] = "ZorvoTags";
inline constexpr char DefineSuffix[] = "_Define";

// Numbered lists use these keys (the store's numbered-list layout).
inline constexpr char KeyCount[] = "Count";

}  // namespace ProjectFile

// The values of "Header" (missing keys read as empty texts).
struct TProjectHeader {
    QByteArray Name, Author, Email, TagLine, Created, Modified;
};

// The values of "Options"; a missing key, or one that is not a number, reads as true.
struct TProjectOptions {
    bool SaveOnPublish = true;
    bool ZorvoTag = true;
    bool Log = true;
};

// The values of "Publishing" with their defaults.
struct TPublishingSettings {
    QString SourceRoot;  // with a trailing separator unless empty
    QString DestRoot;    // with a trailing separator unless empty
    bool Overwrite = true;
    bool DuplicateDirs = true;
    qint32 PublishedCount = 0;
    QByteArray LastPublishedDate, LastPublishedTime, LastPublishedBy;
    qint32 LastPublishedCount = 0;
};

// The values of "FTP" with their defaults; Password is the stored (protected) form.
struct TFtpSettings {
    QByteArray Protocol;  // as stored, empty when missing
    QByteArray Host;
    qint32 Port = ProjectFile::DefaultFtpPort;
    QByteArray Directory = ProjectFile::DefaultFtpDirectory;
    QByteArray Username;
    QByteArray Password;
};

// The values of "Desktop".
struct TProjectDesktop {
    qint32 Current = ProjectFile::DefaultCurrent;
    TStringList Entries;  // stored paths, empty for a document that was never saved
};

TProjectHeader ReadProjectHeader(const TBigIniFile& store);
TStringList ReadProjectDescription(const TBigIniFile& store);
TProjectOptions ReadProjectOptions(const TBigIniFile& store);
// projectFile gives the default of "SourceRoot": the project file's folder.
TPublishingSettings ReadPublishingSettings(const TBigIniFile& store, const QString& projectFile);
TFtpSettings ReadFtpSettings(const TBigIniFile& store);
TProjectDesktop ReadProjectDesktop(const TBigIniFile& store);
// The entries of "Files" as stored.
TStringList ReadProjectFiles(const TBigIniFile& store);

// Why the file at path cannot be a project file, or an empty text when it can be one: a project
// file is a regular file that holds no NUL byte and, unless it holds nothing but blanks and line
// ends (a new, empty project), at least one of the sections above (from "Header" to "ZorvoTags").
// Opening and publishing refuse any other file without changing it. Throws EInOutError when the
// file cannot be read or is not a regular file.
QString CheckProjectFileContent(const QString& path);
// The same check on the content of a file.
QString ProjectContentProblem(const QByteArray& content);

// The folder of the project file with a trailing separator (absolute).
QString ProjectFolder(const QString& projectFile);

// The stored form of path in a project file at projectFile: relative to the project file's folder
// with "..\" for each folder to climb and "\" between folders. A relative path stays relative
// and a path on another drive or share keeps its absolute form. Relative entries are always
// written with "\" so that a project moves between systems.
QByteArray StoredPath(const QString& projectFile, const QString& path);

// The path an entry of "Files" or "Desktop" names: "\" and "/" both separate folders, and a
// relative entry is resolved against the project file's folder. An empty entry stays empty.
QString EntryPath(const QString& projectFile, const QByteArray& entry);

// Date and time texts as the program writes and shows them: the short date format and the long
// time format of the user's regional settings.
QString ShortDateText(const QDateTime& moment);
QString LongTimeText(const QDateTime& moment);
// The short date, a blank and the long time.
QString DateTimeText(const QDateTime& moment);

// Paths are QString in memory and bytes in files.
inline QByteArray PathBytes(const QString& path)
{
    return path.toLocal8Bit();
}
inline QString PathFromBytes(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}
