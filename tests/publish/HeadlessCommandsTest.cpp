// The batch commands of the vellumo program, run as a user runs them: their output, their
// effects and their exit statuses.
#include "app/CommandLine.h"
#include "core/IniFile.h"
#include "project/ProjectFile.h"
#include "support/FileFaults.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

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
                            "[Publishing]\r\nDestRoot=" +
                                PathBytes(out) + "\r\n");
        WriteBytes(data + QStringLiteral("Vellumo/Vellumo.cfg"),
                   "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hello\r\n");
    }

    // childSetup runs in the child process before the program starts.
    TResult Run(const QStringList& arguments, const std::function<void()>& childSetup = {}) const
    {
        const TProgramResult r = RunProgram(QStringLiteral(VELLUMO_EXE), arguments, data, dir.Path(), childSetup);
        return {r.Status, r.Out, r.Err};
    }
};

}  // namespace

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
        {{QStringLiteral("--publish")}, 2},  // no project given
        {{QStringLiteral("--publish"), s.dir.File(QStringLiteral("none.Vellumo"))}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("--dest"), QString()}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("stray")}, 2},
        {{QStringLiteral("--expand"), s.site + QStringLiteral("index.html")}, 2},  // no --project
        {{QStringLiteral("--expand"), s.dir.File(QStringLiteral("none.html")), QStringLiteral("--project"), s.project},
         2},
        {{QStringLiteral("--version")}, 0},
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("--frobnicate")}, 2},  // unknown option
        {{QStringLiteral("-x"), s.project}, 2},
        {{QStringLiteral("--dest"), s.out}, 2},  // no command
        {{QStringLiteral("--dry-run")}, 2},
        {{QStringLiteral("--expand"), s.site + QStringLiteral("index.html"), QStringLiteral("--project"), s.project,
          QStringLiteral("--delete")},
         2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("--max-deletes"), QStringLiteral("many")}, 2},
        {{QStringLiteral("--publish"), s.project, QStringLiteral("--max-deletes"), QStringLiteral("-1")}, 2},
    };
    for (const auto& c : cases) {
        const TResult r = s.Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.constData();
        if (c.status == 2) EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(s.out));  // none of them published anything
    EXPECT_TRUE(s.Run({QStringLiteral("--version")}).out.startsWith("Vellumo "));
    // The usage names the optional argument; an unknown option prints it too.
    EXPECT_TRUE(s.Run({QStringLiteral("--help")}).out.contains("[FILE]"));
    const TResult unknown = s.Run({QStringLiteral("--frobnicate")});
    EXPECT_TRUE(unknown.err.contains("frobnicate")) << unknown.err.constData();
    EXPECT_TRUE(unknown.err.contains("Usage: ")) << unknown.err.constData();
}

// Options count before the first plain argument only; anything after it is an argument for the
// window, which opens the first one.
TEST(HeadlessCommands, StartDecision)
{
    const QString window = QStringLiteral("window"), headless = QStringLiteral("headless");
    const struct {
        QStringList arguments;
        QString mode;
        QStringList files;
    } cases[] = {
        {{}, window, {}},
        {{QStringLiteral("site.Vellumo")}, window, {QStringLiteral("site.Vellumo")}},
        {{QStringLiteral("site.Vellumo"), QStringLiteral("-v")},
         window,
         {QStringLiteral("site.Vellumo"), QStringLiteral("-v")}},
        {{QStringLiteral("page.html"), QStringLiteral("--publish"), QStringLiteral("x")},
         window,
         {QStringLiteral("page.html"), QStringLiteral("--publish"), QStringLiteral("x")}},
        {{QStringLiteral("--"), QStringLiteral("-odd.html")}, window, {QStringLiteral("-odd.html")}},
        {{QStringLiteral("-v")}, headless, {}},
        {{QStringLiteral("--help"), QStringLiteral("site.Vellumo")}, headless, {}},
        {{QStringLiteral("--publish"), QStringLiteral("site.Vellumo")}, headless, {}},
        {{QStringLiteral("--publish=site.Vellumo"), QStringLiteral("stray")}, headless, {}},
        {{QStringLiteral("--dest"), QStringLiteral("out")}, headless, {}},
        {{QStringLiteral("--frobnicate")}, headless, {}},  // reported there, with the usage
        {{QStringLiteral("--frobnicate"), QStringLiteral("site.Vellumo")}, headless, {}},
        {{QStringLiteral("--publish")}, headless, {}},  // a missing value too
    };
    for (const auto& c : cases) {
        const TStartDecision d = DecideStart(c.arguments);
        const QString label = c.arguments.join(QLatin1Char(' '));
        EXPECT_EQ(d.Mode == TStartMode::Window ? window : headless, c.mode) << label.toStdString();
        EXPECT_EQ(d.Files, c.files) << label.toStdString();
    }
}

