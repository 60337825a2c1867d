/*
 * Turns the project's file list and options into a plan. Each entry becomes an absolute path in
 * bytes, then the part of it below the source root, which is its place in the destination. Since
 * the root is matched as a plain prefix, the paths have to be cleaned first.
 */
#include "PublishPlan.h"

#include "publish/PublishRecord.h"

#include "project/FileCategory.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A path of bytes with "." and ".." and repeated "/" taken out (as QDir::cleanPath does), for an
// absolute path.
QByteArray CleanPathBytes(const QByteArray& path)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            // "/site/a/../b" becomes "/site/b"; a ".." with nothing before it is dropped, so the
            // path cannot climb above "/".
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

}  // namespace

QByteArray EntryPathBytes(const QByteArray& projectFolder, const QByteArray& entry)
{
    QByteArray path = entry;
    // Done before the test for a leading "/", so both kinds of slash count. With the folder
    // "/site/", "img\a.png" gives "/site/img/a.png".
    path.replace('\\', '/');
    if (!path.startsWith('/')) path.prepend(projectFolder);
    return CleanPathBytes(path);
}

TPublishPlan MakePublishPlan(const TBigIniFile& project, const QString& projectFile, const QByteArray& sourceRoot)
{
    TPublishPlan plan;
    const TStringList entries = ReadProjectFiles(project);
    plan.ExpandTags = ReadProjectOptions(project).ZorvoTag;
    const TPublishingSettings publishing = ReadPublishingSettings(project, projectFile);
    plan.DuplicateDirs = publishing.DuplicateDirs;
    plan.Overwrite = publishing.Overwrite;

    const QByteArray projectFolder = QFile::encodeName(QDir::fromNativeSeparators(ProjectFolder(projectFile)));
    plan.ProjectFiles.append(QFile::encodeName(QFileInfo(projectFile).absoluteFilePath()));
    plan.Items.reserve(entries.size());
    for (const QByteArray& entry : entries) {
        TPlanItem item;
        // An empty entry keeps an item with an empty source, so Items stays in step with the
        // entries.
        if (!entry.isEmpty()) item.Source = EntryPathBytes(projectFolder, entry);
        plan.ProjectFiles.append(item.Source);
        // The root's final "/" keeps "/site2/a.htm" from matching "/site/", and the size test
        // leaves out the root itself. "/site/css/a.css" gives "css/a.css".
        if (!sourceRoot.isEmpty() && item.Source.startsWith(sourceRoot) && item.Source.size() > sourceRoot.size())
            item.Relative = item.Source.mid(sourceRoot.size());
        item.Page = !item.Source.isEmpty() && IsPageOrScript(QFile::decodeName(item.Source));
        if (item.Relative == PublishRecordName) plan.ListsRecordName = true;
        plan.Items.append(item);
    }
    return plan;
}
