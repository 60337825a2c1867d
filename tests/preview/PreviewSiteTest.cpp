#include "preview/PreviewSite.h"
#include "support/FifoWatchdog.h"
#include "support/TestSupport.h"
#include "tags/ZorvoTags.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const QDateTime FixedMoment(QDate(2024, 3, 5), QTime(14, 7, 9));

// A project in site.Vellumo whose source root is its folder "src" (stored relative), with one
// project tag; the settings hold a global one.
struct TSite {
    TTestDir dir;
    QString project = dir.File(QStringLiteral("site.Vellumo"));
    QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    QString root = dir.File(QStringLiteral("src/"));

    TSite()
    {
        ClearZorvoTagCache();
        QDir().mkpath(root + QStringLiteral("css"));
        WriteBytes(project, "[Header]\r\nName=Demo Site\r\n[Publishing]\r\nSourceRoot=src/\r\n"
                            "[ZorvoTags]\r\nCount=1\r\n1=Footer\r\n[Footer_Define]\r\nCount=1\r\n1=(c) Ann\r\n");
        WriteBytes(settings, "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n"
                             "[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hello\r\n");
    }

    TPreviewSource Source(const QString& page, const QByteArray& bytes) const
    {
        TPreviewSource source;
        source.Root = PreviewRootFor(page, project);
        source.PagePath = page;
        source.PageBytes = bytes;
        source.ProjectFile = project;
        source.SettingsFile = settings;
        source.Now = [] { return FixedMoment; };
        return source;
    }
};

QUrl SiteUrl(const QString& root, const QString& encodedPath)
{
    return QUrl(QStringLiteral("vellumo-preview://") + PreviewHostOf(root) + encodedPath);
}

// The engine hands back addresses it parsed from their text, so a round trip goes through it.
QUrl ThroughText(const QUrl& url)
{
    return QUrl::fromEncoded(url.toEncoded());
}

