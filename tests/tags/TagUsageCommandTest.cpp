// "vellumo --tag-usage NAME --project PROJECT" run as a user runs it: its lines, its count and its
// exit statuses.
#include "project/ProjectFile.h"
#include "support/FileFaults.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TResult = TProgramResult;

// A site with a project tag that holds a global one, and the settings file in the user's data
// folder the program reads.
struct TUsageSite {
    // Must stay the first member: the paths below are built from it as the members are initialised
    // in order of declaration.
    TTestDir dir;
    QString site = dir.Path() + QStringLiteral("site/");
    QString project = site + QStringLiteral("site.Vellumo");
    QString data = dir.Path() + QStringLiteral("data/");

    // Covers the cases that are easy to get wrong: tokens in mixed letter case, two tokens on one
    // line, a style sheet that holds the token but is no page, and gone.html, which the project
    // lists although it is never written.
    TUsageSite()
    {
        WriteBytes(site + QStringLiteral("index.html"), "<h1>#PROJNAME#</h1>\r\n#greeting#\r\n#Welcome# #GREETING#");
        WriteBytes(site + QStringLiteral("about.html"), "\n\n#WELCOME#\n");
        WriteBytes(site + QStringLiteral("style.css"), "#GREETING#");
        WriteBytes(project,
                   "[Header]\r\nName=Demo\r\n"
                   "[Files]\r\nCount=4\r\n1=index.html\r\n2=style.css\r\n3=about.html\r\n4=gone.html\r\n"
                   "[ZorvoTags]\r\nCount=1\r\n1=Welcome\r\n[Welcome_Define]\r\nCount=1\r\n1=<p>#GREETING#</p>\r\n");
        WriteBytes(data + QStringLiteral("Vellumo/Vellumo.cfg"),
                   "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hello\r\n");
    }

    // childSetup runs in the child process before the program starts.
    TResult Run(const QStringList& arguments, const std::function<void()>& childSetup = {}) const
    {
        return RunProgram(QStringLiteral(VELLUMO_EXE), arguments, data, dir.Path(), childSetup);
    }
};

}  // namespace

TEST(TagUsageCommand, PrintsEachUseThenHowManyPages)
{
    const TUsageSite s;
    const QByteArray index = PathBytes(s.site) + "index.html";
    const QByteArray about = PathBytes(s.site) + "about.html";
    const struct {
        const char* Name;
        QByteArray Out;
    } cases[] = {
        {"Greeting", index + ":2: #GREETING#\n" + index + ":3: #WELCOME# (uses #GREETING#)\n" + index +
                         ":3: #GREETING#\n" + about + ":3: #WELCOME# (uses #GREETING#)\nUsed by 2 pages\n"},
        {"#welcome#", index + ":3: #WELCOME#\n" + about + ":3: #WELCOME#\nUsed by 2 pages\n"},
        {"PROJNAME", index + ":1: #PROJNAME#\nUsed by 1 page\n"},
        {"Nowhere", "Used by no page\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The project is named relative to the working folder.
        const TResult r = s.Run({QStringLiteral("--tag-usage"), QString::fromUtf8(c.Name), QStringLiteral("--project"),
                                 QStringLiteral("site/site.Vellumo")});
        EXPECT_EQ(r.Status, 0) << r.Err.constData();
        EXPECT_EQ(r.Out, c.Out);
        // The listed but missing gone.html is passed over without a word and does not change the
        // exit status.
        EXPECT_EQ(r.Err, QByteArray());
    }
}

TEST(TagUsageCommand, ExitStatuses)
{
    const TUsageSite s;
    const QString tagUsage = QStringLiteral("--tag-usage"), projectOption = QStringLiteral("--project");
    // Exists but is no project, so it must give another message than none.Vellumo, which does not
    // exist.
    WriteBytes(s.dir.File(QStringLiteral("notes.txt")), "just text\n");
    // All of these end with status 2 and print nothing on standard output. Err is just a part of
    // the expected message, so the wording around it may change.
    const struct {
        QStringList Arguments;
        int Status;
        const char* Err;
    } cases[] = {
        {{tagUsage, QStringLiteral("GREETING")}, 2, "--tag-usage needs --project PROJECT"},
        {{tagUsage, QString(), projectOption, s.project}, 2, "--tag-usage needs the name of a tag"},
        {{tagUsage}, 2, "Missing value"},
        {{tagUsage, QStringLiteral("A"), tagUsage, QStringLiteral("B"), projectOption, s.project}, 2, "one tag name"},
        {{tagUsage, QStringLiteral("A"), QStringLiteral("--publish"), s.project}, 2, "one tag name"},
        {{tagUsage, QStringLiteral("A"), projectOption, s.project, QStringLiteral("--dry-run")}, 2, "one tag name"},
        {{tagUsage, QStringLiteral("A"), projectOption, s.dir.File(QStringLiteral("none.Vellumo"))},
         2,
         "project file not found"},
        {{tagUsage, QStringLiteral("A"), projectOption, s.dir.File(QStringLiteral("notes.txt"))},
         2,
         "not a project file"},
    };
    for (const auto& c : cases) {
        const TResult r = s.Run(c.Arguments);
        const std::string label = c.Arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.Status, c.Status) << label << "\n" << r.Err.constData();
        EXPECT_TRUE(r.Err.contains(c.Err)) << label << "\n" << r.Err.constData();
        EXPECT_EQ(r.Out, QByteArray()) << label;
    }

    // A page that cannot be read is reported after the list of the others (exit 1); a settings
    // file that cannot be read stops the command (exit 3).
    const QString about = s.site + QStringLiteral("about.html");
    ASSERT_TRUE(QFile::setPermissions(about, QFileDevice::WriteOwner));
    // Permission bits do not stop a process with the right to override them, such as one run by
    // root, so the setup function is run in the child before the program starts.
    const TResult page =
        s.Run({tagUsage, QStringLiteral("welcome"), projectOption, s.project}, DropFileOverrideForChild);
    EXPECT_EQ(page.Status, 1) << page.Err.constData();
    // Just index.html is left in the list, so the count falls from two pages to one; the
    // unreadable page is not counted as a use.
    EXPECT_TRUE(page.Out.endsWith(":3: #WELCOME#\nUsed by 1 page\n")) << page.Out.constData();
    EXPECT_TRUE(page.Err.startsWith("vellumo: " + PathBytes(about) + ": ")) << page.Err.constData();
    // Makes the page readable again, so that the next run can fail because of the settings file
    // alone.
    ASSERT_TRUE(QFile::setPermissions(about, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(s.data + QStringLiteral("Vellumo/Vellumo.cfg"), QFileDevice::WriteOwner));
    const TResult settings =
        s.Run({tagUsage, QStringLiteral("welcome"), projectOption, s.project}, DropFileOverrideForChild);
    EXPECT_EQ(settings.Status, 3) << settings.Err.constData();
    // The settings hold the global tags, so without them not even a partial list is printed.
    EXPECT_EQ(settings.Out, QByteArray());
}
