// Which pages and scripts of a project use a ZorvoTag, directly or through other tags, and on
// which lines.
#include "tags/TagUsage.h"

#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using TTags = std::vector<std::pair<QByteArray, QByteArray>>;  // name, one-line value
using TFiles = std::vector<std::pair<QString, QByteArray>>;    // name in the site, content

// Writes one list section that names the tags, then one section per tag with its value. With
// listSection "ZorvoTags", suffix "_Define" and the tag {"Footer", "(c)"} the text is [ZorvoTags],
// Count=1, 1=Footer, then [Footer_Define], Count=1, 1=(c). The Count=1 of the value is fixed, so a
// value must not hold a line break.
QByteArray TagSections(const QByteArray& listSection, const QByteArray& suffix, const TTags& tags)
{
    QByteArray text = "[" + listSection + "]\r\nCount=" + QByteArray::number(tags.size()) + "\r\n";
    for (size_t i = 0; i < tags.size(); ++i) text += QByteArray::number(int(i) + 1) + "=" + tags[i].first + "\r\n";
    for (const auto& [name, value] : tags) text += "[" + name + suffix + "]\r\nCount=1\r\n1=" + value + "\r\n";
    return text;
}

// A site whose project lists the given files (and "missing.html", which does not exist) in order.
struct TSite {
    // Has to stay the first member: project and settings are initialized by calling dir.File, and
    // members are initialized in the order of their declaration.
    TTestDir dir;
    QString project = dir.File(QStringLiteral("site.Vellumo"));
    QString settings = dir.File(QStringLiteral("Vellumo.cfg"));

    TSite(const TTags& projectTags, const TTags& globalTags, const TFiles& files, const QByteArray& header = {})
    {
        // One more than the files given, for the missing.html entry added after the loop. Two
        // files give Count=3.
        QByteArray list = "[Files]\r\nCount=" + QByteArray::number(files.size() + 1) + "\r\n";
        int n = 0;
        for (const auto& [name, content] : files) {
            WriteBytes(dir.File(name), content);
            QByteArray entry = name.toUtf8();
            entry.replace('/', '\\');  // as project files store them
            list += QByteArray::number(++n) + "=" + entry + "\r\n";
        }
        list += QByteArray::number(++n) + "=missing.html\r\n";
        // The extra header text lands between the Name line and [Files], so it can add keys to
        // [Header] or open a section of its own. It must end in CR LF, or [Files] would run on
        // from its last line.
        WriteBytes(project,
                   "[Header]\r\nName=Demo\r\n" + header + list + TagSections("ZorvoTags", "_Define", projectTags));
        WriteBytes(settings, TagSections("GlobalZorvoTags", "_GlobalDefine", globalTags));
    }

    // "file:line: what", the file relative to the site.
    QStringList Uses(const QByteArray& name) const
    {
        const TTagUsage usage = FindTagUsage(project, settings, name);
        // Every project here lists missing.html, so this also checks that a listed file which does
        // not exist is not reported as unreadable.
        EXPECT_TRUE(usage.Unreadable.isEmpty()) << usage.Unreadable.join('\n').toStdString();
        QStringList lines;
        // The order of the search is kept, so the expected lists also check the order of the pages
        // and of the tags on a line.
        for (const TTagUse& use : usage.Uses)
            lines.append(
                QStringLiteral("%1:%2: %3")
                    .arg(QDir(dir.Path()).relativeFilePath(use.File), QString::number(use.Line), usage.Describe(use)));
        return lines;
    }
};

}  // namespace

