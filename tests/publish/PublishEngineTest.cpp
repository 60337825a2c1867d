#include "publish/PublishEngine.h"
#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/PublishRecord.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace T = PublishTexts;

namespace {

const QDateTime FixedMoment(QDate(2024, 3, 5), QTime(14, 7, 9));

// A small site below <tmp>/site/ with its project file, published to <tmp>/out/.
struct TSite {
    TTestDir dir;
    QString site = dir.Path() + QStringLiteral("site/");
    QString out = dir.Path() + QStringLiteral("out/");
    QString project = site + QStringLiteral("site.Vellumo");
    QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    QStringList log;
    QList<QPair<int, int>> progress;
    QStringList fileErrors;
    QStringList fileMessages;
    QStringList problems;  // "source | line | message"

    TSite()
    {
        ClearZorvoTagCache();
        WriteBytes(site + QStringLiteral("index.html"), "<h1>#PROJNAME#</h1>\n<p>#GREETING#</p>\n");
        WriteBytes(site + QStringLiteral("Upper.HTM"), "#PROJNAME#");
        WriteBytes(site + QStringLiteral("js/app.js"), "// #PROJNAME#\r## count #PROJPUBLISHEDCOUNT#");
        WriteBytes(site + QStringLiteral("css/style.css"), "/* #PROJNAME# */\n");
        WriteBytes(site + QStringLiteral("img/logo.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
        SetMtime(site + QStringLiteral("img/logo.png"), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        WriteBytes(settings, "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n"
                             "[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hello\r\n");
        WriteProject({"index.html", "Upper.HTM", "js\\app.js", "css/style.css", "img\\logo.png"});
    }

    static void SetMtime(const QString& path, const QDateTime& when)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(when, QFileDevice::FileModificationTime);
    }

    void WriteProject(const TStringList& files, const QByteArray& extra = QByteArray())
    {
        TBigIniFile store(project);
        store.WriteString("Header", "Name", "Demo");
        store.WriteNumberedList("Files", files);
        store.UpdateFile();
        if (!extra.isEmpty()) WriteBytes(project, ReadBytes(project) + extra);
    }

    TPublishCallbacks Callbacks()
    {
        TPublishCallbacks c;
        c.Log = [this](const QString& line) { log.append(line); };
        c.Progress = [this](int position, int maximum) { progress.append({position, maximum}); };
        c.FileError = [this](const QString& file, const QString& message) {
            fileErrors.append(file);
            fileMessages.append(message);
        };
        c.FileProblem = [this](const QString& source, const QString& line, const QString& message) {
            problems.append(source + QStringLiteral(" | ") + line + QStringLiteral(" | ") + message);
        };
        return c;
    }

    TPublishOutcome Run(const QString& source, const QString& dest)
    {
        log.clear();
        TPublishEngine engine(settings, Callbacks(), [] { return FixedMoment; });
        return engine.Run(project, source, dest);
    }

    // The per-file lines of the last run (between the two separators).
    QStringList FileLines() const
    {
        const qsizetype first = log.indexOf(QString::fromLatin1(T::Separator), 2);
        const qsizetype last = log.lastIndexOf(QString::fromLatin1(T::Separator));
        return first < 0 || last <= first ? QStringList() : log.mid(first + 1, last - first - 1);
    }

    TPublishingSettings Statistics() const
    {
        const TBigIniFile store(project);
        return ReadPublishingSettings(store, project);
    }
};

// The files a run published below folder, without the record it keeps of them.
QMap<QString, QByteArray> PublishedFiles(const QString& folder)
{
    QMap<QString, QByteArray> files = Snapshot(folder);
    files.remove(folder + QLatin1String(PublishRecordName));
    return files;
}

QStringList Leftovers(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral(".~*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found.append(it.next());
    return found;
}

}  // namespace

TEST(PublishRun, PublishesPagesScriptsAndCopies)
{
    TSite s;
    const TPublishOutcome outcome = s.Run(s.dir.Path() + QStringLiteral("site"), s.out);  // no trailing "/"
    ASSERT_EQ(outcome.Result, TPublishResult::Completed);
    EXPECT_EQ(outcome.SourceRoot, s.site);
    EXPECT_EQ(outcome.ErrorLines, 0);

    const QString when = DateTimeText(FixedMoment);
    const QStringList expected = {
        QStringLiteral("Publishing begins @ ") + when,
        QString::fromLatin1(T::Separator),
        QStringLiteral("Source Directory = ") + s.site,
        QStringLiteral("Destination Directory = ") + s.out,
        QStringLiteral("Project Filename = ") + s.project,
        QStringLiteral("Publishing Editor = ") + GetLoginUserName(),
        QString::fromLatin1(T::Separator),
        s.out + QStringLiteral("index.html - Created in Output"),
        s.out + QStringLiteral("Upper.HTM - Created in Output"),
        s.out + QStringLiteral("js/app.js - Created in Output"),
        s.out + QStringLiteral("css/style.css - Copied to Output"),
        s.out + QStringLiteral("img/logo.png - Copied to Output"),
        QString::fromLatin1(T::Separator),
        QStringLiteral("Publishing ends @ ") + when,
        QStringLiteral("5 - Files Processed"),
    };
    EXPECT_EQ(s.log, expected);

    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("index.html")), "<h1>Demo</h1>\r\n<p>Hello\r\n</p>\r\n");
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("Upper.HTM")), "Demo\r\n");
    // "##" halves three times; the count is the previous run's (none yet)
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("js/app.js")), "// Demo\r\n# count 0\r\n");
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("css/style.css")), "/* #PROJNAME# */\n");  // copied as is
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("img/logo.png")), ReadBytes(s.site + QStringLiteral("img/logo.png")));
    EXPECT_EQ(QFileInfo(s.out + QStringLiteral("img/logo.png")).lastModified(),
              QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    EXPECT_TRUE(Leftovers(s.out).isEmpty());

    const TPublishingSettings stats = s.Statistics();
    EXPECT_EQ(stats.PublishedCount, 1);
    EXPECT_EQ(stats.LastPublishedCount, 5);
    EXPECT_EQ(stats.LastPublishedDate, ShortDateText(FixedMoment).toLocal8Bit());
    EXPECT_EQ(stats.LastPublishedTime, LongTimeText(FixedMoment).toLocal8Bit());
    EXPECT_EQ(stats.LastPublishedBy, GetLoginUserName().toLocal8Bit());
    EXPECT_EQ(s.progress.first(), qMakePair(0, 4));
    EXPECT_EQ(s.progress.last(), qMakePair(4, 4));

    // A second run sees the first run's figures in the tags and counts on.
    s.Run(s.site, s.out);
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("js/app.js")), "// Demo\r\n# count 5\r\n");
    EXPECT_EQ(s.Statistics().PublishedCount, 2);
}