// A file that is no project is refused before anything is published, and it is never written.
TEST(HeadlessCommands, PublishRefusesAFileThatIsNoProject)
{
    TCommandSite s;
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"style.css", "body { color: red; }\n"},
        {"hidden.css", "/* hide */\r\n[hidden]\r\n{ display: none }\r\n"},  // a section, but none of a project
        {"logo.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& c : cases) {
        const QString file = s.site + QLatin1String(c.name);
        WriteBytes(file, c.content);
        const TResult r = s.Run({QStringLiteral("--publish"), file});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(r.err.contains("not a project file")) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_EQ(ReadBytes(file), c.content) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(s.out));
}

// The settings file on a full disk: the error is reported with the system's message and a
// non-zero exit status, and the settings file keeps its content.
TEST(HeadlessCommands, AddGlobalTagsOnAFullDisk)
{
    TCommandSite s;
    const QString tags = s.dir.File(QStringLiteral("tags.cfg"));
    WriteBytes(tags, "[GlobalZorvoTags]\r\nCount=1\r\n1=Motto\r\n[Motto_GlobalDefine]\r\nCount=1\r\n1=Fresh\r\n");
    const QString settings = s.data + QStringLiteral("Vellumo/Vellumo.cfg");
    const QByteArray old = ReadBytes(settings);
    TFullDisk disk(s.data + QStringLiteral("Vellumo"));
    WriteBytes(settings, old);
    disk.Fill();
    const TResult r = s.Run({QStringLiteral("--add-global-tags"), tags});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(disk.Message().toLocal8Bit())) << r.err.constData();
    EXPECT_EQ(ReadBytes(settings), old);
    QStringList left = QDir(s.data + QStringLiteral("Vellumo")).entryList(QDir::Files | QDir::Hidden);
    left.removeOne(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{QStringLiteral("Vellumo.cfg")});  // no temporary file stays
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
        WriteBytes(page, "x");
        QFile::setPermissions(page, QFileDevice::Permissions());
        WriteBytes(s.project, ReadBytes(s.project).replace("Count=2", "Count=3\r\n3=broken.html"));
        // Run with the permissions in force, as root too.
        const TResult r = s.Run({QStringLiteral("--publish"), s.project}, &DropFileOverrideForChild);
        EXPECT_EQ(r.status, 3);
        EXPECT_FALSE(r.out.contains("Files Processed"));
        EXPECT_TRUE(r.err.contains("broken.html"));
    }
}