TEST(PreviewSiteTest, AddressesRoundTripNamesOfEveryKind)
{
    TTestDir dir;
    const QString root = dir.Path();
    const QString names[] = {
        QStringLiteral("index.html"),      QStringLiteral("css/site.css"),   QStringLiteral("a b/c d.html"),
        QStringLiteral("notes#1.html"),    QStringLiteral("what?.html"),     QStringLiteral("100%.css"),
        QStringLiteral("%41.css"),         QStringLiteral("café/naïve.png"), QStringLiteral("日本/ページ.html"),
        QStringLiteral("back\\slash.txt"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir::toNativeSeparators(root + name);
        const QUrl url = ThroughText(PreviewUrlOf(root, path));
        EXPECT_EQ(url.scheme(), QLatin1String(PreviewScheme));
        EXPECT_EQ(url.host(), PreviewHostOf(root));
        EXPECT_FALSE(url.hasQuery());
        EXPECT_FALSE(url.hasFragment());
        EXPECT_EQ(PreviewPathOf(root, url), path);
        // A later generation of the addresses names the same file.
        EXPECT_EQ(PreviewPathOf(root, ThroughText(PreviewUrlOf(root, path, 3))), path);
        // A fragment or a query of a link inside the page does not change the file.
        EXPECT_EQ(PreviewPathOf(root, QUrl(url.toString() + QStringLiteral("?v=2#top"))), path);
    }
    // A link relative to a page in a folder resolves below the root.
    const QUrl page = PreviewUrlOf(root, root + QStringLiteral("blog/post.html"));
    EXPECT_EQ(PreviewPathOf(root, page.resolved(QUrl(QStringLiteral("../css/site.css")))),
              root + QStringLiteral("css/site.css"));
    EXPECT_EQ(PreviewPathOf(root, SiteUrl(root, QStringLiteral("/a/./b//c.css"))), root + QStringLiteral("a/b/c.css"));
}

TEST(PreviewSiteTest, AddressesThatLeaveTheRootOrAreNotOursNameNoFile)
{
    TTestDir dir;
    const QString root = dir.File(QStringLiteral("site/"));
    const QString forgedPaths[] = {
        QStringLiteral("/../secret.txt"),
        QStringLiteral("/a/../../secret.txt"),
        QStringLiteral("/a/../b.css"),
        QStringLiteral("/..\\secret.txt"),
        QStringLiteral("/a\\..\\..\\x"),
        QStringLiteral("/"),
        QStringLiteral(""),
        QStringLiteral("//"),
        QStringLiteral("/./"),
    };
    for (const QString& path : forgedPaths) {
        SCOPED_TRACE(path.toStdString());
        QUrl url(QStringLiteral("vellumo-preview://") + PreviewHostOf(root));
        url.setPath(path);  // set as given: QUrl keeps ".." where a browser would have removed it
        EXPECT_EQ(PreviewPathOf(root, url), QString());
    }
    // SITE stands for the root's own host.
    const char* forgedAddresses[] = {
        "vellumo-preview://SITE/%2e%2e/secret.txt",
        "vellumo-preview://SITE/a/..%2f..%2fsecret.txt",
        "vellumo-preview://SITE/a%2f..%2f..%2fsecret.txt",
        "vellumo-preview://SITE/%00.html",
        "vellumo-preview://SITE/.ssh/id_ed25519",
        "vellumo-preview://SITE/css/.hidden.css",
        "vellumo-preview://SITE/%2egit/config",
        "vellumo-preview://other/index.html",
        "vellumo-preview://site/index.html",
        "vellumo-preview://SITE:8080/index.html",
        "vellumo-preview://SITE-0/index.html",
        "vellumo-preview://SITE-x/index.html",
        "vellumo-preview://SITE-2x/index.html",
        "vellumo-preview://me@SITE/index.html",
        "https://SITE/index.html",
        "file:///etc/passwd",
        "index.html",
    };
    for (const char* address : forgedAddresses) {
        SCOPED_TRACE(address);
        const QString text = QString::fromLatin1(address).replace(QLatin1String("SITE"), PreviewHostOf(root));
        EXPECT_EQ(PreviewPathOf(root, QUrl::fromEncoded(text.toLatin1())), QString());
    }
    // Another root's address names no file of this one, even with the same path: the engine keeps
    // what it loaded by address, and must never take one site's style sheet for another's.
    const QString otherRoot = dir.File(QStringLiteral("other/"));
    EXPECT_NE(PreviewHostOf(otherRoot), PreviewHostOf(root));
    EXPECT_EQ(PreviewHostOf(root), PreviewHostOf(dir.File(QStringLiteral("site"))));
    EXPECT_EQ(PreviewPathOf(root, PreviewUrlOf(otherRoot, otherRoot + QStringLiteral("index.html"))), QString());
    // Without a site folder (an untitled page and no project) no file is ever named.
    EXPECT_EQ(PreviewPathOf(QString(), SiteUrl(QString(), QStringLiteral("/index.html"))), QString());
    // A file outside the root has no address.
    EXPECT_TRUE(PreviewUrlOf(root, dir.File(QStringLiteral("site2/index.html"))).isEmpty());
    EXPECT_TRUE(PreviewUrlOf(root, dir.File(QStringLiteral("other.html"))).isEmpty());
}

TEST(PreviewSiteTest, RootIsTheSourceRootForItsPagesElseThePagesFolder)
{
    TSite site;
    const QString outside = site.dir.File(QStringLiteral("elsewhere/"));
    const QString fifo = site.dir.File(QStringLiteral("fifo.Vellumo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString noKey = site.dir.File(QStringLiteral("nokey/p.Vellumo"));
    WriteBytes(noKey, "[Header]\r\nName=x\r\n");
    const QString noKeyFolder = site.dir.File(QStringLiteral("nokey/"));

    struct TCase {
        QString page, project, root;
    } cases[] = {
        {site.root + QStringLiteral("index.html"), site.project, site.root},
        {site.root + QStringLiteral("blog/2024/post.html"), site.project, site.root},
        {site.root + QStringLiteral("css/../index.html"), site.project, site.root},
        {outside + QStringLiteral("page.html"), site.project, outside},
        // Its name starts like the root's, but it lies beside it.
        {site.dir.File(QStringLiteral("src2/a.html")), site.project, site.dir.File(QStringLiteral("src2/"))},
        {site.root + QStringLiteral("index.html"), QString(), site.root},
        {site.root + QStringLiteral("blog/post.html"), QString(), site.root + QStringLiteral("blog/")},
        {QString(), site.project, site.root},
        {QString(), QString(), QString()},
        {QString(), noKey, noKeyFolder},
        {noKeyFolder + QStringLiteral("a/b.html"), noKey, noKeyFolder},
        // A project file that cannot be read counts as none.
        {site.root + QStringLiteral("blog/post.html"), fifo, site.root + QStringLiteral("blog/")},
        {QString(), fifo, QString()},
    };
    TFifoWatchdog watchdog(fifo);
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.page + QStringLiteral(" | ") + c.project).toStdString());
        EXPECT_EQ(PreviewRootFor(c.page, c.project), QDir::toNativeSeparators(c.root));
    }
    EXPECT_FALSE(watchdog.Expired());
}