TEST(PublishRun, OptionsAndSkippedEntries)
{
    {  // Overwrite off: a second run skips every file the first one wrote.
        TSite s;
        s.WriteProject({"index.html", "missing.html", "", "css/style.css"}, "[Publishing]\r\nOverwrite=0\r\n");
        s.Run(s.site, s.out);
        EXPECT_EQ(s.FileLines(), (QStringList{s.out + QStringLiteral("index.html - Created in Output"),
                                              s.out + QStringLiteral("css/style.css - Created in Output")}));
        EXPECT_EQ(s.log.last(), QStringLiteral("4 - Files Processed"));  // skipped entries count
        s.Run(s.site, s.out);
        EXPECT_EQ(s.FileLines(),
                  (QStringList{s.out + QStringLiteral("index.html - Exists in output skipping due to options"),
                               s.out + QStringLiteral("css/style.css - Exists in output skipping due to options")}));
        EXPECT_EQ(s.Statistics().LastPublishedCount, 4);
    }
    {  // ZorvoTag off: pages are still rewritten as lines with CR LF.
        TSite s;
        s.WriteProject({"index.html"}, "[Options]\r\nZorvoTag=0\r\n");
        s.Run(s.site, s.out);
        EXPECT_EQ(ReadBytes(s.out + QStringLiteral("index.html")), "<h1>#PROJNAME#</h1>\r\n<p>#GREETING#</p>\r\n");
    }
    {  // DuplicateDirs off: a missing folder is an error line, and the run goes on.
        TSite s;
        s.WriteProject({"js/app.js", "img/logo.png", "index.html"}, "[Publishing]\r\nDuplicateDirs=0\r\n");
        QDir().mkpath(s.out);
        const TPublishOutcome outcome = s.Run(s.site, s.out);
        EXPECT_EQ(s.FileLines(),
                  (QStringList{s.out + QStringLiteral("js/app.js - Not Created in Output due to error"),
                               s.out + QStringLiteral("img/logo.png - Not copied to Output due to error"),
                               s.out + QStringLiteral("index.html - Created in Output")}));
        EXPECT_EQ(outcome.ErrorLines, 2);
        EXPECT_EQ(s.fileErrors.size(), 2);
    }
    {  // A listed named pipe is no file to publish: no line, and the run does not wait on it.
        TSite s;
        ASSERT_EQ(::mkfifo(QFile::encodeName(s.site + QStringLiteral("pipe.html")).constData(), 0644), 0);
        s.WriteProject({"pipe.html", "index.html"});
        s.Run(s.site, s.out);
        EXPECT_EQ(s.FileLines(), QStringList{s.out + QStringLiteral("index.html - Created in Output")});
    }
    {  // An empty file list still makes a run.
        TSite s;
        s.WriteProject({});
        s.Run(s.site, s.out);
        EXPECT_EQ(s.log.size(), 10);
        EXPECT_EQ(s.log[7], QString::fromLatin1(T::Separator));
        EXPECT_EQ(s.log[9], QStringLiteral("0 - Files Processed"));
        EXPECT_EQ(s.Statistics().PublishedCount, 1);
    }
}

