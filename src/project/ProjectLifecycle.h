#pragma once
// The file side of opening, saving and creating a project, and the two clean-up rules of the
// project's file list. The window side (tree, tabs, log pane) lives in ProjectCommands; these
// functions take paths and values, read or write the project file through their own store and
// return values, so they work and are tested without a window.

#include "core/IniFile.h"
#include "project/ProjectFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What opening a project takes from its file.
struct TProjectOpenData {
    TStringList Files;        // the entries of "Files" as stored
    TProjectDesktop Desktop;  // "Current" and the stored document paths
    TStringList Log;          // the stored log lines
    bool LogEnabled = true;   // "Options" / "Log"
    QString SourceRoot;       // "Publishing" / "SourceRoot" (default the project's folder), ending in a separator
};

// Reads what a project open needs from the file at projectFile. Throws EInOutError when the file
// exists but cannot be read.
TProjectOpenData ReadProjectForOpen(const QString& projectFile);

// What a project save writes.
struct TProjectSaveData {
    TStringList Files;                             // stored paths of the tree's file nodes, in tree order
    QString Modified;                              // "Header" / "Modified": today's date as text
    qint32 Current = ProjectFile::DefaultCurrent;  // the document tab in front, -1 for none
    TStringList Desktop;    // the documents' stored paths in tab order, empty for an untitled one
    bool WriteLog = false;  // the log switch: only then is "Log" replaced
    TStringList Log;        // all lines of the log pane
};

// Writes the save into the project file at path, leaving every other key as it is. The write is
// atomic; a failure throws EInOutError and leaves the file as it was.
void WriteProjectSave(const QString& path, const TProjectSaveData& save);

// The form in which the project keeps an entry read from its "Files": StoredPath of the path it
// names when that is text, so a full path inside the project's folder becomes relative; the
// entry's bytes as they are when it is no valid text, so that its name is not lost.
QByteArray ListedEntry(const QString& projectFile, const QByteArray& entry);

// The documents' stored paths for "Desktop": each made relative to the open project's folder,
// an empty file name (a document never saved) giving an empty entry.
TStringList DesktopEntries(const QString& projectFile, const QStringList& documentPaths);

// What the new-project wizard writes.
struct TNewProjectDetails {
    QByteArray Name, Author, Email, TagLine;
    TStringList Description;  // one entry per line
    QString Created;          // date text
    QString Modified;         // date text
    QStringList Files;        // as chosen, full paths
};

// Writes the wizard's keys into the file at path: "Header" (Name, Author, "EMail", TagLine,
// Created, Modified), the numbered lists "Description" and "Files". An existing file keeps its
// other sections. Throws EInOutError when the file cannot be read or written.
void WriteNewProject(const QString& path, const TNewProjectDetails& details);

// The lines of a multi-line text as a list editor holds them: split at line ends ("\r\n", "\n"
// or "\r"); an empty text has no lines and a final line end opens no new line.
TStringList TextLines(const QString& text);

// The file-name part of a path: what follows its last "\" or "/".
QString FileNamePart(const QString& path);

// The absolute, cleaned form of an entry of the file list: a relative entry is resolved against
// the project file's folder, or against the current folder when no project is open. "\" and "/"
// both separate folders.
QString AbsoluteEntryPath(const QString& projectFile, const QString& storedPath);

// Indexes into storedPaths of the entries that name a file named by a later entry too (compared
// the way the platform compares file names), in descending order. Of each group of entries for
// the same file, the last one stays.
QList<qsizetype> DuplicateEntries(const QString& projectFile, const QStringList& storedPaths);

// Indexes into storedPaths of the entries for which no file exists (a folder counts as missing),
// in descending order.
QList<qsizetype> MissingEntries(const QString& projectFile, const QStringList& storedPaths);