// A dry run prints a line a file and writes nothing; a republish writes what changed; --delete
// removes what the project no longer lists, and refuses past --max-deletes with status 1.
TEST(HeadlessCommands, DryRunRepublishAndRemovals)
{
    TCommandSite s;
    const QStringList publish = {QStringLiteral("--publish"), s.project};
    TResult r = s.Run(publish + QStringList{QStringLiteral("--dry-run")});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, PathBytes(s.out) + "index.html - Would be written: new\n" + PathBytes(s.out) +
                         "logo.png - Would be written: new\n"
                         "Dry run: 2 to write / 0 unchanged / 0 to remove, nothing written\n");
    EXPECT_FALSE(QFileInfo::exists(s.out));
    EXPECT_FALSE(ReadBytes(s.project).contains("PublishedCount"));

    ASSERT_EQ(s.Run(publish).status, 0);
    WriteBytes(s.data + QStringLiteral("Vellumo/Vellumo.cfg"),
               "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hi\r\n");
    r = s.Run(publish + QStringList{QStringLiteral("--dry-run")});
    EXPECT_TRUE(r.out.contains("index.html - Would be written: changed tag #GREETING#\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("logo.png - Unchanged\n"));
    r = s.Run(publish);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains("1 written / 1 unchanged / 0 removed\n")) << r.out.constData();
    EXPECT_TRUE(ReadBytes(s.out + QStringLiteral("index.html")).contains("Hi"));

    WriteBytes(s.project, ReadBytes(s.project).replace("Count=2", "Count=1"));  // logo.png leaves the list
    r = s.Run(publish + QStringList{QStringLiteral("--delete"), QStringLiteral("--max-deletes"), QStringLiteral("0")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("no file was removed")) << r.err.constData();
    EXPECT_TRUE(QFileInfo::exists(s.out + QStringLiteral("logo.png")));
    r = s.Run(publish + QStringList{QStringLiteral("--delete")});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("logo.png - Removed from Output\n"));
    EXPECT_FALSE(QFileInfo::exists(s.out + QStringLiteral("logo.png")));
}

// Files not published make the status 1, with a line that counts each reason.
TEST(HeadlessCommands, FilesNotPublishedAreCountedByReason)
{
    TCommandSite s;
    WriteBytes(s.site + QStringLiteral("big.html"), "#T1#");
    WriteBytes(s.dir.File(QStringLiteral("elsewhere.html")), "outside the source root");
    WriteBytes(s.project, ReadBytes(s.project).replace("Count=2", "Count=4\r\n3=big.html\r\n4=../elsewhere.html") +
                              DoublingTagSections(40));
    QDir().mkpath(s.out + QStringLiteral("logo.png"));  // cannot be replaced by a file
    const TResult r = s.Run({QStringLiteral("--publish"), s.project});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("3 files not published: 1 with an error, 1 over the size limit of its tags, "
                               "1 outside a root"))
        << r.err.constData();
}