// A destination that cannot be written gets its error line, leaves no temporary file behind and
// leaves an existing target as it was.
TEST(PublishRun, FailedWritesLeaveNothingHalfWritten)
{
    TSite s;
    QDir().mkpath(s.out + QStringLiteral("index.html"));  // a folder where the page should go
    WriteBytes(s.out + QStringLiteral("css"), "a file where a folder should be");
    const TPublishOutcome outcome = s.Run(s.site, s.out);
    EXPECT_EQ(outcome.Result, TPublishResult::Completed);
    EXPECT_EQ(outcome.ErrorLines, 2);
    EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("index.html - Not Created in Output due to error")));
    EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("css/style.css - Not copied to Output due to error")));
    EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("Upper.HTM - Created in Output")));
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("css")), "a file where a folder should be");
    EXPECT_TRUE(Leftovers(s.dir.Path()).isEmpty());

    // A file the user made read-only is kept, by root too.
    WriteBytes(s.out + QStringLiteral("Upper.HTM"), "kept");
    QFile::setPermissions(s.out + QStringLiteral("Upper.HTM"), QFileDevice::ReadOwner);
    s.Run(s.site, s.out);
    EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("Upper.HTM - Not Created in Output due to error")));
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("Upper.HTM")), "kept");
}

// Each file the run did not publish for an error or a root is told with its source file, its log
// line and the system's message; files published or skipped by the options are not.
TEST(PublishRun, FilesNotPublishedAreToldWithTheirSource)
{
    TSite s;
    WriteBytes(s.dir.File(QStringLiteral("sibling/b.html")), "sibling");
    QDir().mkpath(s.out + QStringLiteral("index.html"));  // a folder where the page should go
    s.WriteProject({"index.html", "..\\sibling\\b.html", "Upper.HTM"});
    const TPublishOutcome outcome = s.Run(s.site, s.out);
    EXPECT_EQ(outcome.ErrorLines, 1);
    EXPECT_EQ(outcome.RootSkipped, 1);
    ASSERT_EQ(s.problems.size(), 2) << s.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.problems[0].startsWith(s.site + QStringLiteral("index.html | ") + s.out +
                                         QStringLiteral("index.html - Not Created in Output due to error | ")));
    EXPECT_GT(s.problems[0].size(), s.problems[0].lastIndexOf(QStringLiteral(" | ")) + 3);  // the system's message
    const QString sibling = s.dir.File(QStringLiteral("sibling/b.html"));
    EXPECT_EQ(s.problems[1],
              sibling + QStringLiteral(" | ") + sibling + QLatin1String(T::OutsideSourceRoot) + QStringLiteral(" | "));
}

// Cancelled before a file, the run writes nothing more, says how far it came, and its statistics
// count the files it handled.
TEST(PublishRun, CancelledBetweenFiles)
{
    TSite s;
    TPublishCallbacks callbacks = s.Callbacks();
    int asked = 0;
    callbacks.Cancelled = [&] { return ++asked == 3; };  // before the third of five files
    TPublishEngine engine(s.settings, callbacks, [] { return FixedMoment; });
    const TPublishOutcome outcome = engine.Run(s.project, s.site, s.out);
    EXPECT_EQ(outcome.Result, TPublishResult::Cancelled);
    EXPECT_EQ(outcome.Processed, 2);
    EXPECT_EQ(outcome.Published, 2);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(s.FileLines(), (QStringList{s.out + QStringLiteral("index.html - Created in Output"),
                                          s.out + QStringLiteral("Upper.HTM - Created in Output"),
                                          QStringLiteral("Publishing cancelled after 2 of 5 files.")}));
    EXPECT_EQ(s.log.last(), QStringLiteral("2 - Files Processed"));
    EXPECT_EQ(PublishedFiles(s.out).size(), 2);
    EXPECT_TRUE(Leftovers(s.out).isEmpty());
    EXPECT_EQ(s.Statistics().LastPublishedCount, 2);
    EXPECT_EQ(s.Statistics().PublishedCount, 1);
}

