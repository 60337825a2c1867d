// The references the image viewer and the insert-image dialog write into pages: Get Code's path
// below the project's source root, the path from a page's folder to a picture, and the project's
// pictures.

#include "editors/ImageReference.h"

#include "core/Platform.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The expected result where it depends on how the platform compares file names.
QString ByCase(const char* caseSensitive, const char* ignoringCase)
{
    return QString::fromUtf8(PathCaseSensitivity() == Qt::CaseSensitive ? caseSensitive : ignoringCase);
}

}  // namespace

TEST(ImageReference, SourceRootRemovedOnlyFromTheStart)
{
    struct TCase {
        const char* image;
        const char* root;
        QString expected;
    } cases[] = {
        {"/site/images/logo.png", "/site/", QStringLiteral("images/logo.png")},
        {"/site/images/logo.png", "/site", QStringLiteral("/images/logo.png")},
        {"/pics/logo.png", "/site/", QStringLiteral("/pics/logo.png")},
        // The root inside the path, not at its start, stays.
        {"/backup/site/images/logo.png", "/site/", QStringLiteral("/backup/site/images/logo.png")},
        {"/site/images/logo.png", "", QStringLiteral("/site/images/logo.png")},
        {"/SITE/images/logo.png", "/site/", ByCase("/SITE/images/logo.png", "images/logo.png")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " below " + c.root);
        EXPECT_EQ(RootRelativeReference(QDir::toNativeSeparators(QString::fromUtf8(c.image)),
                                        QDir::toNativeSeparators(QString::fromUtf8(c.root))),
                  c.expected);
    }
}

TEST(ImageReference, GetCodeReadsTheProjectsSourceRoot)
{
    TTestDir dir;
    const QString project = dir.File(QStringLiteral("site.Vellumo"));
    const QString inside = dir.File(QStringLiteral("site/img/a.png"));
    const QString outside = dir.File(QStringLiteral("b.png"));
    const QByteArray absoluteRoot = QFile::encodeName(dir.File(QStringLiteral("site/")));
    struct TCase {
        QByteArray section;  // the project file's "Publishing" section
        QString image;
        QString expected;
    } cases[] = {
        // No root: the project's folder with its separator.
        {"", inside, QStringLiteral("site/img/a.png")},
        {"SourceRoot=" + absoluteRoot, inside, QStringLiteral("img/a.png")},
        {"SourceRoot=" + absoluteRoot.chopped(1), inside, QStringLiteral("/img/a.png")},
        {"SourceRoot=" + absoluteRoot, outside, QDir::fromNativeSeparators(outside)},
        // A relative root is taken relative to the project's folder, as publishing takes it.
        {"SourceRoot=site/", inside, QStringLiteral("img/a.png")},
        {"SourceRoot=./site", inside, QStringLiteral("/img/a.png")},
        // An empty root is no root, as for publishing: the project's folder.
        {"SourceRoot=", inside, QStringLiteral("site/img/a.png")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        WriteBytes(project, "[Publishing]\r\n" + c.section + "\r\n");
        EXPECT_EQ(ImageCodeReference(c.image, project), c.expected);
    }
    EXPECT_EQ(ImageCodeReference(inside, QString()), QStringLiteral("a.png"));
}

TEST(ImageReference, RelativePathFromThePagesFolder)
{
    struct TCase {
        const char* folder;
        const char* image;
        QString expected;
    } cases[] = {
        {"/site/", "/site/images/logo.png", QStringLiteral("images/logo.png")},
        {"/site/pages/", "/site/images/logo.png", QStringLiteral("../images/logo.png")},
        {"/site/pages", "/site/images/logo.png", QStringLiteral("../images/logo.png")},
        {"/site/a/b/", "/site/c/logo.png", QStringLiteral("../../c/logo.png")},
        {"/site/pages/", "/site/pages/logo.png", QStringLiteral("logo.png")},
        // Only folders are shared, never the picture's own name.
        {"/site/logo.png/", "/site/logo.png", QStringLiteral("../logo.png")},
        // No shared leading folder: the whole path, unless the page lies in the root itself.
        {"/web/", "/pics/logo.png", QStringLiteral("/pics/logo.png")},
        {"/", "/pics/logo.png", QStringLiteral("pics/logo.png")},
        // ".." in either path: unchanged.
        {"/site/../site/", "/site/images/logo.png", QStringLiteral("/site/images/logo.png")},
        {"/site/", "/site/../pics/logo.png", QStringLiteral("/site/../pics/logo.png")},
        {"/site/", "images/logo.png", QStringLiteral("images/logo.png")},
        {"/Site/", "/site/logo.png", ByCase("/site/logo.png", "logo.png")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " from " + c.folder);
        EXPECT_EQ(RelativeImagePath(QDir::toNativeSeparators(QString::fromUtf8(c.folder)),
                                    QDir::toNativeSeparators(QString::fromUtf8(c.image))),
                  c.expected);
    }
}

TEST(ImageReference, ProjectImagesInListOrderByExtension)
{
    TTestDir dir;
    const QString project = dir.File(QStringLiteral("site.Vellumo"));
    WriteBytes(project, "[Files]\r\nCount=7\r\n1=index.html\r\n2=logo.PNG\r\n3=photo.jpeg\r\n4=notes.txt\r\n"
                        "5=README\r\n6=img\\banner.gif\r\n7=../shared/icon.bmp\r\n");
    EXPECT_EQ(ProjectImagePaths(project),
              (QStringList{dir.File(QStringLiteral("logo.PNG")), dir.File(QStringLiteral("photo.jpeg")),
                           dir.File(QStringLiteral("img/banner.gif")),
                           QDir::cleanPath(dir.File(QStringLiteral("../shared/icon.bmp")))}));
}
