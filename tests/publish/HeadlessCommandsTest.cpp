// The batch commands of the vellumo program, run as a user runs them: their output, their
// effects and their exit statuses.
#include "core/IniFile.h"
#include "project/ProjectFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QDirIterator>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct TResult {
    int status = -1;
    QByteArray out, err;
};

struct TCommandSite {
    TTestDir dir;
    QString site = dir.Path() + QStringLiteral("site/");
    QString out = dir.Path() + QStringLiteral("out/");
    QString project = site + QStringLiteral("site.Vellumo");
    QString data = dir.Path() + QStringLiteral("data/");

    TCommandSite()
    {
        WriteBytes(site + QStringLiteral("index.html"), "<h1>#PROJNAME#</h1>\n#GREETING#");
        WriteBytes(site + QStringLiteral("logo.png"), "png");
        WriteBytes(project, "[Header]\r\nName=Demo\r\n[Files]\r\nCount=2\r\n1=index.html\r\n2=logo.png\r\n"
                            "[Publishing]\r\nDestRoot=" + PathBytes(out) + "\r\n");
        WriteBytes(data + QStringLiteral("Vellumo/Vellumo.cfg"),
                   "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hello\r\n");
    }

    TResult Run(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.Path());
        process.start(QStringLiteral(VELLUMO_EXE), arguments);
        TResult r;
        if (!process.waitForFinished(60000)) return r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        return r;
    }
};

} // namespace

TEST(HeadlessCommands, PublishPrintsTheLogAndStoresOnlyTheStatistics)
{
    TCommandSite s;
    const TResult r = s.Run({QStringLiteral("--publish"), s.project});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 13) << r.out.constData();
    EXPECT_TRUE(lines[0].startsWith("Publishing begins @ "));
    EXPECT_EQ(lines[2], "Source Directory = " + PathBytes(s.site));
    EXPECT_EQ(lines[3], "Destination Directory = " + PathBytes(s.out));
    EXPECT_EQ(lines[4], "Project Filename = " + PathBytes(s.project));
    EXPECT_EQ(lines[7], PathBytes(s.out) + "index.html - Created in Output");
    EXPECT_EQ(lines[8], PathBytes(s.out) + "logo.png - Copied to Output");
    EXPECT_EQ(lines[11], "2 - Files Processed");
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("index.html")), "<h1>Demo</h1>\r\nHello\r\n\r\n");

    // Roots given on the command line are used but not stored.
    const TResult other = s.Run({QStringLiteral("--publish"), QStringLiteral("site/site.Vellumo"),
                                 QStringLiteral("--dest"), QStringLiteral("elsewhere")});
    ASSERT_EQ(other.status, 0) << other.err.constData();
    EXPECT_TRUE(QFileInfo::exists(s.dir.File(QStringLiteral("elsewhere/index.html"))));
    const TBigIniFile store(s.project);
    EXPECT_EQ(store.ReadString("Publishing", "DestRoot", ""), PathBytes(s.out));
    EXPECT_FALSE(store.SectionExists("Options"));
    EXPECT_EQ(store.ReadInteger("Publishing", "PublishedCount", 0), 2);
}

TEST(HeadlessCommands, ExitStatuses)
{
    TCommandSite s;
    const struct {
        QStringList arguments;
        int status;
    } cases[] = {
        {{QStringLiteral("--publish")}, 2},                                         // no project given
        {{QStringLiteral("--publish"), s.dir.File(QStringLiteral("none.Vellumo"))}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("--dest"), QString()}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("stray")}, 2},
        {{QStringLiteral("--expand"), s.site + QStringLiteral("index.html")}, 2},  // no --project
        {{QStringLiteral("--expand"), s.dir.File(QStringLiteral("none.html")), QStringLiteral("--project"), s.project}, 2},
        {{QStringLiteral("--version")}, 0},
        {{QStringLiteral("--help")}, 0},
    };
    for (const auto& c : cases) {
        const TResult r = s.Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.constData();
        if (c.status == 2) EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(s.out));  // none of them published anything
    EXPECT_TRUE(s.Run({QStringLiteral("--version")}).out.startsWith("Vellumo "));
}

TEST(HeadlessCommands, PublishWithErrorLinesOrAnUnreadablePage)
{
    {
        TCommandSite s;
        QDir().mkpath(s.out + QStringLiteral("logo.png"));  // cannot be replaced by a file
        const TResult r = s.Run({QStringLiteral("--publish"), s.project});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.contains("logo.png - Not copied to Output due to error"));
        EXPECT_TRUE(r.out.contains("2 - Files Processed"));
        EXPECT_FALSE(r.err.isEmpty());
    }
    {
        TCommandSite s;
        const QString page = s.site + QStringLiteral("broken.html");
        if (geteuid() == 0) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), page));
        } else {
            WriteBytes(page, "x");
            QFile::setPermissions(page, QFileDevice::Permissions());
        }
        WriteBytes(s.project, ReadBytes(s.project).replace("Count=2", "Count=3\r\n3=broken.html"));
        const TResult r = s.Run({QStringLiteral("--publish"), s.project});
        EXPECT_EQ(r.status, 3);
        EXPECT_FALSE(r.out.contains("Files Processed"));
        EXPECT_TRUE(r.err.contains("broken.html"));
    }
}

TEST(HeadlessCommands, ExpandPrintsThePreviewText)
{
    TCommandSite s;
    WriteBytes(s.site + QStringLiteral("page.html"), "a #projname#\nb ## #GREETING#\rc");
    const TResult r = s.Run({QStringLiteral("--expand"), s.site + QStringLiteral("page.html"),
                             QStringLiteral("--project"), s.project});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, "a Demo\r\nb # Hello\r\n\r\nc\r\n");
    EXPECT_EQ(ReadBytes(s.project).count("PublishedCount"), 0);  // read only
}

// The demo project publishes to a site with every tag expanded.
TEST(HeadlessCommands, DemoSitePublishesCompletely)
{
    TCommandSite s;
    const QString demo = s.dir.Path() + QStringLiteral("demo/");
    QDirIterator it(QStringLiteral(VELLUMO_DEMO_DIR), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        WriteBytes(demo + QDir(QStringLiteral(VELLUMO_DEMO_DIR)).relativeFilePath(file), ReadBytes(file));
    }
    WriteBytes(s.data + QStringLiteral("Vellumo/Vellumo.cfg"), ReadBytes(demo + QStringLiteral("global-tags.cfg")));
    const QString site = s.dir.Path() + QStringLiteral("demo-site/");
    const TResult r = s.Run({QStringLiteral("--publish"), demo + QStringLiteral("demo.Vellumo"), QStringLiteral("--dest"), site});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("14 - Files Processed"));
    const QRegularExpression token(QStringLiteral("#[A-Za-z0-9_]+#"));
    int pages = 0;
    for (const char* name : {"index.html", "about.html", "menu.html", "gallery.html", "news.html", "contact.html", "js/site.js"}) {
        const QString text = QString::fromUtf8(ReadBytes(site + QLatin1String(name)));
        EXPECT_FALSE(text.isEmpty()) << name;
        EXPECT_FALSE(token.match(text).hasMatch()) << name << ": " << token.match(text).captured().toStdString();
        pages += text.contains(QStringLiteral("Harbour Lane Bakery")) ? 1 : 0;
    }
    EXPECT_EQ(pages, 7);
    EXPECT_EQ(ReadBytes(site + QStringLiteral("img/hero.png")), ReadBytes(demo + QStringLiteral("img/hero.png")));
}