// Relative roots are taken from the project file's folder, and the log shows them as typed.
TEST(PublishRun, RelativeRoots)
{
    TSite s;
    s.WriteProject({"index.html", "img/logo.png"});
    s.Run(QStringLiteral("."), QStringLiteral("public"));
    EXPECT_EQ(s.log[2], QStringLiteral("Source Directory = ./"));
    EXPECT_EQ(s.FileLines(), (QStringList{QStringLiteral("public/index.html - Created in Output"),
                                          QStringLiteral("public/img/logo.png - Copied to Output")}));
    EXPECT_TRUE(QFileInfo::exists(s.site + QStringLiteral("public/img/logo.png")));
}

TEST(PublishRun, RefusesAnEmptyDestinationOrNoProject)
{
    TSite s;
    const auto before = Snapshot(s.dir.Path());
    TPublishOutcome outcome = s.Run(s.site, QString());
    EXPECT_EQ(outcome.Result, TPublishResult::NoDestination);
    EXPECT_EQ(outcome.Message, QString::fromLatin1(T::NoDestination));
    TPublishEngine engine(s.settings);
    outcome = engine.Run(QString(), s.site, s.out);
    EXPECT_EQ(outcome.Result, TPublishResult::NoProject);
    EXPECT_EQ(outcome.Message, QStringLiteral("No project filename!\n\rPlease Create/Save project file first."));
    EXPECT_TRUE(s.log.isEmpty());
    EXPECT_EQ(Snapshot(s.dir.Path()), before);  // no statistics, no files
}

// Only files below the source root are published, each to the same place below the destination
// root. A root matched elsewhere in a path must not carry a file outside the destination.
TEST(PublishRun, FilesOutsideTheSourceRootAreSkipped)
{
    TSite s;
    const QString stray = s.dir.Path() + QStringLiteral("old") + s.site;  // <tmp>/old<tmp>/site/a.html
    WriteBytes(stray + QStringLiteral("a.html"), "stray");
    WriteBytes(s.dir.File(QStringLiteral("sibling/b.html")), "sibling");
    s.WriteProject({PathBytes(stray + QStringLiteral("a.html")), "..\\sibling\\b.html", "index.html"});
    const TPublishOutcome outcome = s.Run(s.site, s.out);
    EXPECT_EQ(s.FileLines(),
              (QStringList{stray + QStringLiteral("a.html") + QLatin1String(T::OutsideSourceRoot),
                           s.dir.File(QStringLiteral("sibling/b.html")) + QLatin1String(T::OutsideSourceRoot),
                           s.out + QStringLiteral("index.html - Created in Output")}));
    EXPECT_EQ(PublishedFiles(s.out).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(s.dir.Path() + QStringLiteral("old") + s.out));
    // The run says that it published only part of the list, after the usual closing lines.
    EXPECT_EQ(s.log.mid(s.log.size() - 2),
              (QStringList{QStringLiteral("3 - Files Processed"),
                           QStringLiteral("1 of 3 - Files Published, 2 not below the source or destination root")}));
    EXPECT_EQ(s.Statistics().LastPublishedCount, 3);
}

// A project moved away from the folder its stored source root names: the root that does not exist
// is refused by name before anything is written; an empty root is the project's folder.
TEST(PublishRun, SourceRootThatIsMissingOrEmpty)
{
    TSite s;
    const auto before = Snapshot(s.dir.Path());
    const QString gone = s.dir.Path() + QStringLiteral("moved-away/site/");
    TPublishOutcome outcome = s.Run(gone, s.out);
    EXPECT_EQ(outcome.Result, TPublishResult::RootsRefused);
    EXPECT_TRUE(outcome.Message.contains(gone)) << outcome.Message.toStdString();
    EXPECT_TRUE(s.log.isEmpty());
    EXPECT_EQ(Snapshot(s.dir.Path()), before);

    outcome = s.Run(QString(), s.out);
    ASSERT_EQ(outcome.Result, TPublishResult::Completed);
    EXPECT_EQ(outcome.SourceRoot, s.site);
    EXPECT_EQ(s.log[2], QStringLiteral("Source Directory = ") + s.site);
    EXPECT_EQ(s.FileLines().size(), 5);
    EXPECT_EQ(s.log.last(), QStringLiteral("5 - Files Processed"));
}

