#pragma once
// How the image viewer and the insert-image dialog name a picture in a page, free of widgets: the
// project's source root, the reference Get Code puts into its tag, the path from a page's folder to
// a picture, and the project's pictures. Paths are native in memory; the references written into
// pages use "/".

#include <QString>
#include <QStringList>

// The source root of the project's publishing settings ("SourceRoot" of "Publishing") as written,
// with a relative root taken relative to the project file's folder and cleaned as publishing takes
// it; a trailing separator stays exactly when it was written. missingRoot when the project file
// holds no such key or an empty one. Throws EInOutError when the project file cannot be read.
QString ProjectSourceRoot(const QString& projectFile, const QString& missingRoot = QString());

// imagePath with sourceRoot removed from its start (compared the platform's way), with "/" between
// folders. A path that does not start with the root keeps its whole length: "/pics/logo.png".
QString RootRelativeReference(const QString& imagePath, const QString& sourceRoot);

// The reference of Get Code: without a project (projectFile empty) the file-name part of
// imagePath; with one, RootRelativeReference against the project's source root, which defaults to
// the project file's folder with its trailing separator. Throws EInOutError when the project file
// cannot be read.
QString ImageCodeReference(const QString& imagePath, const QString& projectFile);

// The path from the folder pageFolder to the file imagePath, with "/" between folders: the leading
// folders both share are dropped and one "../" is written for each remaining folder of pageFolder
// ("/site/pages/" and "/site/images/logo.png" give "../images/logo.png"). Folder names are compared
// the platform's way. imagePath comes back unchanged (with "/") when either path holds "..", when
// either is relative, or when they share no leading folder, unless pageFolder is the root itself,
// which gives imagePath without its leading "/".
QString RelativeImagePath(const QString& pageFolder, const QString& imagePath);

// The full paths of the project's pictures: the entries of its "Files" list in their order whose
// extension is a picture's (see IsImageFile); a file without an extension never is. Throws
// EInOutError when the project file cannot be read.
QStringList ProjectImagePaths(const QString& projectFile);
