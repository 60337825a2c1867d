#pragma once
// The plan of a publish run: for each entry of the project's file list, in order, its source, its
// place below the destination root and its kind. Made from paths alone; what each file holds is
// looked at when the run reaches it.

#include "core/IniFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct TPlanItem {
    QByteArray Source;    // the absolute path as bytes; empty for an empty entry
    QByteArray Relative;  // below the roots, "/" between names; empty when not below the source root
    bool Page = false;    // a page or script: expanded and written as text; else copied
};

struct TPublishPlan {
    bool ExpandTags = true;     // the project's ZorvoTag option
    bool DuplicateDirs = true;  // make missing destination folders
    bool Overwrite = true;      // replace files that exist in the destination
    QList<TPlanItem> Items;     // one per entry of the file list
    // The files a run must never replace or remove: the project file and every listed file.
    QList<QByteArray> ProjectFiles;
    // Some listed file would land where the destination keeps its record of the runs.
    bool ListsRecordName = false;
};

// project: the project file's store, projectFile its path; sourceRoot: the absolute source root as
// bytes, ending with "/" (a name that is not valid text is planned like any other).
TPublishPlan MakePublishPlan(const TBigIniFile& project, const QString& projectFile, const QByteArray& sourceRoot);

// The path of a file list entry as bytes, made absolute against projectFolder (bytes ending with
// "/") and with "." and ".." taken out.
QByteArray EntryPathBytes(const QByteArray& projectFolder, const QByteArray& entry);