// Whatever the roots, nothing of the project is ever replaced: not when the destination is the
// source, not when the destination lies inside the source and maps a file onto another listed
// file, not through a link in the destination that leads back into the source.
TEST(PublishRun, NeverWritesOntoTheSourceTree)
{
    const auto sourceFiles = [](TSite& s) {
        QMap<QString, QByteArray> files = Snapshot(s.site);
        files.remove(s.project);  // the run writes its statistics there
        return files;
    };
    {
        TSite s;
        const auto before = sourceFiles(s);
        const TPublishOutcome outcome = s.Run(s.site, s.site);
        EXPECT_EQ(outcome.Result, TPublishResult::Completed);
        EXPECT_EQ(s.FileLines().size(), 5);
        for (const QString& line : s.FileLines())
            EXPECT_TRUE(line.endsWith(QLatin1String(T::DestinationIsSource))) << line.toStdString();
        EXPECT_EQ(sourceFiles(s), before);
    }
    {
        TSite s;  // destination "js/" inside the source: app.js would land on js/js/app.js, index.html on js/index.html
        WriteBytes(s.site + QStringLiteral("js/index.html"), "a listed page of its own");
        s.WriteProject({"index.html", "js/index.html", "js/app.js"});
        const auto before = sourceFiles(s);
        s.Run(s.site, s.site + QStringLiteral("js"));
        EXPECT_EQ(s.FileLines(),
                  (QStringList{s.site + QStringLiteral("js/index.html") + QLatin1String(T::DestinationIsSource),
                               s.site + QStringLiteral("js/js/index.html - Created in Output"),
                               s.site + QStringLiteral("js/js/app.js - Created in Output")}));
        auto after = sourceFiles(s);
        after.remove(s.site + QStringLiteral("js/js/index.html"));
        after.remove(s.site + QStringLiteral("js/js/app.js"));
        after.remove(s.site + QStringLiteral("js/") + QLatin1String(PublishRecordName));
        EXPECT_EQ(after, before);
    }
    {
        TSite s;  // links in the destination that lead into the source
        QDir().mkpath(s.out);
        ASSERT_TRUE(QFile::link(s.site + QStringLiteral("index.html"), s.out + QStringLiteral("index.html")));
        ASSERT_TRUE(QFile::link(s.site + QStringLiteral("img"), s.out + QStringLiteral("img")));
        const auto before = sourceFiles(s);
        s.Run(s.site, s.out);
        EXPECT_TRUE(
            s.FileLines().contains(s.out + QStringLiteral("index.html") + QLatin1String(T::DestinationIsSource)));
        EXPECT_TRUE(
            s.FileLines().contains(s.out + QStringLiteral("img/logo.png") + QLatin1String(T::DestinationIsSource)));
        EXPECT_EQ(sourceFiles(s), before);
    }
    {
        TSite s;  // a linked folder in the destination that leads elsewhere, and one into the source
        const QString elsewhere = s.dir.Path() + QStringLiteral("elsewhere/");
        QDir().mkpath(elsewhere);
        QDir().mkpath(s.out);
        ASSERT_TRUE(QFile::link(elsewhere, s.out + QStringLiteral("js")));
        WriteBytes(s.site + QStringLiteral("js/lib/deep.js"), "x");  // its folder must not be made there either
        s.WriteProject({"index.html", "js/app.js", "js/lib/deep.js", "css/style.css"});
        ASSERT_TRUE(QFile::link(s.site + QStringLiteral("img"), s.out + QStringLiteral("css")));
        const auto before = sourceFiles(s);
        s.Run(s.site, s.out);
        EXPECT_TRUE(
            s.FileLines().contains(s.out + QStringLiteral("js/app.js") + QLatin1String(T::OutsideDestinationRoot)));
        EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("js/lib/deep.js") +
                                           QLatin1String(T::OutsideDestinationRoot)));
        EXPECT_TRUE(
            s.FileLines().contains(s.out + QStringLiteral("css/style.css") + QLatin1String(T::OutsideDestinationRoot)));
        EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("index.html - Created in Output")));
        EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_EQ(sourceFiles(s), before);
    }
    {
        TSite s;  // a second name (hard link) of a source file in the destination is replaced, not written through
        QDir().mkpath(s.out + QStringLiteral("img"));
        ASSERT_EQ(::link(QFile::encodeName(s.site + QStringLiteral("img/logo.png")).constData(),
                         QFile::encodeName(s.out + QStringLiteral("img/logo.png")).constData()),
                  0);
        const auto before = sourceFiles(s);
        s.Run(s.site, s.out);
        EXPECT_TRUE(s.FileLines().contains(s.out + QStringLiteral("img/logo.png - Copied to Output")));
        EXPECT_EQ(sourceFiles(s), before);
    }
}