TEST(TagUsage, FindsThePagesThatReachATagDirectlyOrThroughOtherTags)
{
    struct TCase {
        const char* What;
        TTags Project, Global;
        TFiles Files;
        QByteArray Name;
        QStringList Expected;
        // Last and with a default, so that a case without extra header text can leave it out.
        QByteArray Header = {};
    };
    const TCase cases[] = {
        {"direct use, letter case of the page and of the name aside",
         {{"Footer", "(c) Ann"}},
         {},
         {{"index.html", "<p>\n#FOOTER#\n#footer# and #Footer# again</p>\n"}},
         "footer",
         {"index.html:2: #FOOTER#", "index.html:3: #FOOTER#"}},
        {"through another tag, in a script and a page in a sub-folder",
         {{"Footer", "(c)"}, {"PageEnd", "<hr>#Footer#"}},
         {},
         {{"js/site.js", "// #PAGEEND#"}, {"sub/a.htm", "#PageEnd##FOOTER#\n#pageend#"}},
         "FOOTER",
         {"js/site.js:1: #PAGEEND# (uses #FOOTER#)", "sub/a.htm:1: #PAGEEND# (uses #FOOTER#)", "sub/a.htm:1: #FOOTER#",
          "sub/a.htm:2: #PAGEEND# (uses #FOOTER#)"}},
        {"two levels deep, across the project and the global tags, and a loop between tags",
         {{"Outer", "[#Middle#]"}, {"Loop1", "#LOOP2#"}, {"Loop2", "#Loop1##outer#"}},
         {{"Middle", "<#Leaf#>"}, {"Leaf", "x"}, {"Unrelated", "#Other#"}},
         {{"index.html", "#Outer#\r\n#UNRELATED#\r\n#LOOP1#"}},
         "LEAF",
         {"index.html:1: #OUTER# (uses #LEAF#)", "index.html:3: #LOOP1# (uses #LEAF#)"}},
        {"built-in tags are tags, in a page and in the description",
         {{"Title", "#PROJNAME# - #PROJTAGLINE#"}},
         {},
         {{"index.html", "#projname#\n#TITLE#\n#PROJDESC#\n#PROJAUTHOR#"}},
         "PROJNAME",
         {"index.html:1: #PROJNAME#", "index.html:2: #TITLE# (uses #PROJNAME#)",
          "index.html:3: #PROJDESC# (uses #PROJNAME#)"},
         "[Description]\r\nCount=1\r\n1=About #PROJNAME#\r\n"},
        {"a project tag hides the global one of the same name",
         {{"Banner", "plain"}, {"Strip", "#FOOTER#"}},
         {{"banner", "#FOOTER#"}, {"Strip", "plain"}, {"Footer", "(c)"}},
         {{"index.html", "#BANNER#\n#STRIP#"}},
         "FOOTER",
         {"index.html:2: #STRIP# (uses #FOOTER#)"}},
        {"a tag no page uses, and tokens that only look alike",
         {{"Unused", "x"}, {"Other", "#UNUSEDX#"}},
         {},
         {{"index.html", "#OTHER# #UN USED# UNUSED #UNUSED"}},
         "UNUSED",
         {}},
        {"files the expansion leaves alone are not listed",
         {{"Footer", "(c)"}},
         {},
         {{"css/site.css", "#FOOTER#"}, {"notes.txt", "#FOOTER#"}, {"img/a.png", "#FOOTER#"}, {"page.PHP", "#FOOTER#"}},
         "FOOTER",
         {"page.PHP:1: #FOOTER#"}},
        {"lines end at CR LF, a lone CR or a lone LF",
         {{"Footer", "(c)"}},
         {},
         {{"crlf.html", "a\r\nb\r\n#FOOTER#"},
          {"lf.html", "a\nb\n#FOOTER#"},
          {"cr.html", "a\rb\r#FOOTER#"},
          {"mixed.html", "\n\r\r\n#FOOTER#\r\n\r#FOOTER#"}},
         "FOOTER",
         {"crlf.html:3: #FOOTER#", "lf.html:3: #FOOTER#", "cr.html:3: #FOOTER#", "mixed.html:4: #FOOTER#",
          "mixed.html:6: #FOOTER#"}},
        {"a name with letters beyond ASCII matches in either case",
         {{"Caf\xC3\xA9", "x"}},
         {},
         {{"index.html", "#CAF\xC3\x89#"}},
         "caf\xC3\xA9",
         {QString::fromUtf8("index.html:1: #CAF\xC3\xA9#")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TSite site(c.Project, c.Global, c.Files, c.Header);
        // Joined, so that a failure shows the lines.
        EXPECT_EQ(site.Uses(c.Name).join('\n').toStdString(), c.Expected.join('\n').toStdString());
    }
}

TEST(TagUsage, CountsEachPageOnceAndListsEachPageOnce)
{
    // The same page listed twice (once through "..") is searched once.
    const TSite site({{"Footer", "(c)"}}, {}, {{"a.html", "#FOOTER#\n#FOOTER#"}, {"b.html", "#FOOTER#"}});
    // The folder must exist, since a POSIX system resolves "sub/.." on disk only through a real
    // folder.
    QDir(site.dir.Path()).mkpath(QStringLiteral("sub"));
    QByteArray project = ReadBytes(site.project);
    // The count was 3 for a.html, b.html and missing.html. No other section of this project has
    // Count=3, so the replacement changes [Files] alone.
    project.replace("Count=3\r\n", "Count=4\r\n").replace("3=missing.html", "3=missing.html\r\n4=sub\\..\\a.html");
    WriteBytes(site.project, project);
    const TTagUsage usage = FindTagUsage(site.project, site.settings, "FOOTER");
    EXPECT_EQ(usage.Uses.size(), 3u);
    // Counts pages, not uses: the two uses in a.html add one.
    EXPECT_EQ(usage.FileCount(), 2);
    EXPECT_EQ(UsedByText(usage.FileCount()), QStringLiteral("Used by 2 pages"));
    EXPECT_EQ(UsedByText(1), QStringLiteral("Used by 1 page"));
    EXPECT_EQ(UsedByText(0), QStringLiteral("Used by no page"));
}

TEST(TagUsage, StopsWhenCancelledAndGoesOnPastPagesItCannotRead)
{
    // No tag is defined in either store, yet #FOOTER# on a page is found: a direct use needs no
    // definition.
    const TSite site({}, {}, {{"a.html", "#FOOTER#"}, {"b.html", "#FOOTER#"}, {"c.html", "#FOOTER#"}});
    int asked = 0;
    // Answers no to the first question and yes from the second on. One page has been searched by
    // then, and its use stays in the cancelled result.
    const TTagUsage cancelled = FindTagUsage(site.project, site.settings, "FOOTER", [&] { return ++asked > 1; });
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(cancelled.FileCount(), 1);

    // A page that cannot be read is reported and the others are still searched; a FIFO or a
    // folder where a page should be is no page and is never opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(site.dir.File(QStringLiteral("fifo.html"))).constData(), 0644), 0);
    QDir(site.dir.Path()).mkpath(QStringLiteral("folder.html"));
    QByteArray project = ReadBytes(site.project);
    // The count was 4 for three pages and missing.html. The last entry, x.js, is never written and
    // takes over as the file that does not exist.
    project.replace("Count=4\r\n", "Count=6\r\n").replace("4=missing.html", "4=fifo.html\r\n5=folder.html\r\n6=x.js");
    WriteBytes(site.project, project);
    const QString unreadable = site.dir.File(QStringLiteral("b.html"));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    // Root can read a file whatever its permission bits, and b.html would then be found like the
    // others. The object lives to the end of the test, so it covers the search below.
    const TNoFileOverride asUser;
    const TTagUsage usage = FindTagUsage(site.project, site.settings, "FOOTER");
    EXPECT_FALSE(usage.Cancelled);
    // The pages a.html and c.html; the search went on after b.html failed.
    EXPECT_EQ(usage.FileCount(), 2);
    // Just b.html: the FIFO, the folder and the file that does not exist are left out without a
    // report.
    ASSERT_EQ(usage.Unreadable.size(), 1);
    EXPECT_TRUE(usage.Unreadable[0].startsWith(unreadable + QStringLiteral(": "))) << usage.Unreadable[0].toStdString();
}
