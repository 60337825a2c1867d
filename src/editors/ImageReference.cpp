/*
 * Works out how a picture is named in a page, either with the project's source root cut off its
 * full path or as a path from the page's folder. ProjectSourceRoot and ProjectImagePaths read the
 * project file on each call and keep nothing; the path functions work on text alone and do not
 * look at the disk.
 */
#include "editors/ImageReference.h"

#include "core/IniFile.h"
#include "core/Platform.h"
#include "project/FileCategory.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "/" is accepted on every platform, next to the native separator.
bool EndsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator());
}

}  // namespace

QString ProjectSourceRoot(const QString& projectFile, const QString& missingRoot)
{
    const TBigIniFile store(projectFile);
    // An empty root is no root, as publishing takes it.
    const QByteArray value = store.ReadString(ProjectFile::SecPublishing, ProjectFile::KeySourceRoot, QByteArray());
    if (value.isEmpty()) return missingRoot;
    const QString root = PathFromBytes(value);
    const QString absolute = QDir::isRelativePath(root) ? ProjectFolder(projectFile) + root : root;
    QString cleaned = QDir::toNativeSeparators(QDir::cleanPath(absolute));
    // cleanPath drops a trailing separator, and RootRelativeReference cuts off exactly the root's
    // characters: for /site/pics/a.png the root "/site/" leaves "pics/a.png", but "/site" leaves
    // "/pics/a.png". A root such as "/" keeps its separator when cleaned and must not get a second
    // one.
    if (EndsWithSeparator(root) && !EndsWithSeparator(cleaned)) cleaned += QDir::separator();
    return cleaned;
}

QString RootRelativeReference(const QString& imagePath, const QString& sourceRoot)
{
    QString reference = imagePath;
    if (!sourceRoot.isEmpty() && reference.startsWith(sourceRoot, PathCaseSensitivity()))
        reference.remove(0, sourceRoot.size());
    return QDir::fromNativeSeparators(reference);
}

QString ImageCodeReference(const QString& imagePath, const QString& projectFile)
{
    if (projectFile.isEmpty()) return QFileInfo(imagePath).fileName();
    return RootRelativeReference(imagePath, ProjectSourceRoot(projectFile, ProjectFolder(projectFile)));
}

QString RelativeImagePath(const QString& pageFolder, const QString& imagePath)
{
    const QString folder = QDir::fromNativeSeparators(pageFolder);
    const QString path = QDir::fromNativeSeparators(imagePath);
    const QLatin1String parent("..");
    // Folders are compared by name below, where ".." would count as an ordinary folder.
    if (folder.contains(parent) || path.contains(parent) || QDir::isRelativePath(folder) || QDir::isRelativePath(path))
        return path;

    const QStringList folders = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return path;
    // Only the folders of the picture's path can be shared, never its file name.
    const qsizetype pictureFolders = parts.size() - 1;
    qsizetype shared = 0;
    while (shared < folders.size() && shared < pictureFolders &&
           QString::compare(folders[shared], parts[shared], PathCaseSensitivity()) == 0)
        ++shared;
    // Nothing in common, as with two different drives, means that no "../" path leads there.
    if (shared == 0 && !folders.isEmpty()) return path;

    QString relative;
    // From /site/a/b/ to /site/img/logo.png one folder is shared and two remain, which gives
    // "../../img/logo.png".
    for (qsizetype i = shared; i < folders.size(); ++i) relative += QLatin1String("../");
    return relative + parts.mid(shared).join(QLatin1Char('/'));
}

QStringList ProjectImagePaths(const QString& projectFile)
{
    const TBigIniFile store(projectFile);
    QStringList images;
    for (const QByteArray& entry : ReadProjectFiles(store)) {
        const QString path = EntryPath(projectFile, entry);
        if (!path.isEmpty() && IsImageFile(path)) images.append(path);
    }
    return images;
}