// Runs check in a child process that is not root (nobody when the tests run as root, after folder
// and everything below it were given to nobody), so that permissions hold. True when check
// returned true there.
bool AsUnprivileged(const QString& folder, const std::function<bool()>& check)
{
    if (geteuid() != 0) return check();
    const uid_t nobody = 65534;
    const pid_t child = fork();
    if (child == 0) {
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        bool owned = ::lchown(QFile::encodeName(folder).constData(), nobody, nobody) == 0;
        while (it.hasNext()) owned = ::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody) == 0 && owned;
        if (!owned || setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A page that cannot be read stops the run where it is: no closing lines, no statistics. Both
// ways a read fails: the file opens but reading fails (the memory file of a process), and the file
// cannot be opened (no permission, checked by a user other than root).
TEST(PublishRun, UnreadablePageStopsTheRun)
{
    for (const bool noPermission : {false, true}) {
        SCOPED_TRACE(noPermission ? "no permission" : "read fails");
        TSite s;
        const QString page = s.site + QStringLiteral("broken.html");
        if (noPermission) {
            WriteBytes(page, "x");
            QFile::setPermissions(page, QFileDevice::Permissions());
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), page));
        }
        s.WriteProject({"index.html", "broken.html", "Upper.HTM"});
        const auto check = [&] {
            const TPublishOutcome outcome = s.Run(s.site, s.out);
            return outcome.Result == TPublishResult::StoppedOnReadError &&
                   outcome.Message.startsWith(page + QStringLiteral("\n\r")) &&
                   outcome.Message.size() > page.size() + 2 &&
                   s.log.last() == s.out + QStringLiteral("index.html - Created in Output") &&
                   !QFileInfo::exists(s.out + QStringLiteral("Upper.HTM")) && s.Statistics().PublishedCount == 0;
        };
        EXPECT_TRUE(noPermission ? AsUnprivileged(s.dir.Path(), check) : check());
    }
}

// The run saves the project first when asked to, reads what the save wrote, and cannot be
// started again from inside itself.
TEST(PublishRun, SaveFirstAndNoSecondRunMeanwhile)
{
    TSite s;
    TPublishCallbacks callbacks = s.Callbacks();
    int saves = 0;
    callbacks.SaveProject = [&] {
        ++saves;
        s.WriteProject({"Upper.HTM"});
    };
    TPublishEngine* self = nullptr;
    QList<TPublishResult> inner;
    callbacks.Cancelled = [&] {
        inner.append(self->Run(s.project, s.site, s.out).Result);
        return false;
    };
    TPublishEngine engine(s.settings, callbacks);
    self = &engine;
    EXPECT_EQ(engine.Run(s.project, s.site, s.out).Result, TPublishResult::Completed);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(s.FileLines(), QStringList{s.out + QStringLiteral("Upper.HTM - Created in Output")});
    EXPECT_EQ(inner, QList<TPublishResult>{TPublishResult::AlreadyRunning});
    EXPECT_FALSE(engine.Running());

    s.WriteProject({"index.html"}, "[Options]\r\nSaveOnPublish=0\r\n");
    engine.Run(s.project, s.site, s.out);
    EXPECT_EQ(saves, 1);
}

// A file that tells no size but has content (as in /proc) is copied with its content.
TEST(PublishRun, CopiesFilesThatTellNoSize)
{
    TSite s;
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), s.site + QStringLiteral("status.txt")));
    s.WriteProject({"status.txt"});
    s.Run(s.site, s.out);
    EXPECT_EQ(s.FileLines(), QStringList{s.out + QStringLiteral("status.txt - Copied to Output")});
    EXPECT_TRUE(ReadBytes(s.out + QStringLiteral("status.txt")).startsWith("Name:"));
}