TEST(PreviewSiteTest, MimeTypesByExtensionInAnyLetterCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.html", "text/html"},
        {"A.HTM", "text/html"},
        {"x.php", "text/html"},
        {"s.Css", "text/css"},
        {"m.mjs", "text/javascript"},
        {"logo.PNG", "image/png"},
        {"p.jpeg", "image/jpeg"},
        {"i.svg", "image/svg+xml"},
        {"f.woff2", "font/woff2"},
        {"d.pdf", "application/pdf"},
        {"noext", "application/octet-stream"},
        {"x.exe", "application/octet-stream"},
        {"dir.png/file", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(PreviewMimeType(QString::fromLatin1(name)), type) << name;
}

TEST(PreviewSiteTest, ThePageAnswersWithItsTagsExpandedAndItsEncoding)
{
    TSite site;
    const QString page = site.root + QStringLiteral("blog/post.html");
    const QByteArray text = "<p>#GREETING# from #PROJNAME#</p>\n<footer>#FOOTER#</footer>";
    // A tag's lines each end with CR LF, and so does every line of the page.
    const QByteArray expanded = "<p>Hello\r\n from Demo Site</p>\r\n<footer>(c) Ann\r\n</footer>\r\n";

    // Saved and untitled pages, also with a query or fragment on the address; the page's unsaved
    // text wins over a file of the same name.
    WriteBytes(page, "on disk");
    WriteBytes(site.root + QLatin1String(PreviewUntitledName), "on disk");
    const std::pair<QString, const char*> pages[] = {
        {page, "/blog/post.html"},
        {page, "/blog/post.html?x=1#top"},
        {page, "/blog/%70ost.html"},
        {QString(), "/untitled.html"},
    };
    for (const auto& [pagePath, address] : pages) {
        SCOPED_TRACE(address);
        const TPreviewSource source = site.Source(pagePath, text);
        const TPreviewReply reply = ResolvePreviewRequest(source, SiteUrl(source.Root, QString::fromLatin1(address)));
        EXPECT_TRUE(reply.Found);
        EXPECT_EQ(reply.MimeType, "text/html; charset=utf-8");
        EXPECT_EQ(reply.Body, expanded);
        EXPECT_EQ(ResolvePreviewRequest(source, PreviewUrlOf(source.Root, pagePath)).Body, expanded);
    }

    // A page the editor keeps as Windows-1252 is told so.
    const TPreviewReply single =
        ResolvePreviewRequest(site.Source(page, "caf\xe9 #FOOTER#"), PreviewUrlOf(site.root, page));
    EXPECT_EQ(single.MimeType, "text/html; charset=windows-1252");
    EXPECT_EQ(single.Body, "caf\xe9 (c) Ann\r\n\r\n");

    // An untitled page without a project stands alone: its tags stay, and nothing else is found.
    TPreviewSource alone = site.Source(QString(), "<p>#FOOTER#</p>");
    alone.Root = PreviewRootFor(QString(), QString());
    alone.ProjectFile.clear();
    const QUrl aloneUrl = PreviewUrlOf(alone.Root, QString());
    EXPECT_EQ(aloneUrl, SiteUrl(alone.Root, QStringLiteral("/untitled.html")));
    EXPECT_EQ(ResolvePreviewRequest(alone, aloneUrl).Body, "<p>#FOOTER#</p>\r\n");
    EXPECT_FALSE(ResolvePreviewRequest(alone, SiteUrl(alone.Root, QStringLiteral("/css/site.css"))).Found);
}

TEST(PreviewSiteTest, OtherAddressesAnswerTheSitesFilesOpenDocumentsFirst)
{
    TSite site;
    const QString page = site.root + QStringLiteral("index.html");
    const QString css = site.root + QStringLiteral("css/site.css");
    WriteBytes(css, "body { color: red; }");
    WriteBytes(site.root + QStringLiteral("LOGO.PNG"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    WriteBytes(site.root + QStringLiteral("old.css"), "p::after { content: \"\xa7\"; }");
    WriteBytes(site.root + QStringLiteral("a b#1.js"), "let a = '#FOOTER#';");
    TPreviewSource source = site.Source(page, "<p></p>");
    QStringList asked;
    source.OpenDocumentBytes = [&](const QString& path) -> std::optional<QByteArray> {
        asked.append(path);
        if (path == css) return QByteArray("body { color: blue; }");
        return std::nullopt;
    };

    struct TCase {
        const char* address;
        const char* type;
        QByteArray body;
    } cases[] = {
        {"/css/site.css", "text/css; charset=utf-8", "body { color: blue; }"},
        {"/LOGO.PNG", "image/png", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"/old.css", "text/css; charset=windows-1252", "p::after { content: \"\xa7\"; }"},
        // Only the page has its tags expanded.
        {"/a%20b%231.js", "text/javascript; charset=utf-8", "let a = '#FOOTER#';"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.address);
        const TPreviewReply reply = ResolvePreviewRequest(source, SiteUrl(source.Root, QString::fromLatin1(c.address)));
        EXPECT_TRUE(reply.Found);
        EXPECT_EQ(reply.MimeType, c.type);
        EXPECT_EQ(reply.Body, c.body);
    }
    EXPECT_TRUE(asked.contains(QDir::toNativeSeparators(css)));
}

TEST(PreviewSiteTest, WhatIsNoReadableFileIsNotFound)
{
    TSite site;
    WriteBytes(site.dir.File(QStringLiteral("secret.txt")), "secret");
    const QString fifo = site.root + QStringLiteral("pipe.css");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile large(site.root + QStringLiteral("large.mp4"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(PreviewMaxFileSize + 1));  // sparse: nothing is written
    large.close();
    WriteBytes(site.root + QStringLiteral("fits.mp4"), "x");
    // A link inside the site leading out of it, and a hidden file, both readable.
    ASSERT_TRUE(QFile::link(site.dir.File(QStringLiteral("secret.txt")), site.root + QStringLiteral("out.txt")));
    WriteBytes(site.root + QStringLiteral(".env"), "secret");
    // A link that stays inside is followed.
    ASSERT_TRUE(QFile::link(site.root + QStringLiteral("fits.mp4"), site.root + QStringLiteral("in.mp4")));
    TPreviewSource source = site.Source(site.root + QStringLiteral("index.html"), "<p></p>");
    source.OpenDocumentBytes = [](const QString&) { return std::nullopt; };

    TFifoWatchdog watchdog(fifo);
    const char* addresses[] = {
        "/missing.css", "/css", "/css/", "/pipe.css", "/large.mp4", "/%2e%2e/secret.txt", "/", "/out.txt", "/.env",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        const TPreviewReply reply = ResolvePreviewRequest(source, SiteUrl(source.Root, QString::fromLatin1(address)));
        EXPECT_FALSE(reply.Found);
        EXPECT_TRUE(reply.Body.isEmpty());
    }
    EXPECT_FALSE(ResolvePreviewRequest(source, QUrl(QStringLiteral("file://") + site.root + "index.html")).Found);
    EXPECT_TRUE(ResolvePreviewRequest(source, SiteUrl(source.Root, QStringLiteral("/fits.mp4"))).Found);
    EXPECT_TRUE(ResolvePreviewRequest(source, SiteUrl(source.Root, QStringLiteral("/in.mp4"))).Found);
    EXPECT_FALSE(watchdog.Expired());
}

TEST(PreviewSiteTest, AFailedExpansionShowsWhyAsText)
{
    // The settings file cannot be read (a FIFO, refused even as root), and its name holds markup.
    TSite site;
    const QString folder = site.dir.File(QStringLiteral("<script>alert(1)</script>/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = folder + QStringLiteral("Vellumo.cfg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TFifoWatchdog watchdog(fifo);
    TPreviewSource unreadable = site.Source(site.root + QStringLiteral("index.html"), "<p>#FOOTER#</p>");
    unreadable.SettingsFile = fifo;

    // Tags that double at every level grow past the size limit.
    TSite doubling;
    WriteBytes(doubling.project, "[Publishing]\r\nSourceRoot=src/\r\n" + DoublingTagSections(30));
    const TPreviewSource tooLarge = doubling.Source(doubling.root + QStringLiteral("index.html"), "<p>#T1#</p>");

    const TPreviewSource* failing[] = {&unreadable, &tooLarge};
    for (const TPreviewSource* source : failing) {
        QString error;
        const QByteArray page = ExpandedPreviewPage(*source, &error);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(page.contains("<h1>The preview could not be made:</h1>")) << page.constData();
        EXPECT_TRUE(page.contains(error.toHtmlEscaped().toUtf8())) << page.constData();

        const TPreviewReply reply = ResolvePreviewRequest(*source, PreviewUrlOf(source->Root, source->PagePath));
        EXPECT_TRUE(reply.Found);
        EXPECT_EQ(reply.MimeType, "text/html; charset=utf-8");
        EXPECT_EQ(reply.Body, page);
    }
    QString error;
    const QByteArray page = ExpandedPreviewPage(unreadable, &error);
    EXPECT_TRUE(error.contains(QStringLiteral("<script>alert(1)</script>"))) << error.toStdString();
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(watchdog.Expired());
}

}  // namespace