// The stored source root decides what a run publishes: a moved project whose root is gone stops
// with 2 and names it; an empty root is the project's folder; a root that holds only part of the
// list publishes that part, says so and exits with 1.
TEST(HeadlessCommands, PublishChecksTheStoredSourceRoot)
{
    const struct {
        const char* name;
        QByteArray sourceRoot;  // below the test folder; empty for "SourceRoot="
        int status;
        QByteArray said;  // on stdout, or on stderr for 2
        QString published;
    } cases[] = {
        {"moved away", "old/site/", 2, "old/site/", QString()},
        {"empty", "", 0, "3 - Files Processed", QStringLiteral("pages/news.html")},
        {"holds one file", "site/pages/", 1, "1 of 3 - Files Published, 2 not below the source or destination root",
         QStringLiteral("news.html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCommandSite s;
        WriteBytes(s.site + QStringLiteral("pages/news.html"), "news");
        const QByteArray root = c.sourceRoot.isEmpty() ? QByteArray() : PathBytes(s.dir.Path()) + c.sourceRoot;
        WriteBytes(s.project, "[Header]\r\nName=Demo\r\n[Files]\r\nCount=3\r\n1=index.html\r\n2=logo.png\r\n"
                              "3=pages\\news.html\r\n[Publishing]\r\nDestRoot=" +
                                  PathBytes(s.out) + "\r\nSourceRoot=" + root + "\r\n");
        const TResult r = s.Run({QStringLiteral("--publish"), s.project});
        EXPECT_EQ(r.status, c.status) << r.err.constData();
        EXPECT_TRUE((c.status == 2 ? r.err : r.out).contains(c.said)) << r.out.constData() << r.err.constData();
        if (c.published.isEmpty()) EXPECT_FALSE(QFileInfo::exists(s.out));
        else EXPECT_EQ(ReadBytes(s.out + c.published), "news\r\n");
    }
}

TEST(HeadlessCommands, ExpandPrintsThePreviewText)
{
    TCommandSite s;
    WriteBytes(s.site + QStringLiteral("page.html"), "a #projname#\nb ## #GREETING#\rc");
    const TResult r = s.Run(
        {QStringLiteral("--expand"), s.site + QStringLiteral("page.html"), QStringLiteral("--project"), s.project});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, "a Demo\r\nb # Hello\r\n\r\nc\r\n");
    EXPECT_EQ(ReadBytes(s.project).count("PublishedCount"), 0);  // read only
}

// A settings file that is a FIFO holds global tags that cannot be read: both commands stop with 3
// and name it, rather than going on without the tags (and without blocking on the FIFO).
TEST(HeadlessCommands, SettingsFileThatIsAFifoStopsExpandAndPublish)
{
    TCommandSite s;
    const QString settings = s.data + QStringLiteral("Vellumo/Vellumo.cfg");
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    const QStringList commands[] = {
        {QStringLiteral("--expand"), s.site + QStringLiteral("index.html"), QStringLiteral("--project"), s.project},
        {QStringLiteral("--publish"), s.project},
    };
    for (const QStringList& arguments : commands) {
        const TResult r = s.Run(arguments);
        EXPECT_EQ(r.status, 3) << arguments.first().toStdString() << "\n" << r.out.constData();
        EXPECT_TRUE(r.err.contains(PathBytes(settings))) << r.err.constData();
        EXPECT_FALSE(r.out.contains("Hello")) << r.out.constData();
    }
}

// Tags that double at each of 40 levels would grow past any memory: --expand stops at the expansion
// limit, reports it and exits with 1.
TEST(HeadlessCommands, ExpandStopsAtTheExpansionLimit)
{
    TCommandSite s;
    const QString tagged = s.dir.File(QStringLiteral("tagged.Vellumo"));
    WriteBytes(tagged, DoublingTagSections(40));
    WriteBytes(s.site + QStringLiteral("page.html"), "#T1#\n");
    // A bounded address space: an expansion without a limit fails fast here instead of filling memory.
    const TResult r =
        s.Run({QStringLiteral("--expand"), s.site + QStringLiteral("page.html"), QStringLiteral("--project"), tagged},
              [] { CapAddressSpace(); });
    EXPECT_EQ(r.status, 1) << r.err.constData();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_TRUE(r.out.isEmpty()) << r.out.size() << " bytes printed";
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
    const TResult r =
        s.Run({QStringLiteral("--publish"), demo + QStringLiteral("demo.Vellumo"), QStringLiteral("--dest"), site});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("15 - Files Processed"));
    const QRegularExpression token(QStringLiteral("#[A-Za-z0-9_]+#"));
    int pages = 0;
    for (const char* name : {"index.html", "about.html", "menu.html", "gallery.html", "news.html", "contact.html",
                             "order.php", "js/site.js"}) {
        const QString text = QString::fromUtf8(ReadBytes(site + QLatin1String(name)));
        EXPECT_FALSE(text.isEmpty()) << name;
        EXPECT_FALSE(token.match(text).hasMatch()) << name << ": " << token.match(text).captured().toStdString();
        pages += text.contains(QStringLiteral("Harbour Lane Bakery")) ? 1 : 0;
    }
    EXPECT_EQ(pages, 8);
    EXPECT_EQ(ReadBytes(site + QStringLiteral("img/hero.png")), ReadBytes(demo + QStringLiteral("img/hero.png")));
}