// Runs check in a child process whose address space is capped (where no sanitizer needs a large
// one), so that a run that grows without bound fails there instead of taking the machine's memory.
// True when check returned true.
bool WithCappedMemory(const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        if (!CapAddressSpace()) _exit(3);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Tags that grow without bound: 40 tags that each expand to two copies of the next one (a page of a
// terabyte in one application), and a tag that holds 40 copies of itself (a page of 2.5 KB grows
// to 100 KB, 4 MB and 160 MB in the three applications: only a limit that the three share stops
// it). The expansion stops at its limit, that page gets its error line and nothing of it is
// written, and the run goes on.
TEST(PublishRun, RunawayExpansionIsAnErrorLineOfItsPage)
{
    QByteArray selfCopies;
    for (int i = 0; i < 40; ++i) selfCopies += "#A# ";
    QByteArray longPage;
    for (int i = 0; i < 625; ++i) longPage += "#A# ";
    const struct {
        QByteArray tags, page;
    } cases[] = {
        {DoublingTagSections(40), "<p>#T1#</p>\n"},
        {"[ZorvoTags]\r\nCount=1\r\n1=A\r\n[A_Define]\r\nCount=1\r\n1=" + selfCopies + "\r\n", longPage},
    };
    for (const auto& c : cases) {
        TSite s;
        WriteBytes(s.site + QStringLiteral("bomb.html"), c.page);
        s.WriteProject({"bomb.html", "index.html"}, c.tags);
        EXPECT_TRUE(WithCappedMemory([&] {
            const TPublishOutcome outcome = s.Run(s.site, s.out);
            const QStringList expected = {s.out + QStringLiteral("bomb.html - Not Created in Output due to error"),
                                          s.out + QStringLiteral("index.html - Created in Output")};
            return outcome.Result == TPublishResult::Completed && outcome.ErrorLines == 1  // the headless run exits 1
                   && s.FileLines() == expected && !QFileInfo::exists(s.out + QStringLiteral("bomb.html")) &&
                   Leftovers(s.out).isEmpty();
        })) << c.tags.left(60).constData();
    }
}

// A full disk: the write fails with the system's message, the file that was there stays byte for
// byte, and no temporary file is left. The destination is a small tmpfs where the test may mount
// one (root, as in CI); otherwise a file size limit makes the writes fail.
TEST(PublishRun, FullDiskKeepsTheOldFilesAndSaysWhy)
{
    TSite s;
    QDir().mkpath(s.out);
    const QByteArray big(256 * 1024, 'x');
    WriteBytes(s.site + QStringLiteral("index.html"), big);
    WriteBytes(s.site + QStringLiteral("img/logo.png"), big);
    const bool mounted = ::mount("tmpfs", QFile::encodeName(s.out).constData(), "tmpfs", 0, "size=64k") == 0;
    struct rlimit oldLimit {};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (!mounted) {
        struct rlimit limit = oldLimit;
        limit.rlim_cur = 64 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    WriteBytes(s.out + QStringLiteral("index.html"), "old page");
    WriteBytes(s.out + QStringLiteral("img/logo.png"), "old picture");
    s.WriteProject({"index.html", "img/logo.png", "Upper.HTM"});

    const TPublishOutcome outcome = s.Run(s.site, s.out);
    if (!mounted) ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(outcome.ErrorLines, 2);
    EXPECT_EQ(s.FileLines(), (QStringList{s.out + QStringLiteral("index.html - Not Created in Output due to error"),
                                          s.out + QStringLiteral("img/logo.png - Not copied to Output due to error"),
                                          s.out + QStringLiteral("Upper.HTM - Created in Output")}));
    const QString expected = mounted ? QStringLiteral("No space left on device") : QStringLiteral("File too large");
    EXPECT_EQ(s.fileMessages, (QStringList{expected, expected}));
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("index.html")), "old page");
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("img/logo.png")), "old picture");
    EXPECT_TRUE(Leftovers(s.out).isEmpty());
    if (mounted) ::umount2(QFile::encodeName(s.out).constData(), MNT_DETACH);
}

// A destination folder replaced by a link to elsewhere while the run goes on: the run keeps
// writing into the folder it opened, and nothing lands outside the destination root.
TEST(PublishRun, FolderSwappedForALinkMidRun)
{
    TSite s;
    const QString elsewhere = s.dir.Path() + QStringLiteral("elsewhere/");
    QDir().mkpath(elsewhere);
    WriteBytes(s.site + QStringLiteral("sub/a.html"), "a");
    WriteBytes(s.site + QStringLiteral("sub/b.html"), "b");
    WriteBytes(s.site + QStringLiteral("sub/c.png"), "c");
    s.WriteProject({"sub/a.html", "sub/b.html", "sub/c.png"});
    TPublishCallbacks callbacks = s.Callbacks();
    callbacks.Cancelled = [&] {
        if (QFileInfo::exists(s.out + QStringLiteral("sub/a.html")) &&
            !QFileInfo(s.out + QStringLiteral("sub")).isSymLink()) {
            QDir().rename(s.out + QStringLiteral("sub"), s.out + QStringLiteral("moved"));
            QFile::link(elsewhere, s.out + QStringLiteral("sub"));
        }
        return false;
    };
    TPublishEngine engine(s.settings, callbacks, [] { return FixedMoment; });
    EXPECT_EQ(engine.Run(s.project, s.site, s.out).Result, TPublishResult::Completed);
    ASSERT_TRUE(QFileInfo(s.out + QStringLiteral("sub")).isSymLink());
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("moved/b.html")), "b\r\n");
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("moved/c.png")), "c");
}

// More folders than the run keeps open at once: every file is published, and no handle is left open.
TEST(PublishRun, ManyFolders)
{
    TSite s;
    TStringList files;
    for (int i = 0; i < 100; ++i) {  // folders met again after others were closed
        const QByteArray name = "d" + QByteArray::number(i % 70) + "/p" + QByteArray::number(i) + ".css";
        WriteBytes(s.site + QString::fromLatin1(name), name);
        files.append(name);
    }
    s.WriteProject(files);
    const auto openHandles = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = openHandles();
    const TPublishOutcome outcome = s.Run(s.site, s.out);
    EXPECT_EQ(outcome.ErrorLines, 0);
    EXPECT_EQ(openHandles(), before);
    for (const QByteArray& name : files) EXPECT_EQ(ReadBytes(s.out + QString::fromLatin1(name)), name);
}

// Roots that cannot make a sound run are refused before anything is read or written.
TEST(PublishRun, RefusesRootsBeforeStarting)
{
    TSite s;
    const auto before = Snapshot(s.dir.Path());
    const struct {
        const char* name;
        QString source, dest, message;
    } cases[] = {
        {"source inside the destination", s.site, s.dir.Path(), QString::fromLatin1(T::SourceInsideDestination)},
        {"source inside the destination, relative", s.site, QStringLiteral(".."),
         QString::fromLatin1(T::SourceInsideDestination)},
        {"destination longer than a path", s.site, s.out + QString(5000, QLatin1Char('d')),
         QString::fromLatin1(T::RootTooLong)},
        {"destination of 50 MB", s.site, QString(50 * 1024 * 1024, QLatin1Char('d')),
         QString::fromLatin1(T::RootTooLong)},
        {"source longer than a path", QString(PATH_MAX + 1, QLatin1Char('s')), s.out,
         QString::fromLatin1(T::RootTooLong)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPublishOutcome outcome = s.Run(c.source, c.dest);
        EXPECT_EQ(outcome.Result, TPublishResult::RootsRefused);
        EXPECT_EQ(outcome.Message, c.message);
        EXPECT_TRUE(s.log.isEmpty());
        EXPECT_EQ(Snapshot(s.dir.Path()), before);
    }
}

// A name that is not valid text is a name all the same: it is published.
TEST(PublishRun, PublishesNamesThatAreNotText)
{
    TSite s;
    const QByteArray path = QFile::encodeName(s.site) + "caf\xe9.html";
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "#PROJNAME#\n", 11), 11);
    ::close(fd);
    s.WriteProject({"caf\xe9.html", "index.html"});
    const TPublishOutcome outcome = s.Run(s.site, s.out);
    EXPECT_EQ(outcome.ErrorLines, 0);
    EXPECT_EQ(s.FileLines().size(), 2);
    EXPECT_TRUE(s.FileLines().first().endsWith(QLatin1String(T::CreatedInOutput)));
    const QByteArray published = QFile::encodeName(s.out) + "caf\xe9.html";
    QFile in;
    const int out = ::open(published.constData(), O_RDONLY);
    ASSERT_GE(out, 0);
    ASSERT_TRUE(in.open(out, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(in.readAll(), "Demo\r\n");
}

// Read-only sources are published again and again: their copies get the owner's write permission.
// Names close to the longest a folder takes are published (the temporary name stays short), and a
// run removes the temporary files that a killed run left, and only those.
TEST(PublishRun, RepublishingReadOnlySourcesLongNamesAndLeftovers)
{
    TSite s;
    const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".html");
    WriteBytes(s.site + longName, "long");
    QFile::setPermissions(s.site + QStringLiteral("img/logo.png"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(s.site + longName, QFileDevice::ReadOwner);
    s.WriteProject({"img/logo.png", PathBytes(longName)});
    const QStringList stale = {QStringLiteral(".~vlm.99999999.1.tmp"), QStringLiteral("img/.~vlm.99999998.7.tmp")};
    const QStringList kept = {QStringLiteral(".~vlm.1.2.tmp"),  // a running process (init) may be writing it
                              QStringLiteral(".~index.html.99999999.3"), QStringLiteral(".~vlm.x.1.tmp")};
    for (const QString& name : stale + kept) WriteBytes(s.out + name, "left over");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const TPublishOutcome outcome = s.Run(s.site, s.out);
        EXPECT_EQ(outcome.ErrorLines, 0);
        // The second run finds both files as the first left them.
        EXPECT_EQ(s.FileLines(), run == 0 ? (QStringList{s.out + QStringLiteral("img/logo.png - Copied to Output"),
                                                         s.out + longName + QStringLiteral(" - Created in Output")})
                                          : (QStringList{s.out + QStringLiteral("img/logo.png - Unchanged in Output"),
                                                         s.out + longName + QStringLiteral(" - Unchanged in Output"),
                                                         QStringLiteral("0 written / 2 unchanged / 0 removed")}));
        EXPECT_EQ(ReadBytes(s.out + QStringLiteral("img/logo.png")),
                  ReadBytes(s.site + QStringLiteral("img/logo.png")));
        EXPECT_EQ(QFileInfo(s.out + QStringLiteral("img/logo.png")).permissions() & 0x7077,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    for (const QString& name : stale) EXPECT_FALSE(QFileInfo::exists(s.out + name)) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(s.out + name)) << name.toStdString();
}

// The published count stops at the largest value it can hold.
TEST(PublishRun, PublishedCountSaturates)
{
    TSite s;
    s.WriteProject({"index.html"}, "[Publishing]\r\nPublishedCount=2147483647\r\n");
    s.Run(s.site, s.out);
    EXPECT_EQ(s.Statistics().PublishedCount, INT_MAX);
}
