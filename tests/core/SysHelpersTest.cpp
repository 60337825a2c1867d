#include "core/SysHelpers.h"
#include "core/TextCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Helpers, AddBackslash)
{
    EXPECT_EQ(AddBackslash(QStringLiteral("/site")), QStringLiteral("/site/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/site/")), QStringLiteral("/site/"));
    EXPECT_EQ(AddBackslash(QString()), QString());
}

TEST(Helpers, UrlEncode)
{
    EXPECT_EQ(UrlEncode("a b&c"), "a%20b%26c");
    EXPECT_EQ(UrlEncode("\xE9"), "%E9");
    EXPECT_EQ(UrlEncode("Az09-_.~\n"), "Az09%2D%5F%2E%7E%0A");
    EXPECT_EQ(UrlEncode(""), "");
}

TEST(Helpers, ReplaceAllText)
{
    const struct {
        QByteArray text, search, replacement, expected;
    } cases[] = {
        {"#Name# and #NAME#", "#name#", "X", "X and X"},
        {"aaa", "aa", "b", "ba"},    // no overlaps
        {"abc", "b", "bb", "abbc"},  // the replacement is not searched again
        {"abc", "", "x", "abc"},     // an empty search finds nothing
        {"", "a", "x", ""},
        {"KeepCase #t# Here", "#T#", "v", "KeepCase v Here"},
        {"\xC3\x89t\xC3\xA9 #\xC3\x89T\xC3\x89#", "#\xC3\xA9t\xC3\xA9#", "s", "\xC3\x89t\xC3\xA9 s"},  // É/é
        {"\xFF#a#\xFE", "#A#", "-", "\xFF-\xFE"},        // bytes that are not UTF-8 survive
        {"\xE2\x84\xAA k", "k", "x", "\xE2\x84\xAA x"},  // the Kelvin sign is not a letter k
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAllText(c.text, c.search, c.replacement), c.expected) << c.text.constData();
}

TEST(Helpers, FindNoCaseAgreesOnAsciiAndUnicodeNeedles)
{
    // The ASCII fast path and the general path must find the same places.
    const QByteArray hay = "xx \xC3\xA9#TaG# yy #tag#";
    EXPECT_EQ(FindNoCase(hay, "#tag#"), 5);
    EXPECT_EQ(FindNoCase(hay, "\xC3\x89#tag#"), 3);
    EXPECT_EQ(FindNoCase(hay, "#tag#", 6), 14);
    EXPECT_EQ(FindNoCase(hay, "missing"), -1);
}

TEST(Helpers, UnscrambleText)
{
    EXPECT_EQ(UnscrambleText("", ScrambleAmount), "");
    EXPECT_EQ(UnscrambleText("  \t ", ScrambleAmount), "");
    EXPECT_EQ(UnscrambleText(QByteArray(1, char('x' + ScrambleAmount)), ScrambleAmount), "x");
    // Blanks at the ends belong to the text, and bytes wrap around.
    EXPECT_EQ(UnscrambleText(QByteArray(" A\x01", 3), 3), QByteArray("\x1D>\xFE", 3));
}

TEST(Helpers, SplitUrl)
{
    const struct {
        const char* address;
        TUrlParts expected;
    } cases[] = {
        {"http://joe:secret@www.example.com:8080/dir/page.html",
         {"http", "joe", "secret", "www.example.com", "8080", "/dir/page.html"}},
        {"action://new", {"action", "", "", "new", "", ""}},
        {"ACTION://NEW", {"http", "", "", "ACTION", "", "//NEW"}},
        {"action:new", {"", "", "", "action", "new", ""}},
        {"/help/index.html", {"http", "", "", "", "", "/help/index.html"}},
        {"mailto:someone@example.org", {"mailto", "someone", "", "example.org", "", ""}},
        {"docs/page2.html", {"", "", "", "docs", "", "/page2.html"}},
        {"page.html", {"", "", "", "page.html", "", ""}},
        {"http:page.html", {"http", "", "", "", "", "page.html"}},
        {"user@host", {"", "user", "", "host", "", ""}},
        {"", {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const TUrlParts u = SplitUrl(QString::fromUtf8(c.address));
        const TUrlParts& e = c.expected;
        EXPECT_EQ(u.Scheme, e.Scheme) << c.address;
        EXPECT_EQ(u.User, e.User) << c.address;
        EXPECT_EQ(u.Password, e.Password) << c.address;
        EXPECT_EQ(u.Host, e.Host) << c.address;
        EXPECT_EQ(u.Port, e.Port) << c.address;
        EXPECT_EQ(u.Path, e.Path) << c.address;
    }
}

TEST(Helpers, UrlSchemeHostDocument)
{
    EXPECT_EQ(UrlScheme(QStringLiteral("action://new")), QStringLiteral("action:"));
    EXPECT_EQ(UrlScheme(QStringLiteral(" mailto:a@b")), QStringLiteral("mailto:"));
    EXPECT_EQ(UrlScheme(QStringLiteral("page.html")), QString());
    EXPECT_EQ(UrlHost(QStringLiteral("action://mru")), QStringLiteral("mru"));
    const struct {
        const char* address;
        const char* document;
    } docs[] = {
        {"http://host/help/page2.html", "page2.html"},
        {"/a/page.html?x=1", "page.html"},
        {"/a/page.html?x=/y", ""},
        {"docs/page2.html", "page2.html"},
        {"page.html", ""},
    };
    for (const auto& d : docs)
        EXPECT_EQ(UrlDocument(QString::fromUtf8(d.address)), QString::fromUtf8(d.document)) << d.address;
}

TEST(Helpers, FindFiles)
{
    TTestDir dir;
    for (const char* name : {"a.html", "b.HTM", "c.htmlx", "d.txt", "e", ".hidden.html", "sub/f.html", "x.h"})
        WriteBytes(dir.File(QString::fromUtf8(name)), "x");

    QStringList list{QStringLiteral("kept")};
    EXPECT_TRUE(FindFiles(dir.Path(), list, QStringLiteral("*.html"), false));
    QStringList names;
    for (const QString& p : list) names.append(QFileInfo(p).fileName());
    names.sort();
    // ".h" is a leading part of ".html", so it matches too; ".htmlx" is longer and does not.
    EXPECT_EQ(names, (QStringList{"a.html", "b.HTM", "kept", "x.h"}));
    EXPECT_TRUE(list.contains(dir.File(QStringLiteral("a.html"))));

    list.clear();
    EXPECT_TRUE(FindFiles(dir.Path(), list, QStringLiteral("*.html"), true));
    EXPECT_TRUE(list.contains(dir.File(QStringLiteral("sub/f.html"))));

    list.clear();
    EXPECT_TRUE(FindFiles(dir.Path().chopped(1), list, QStringLiteral("*.*"), false));
    EXPECT_EQ(list.size(), 7 - 1);  // everything but the hidden file and the folder

    list.clear();
    EXPECT_TRUE(FindFiles(dir.File(QStringLiteral("missing")), list, QStringLiteral("*.html"), true));
    EXPECT_TRUE(list.isEmpty());
}

// Linked folders are followed, but a link back up the tree (a loop) or a second link to a folder
// already searched lists nothing twice.
TEST(Helpers, FindFilesSearchesEachFolderOnce)
{
    TTestDir dir;
    WriteBytes(dir.File(QStringLiteral("site/a.html")), "x");
    WriteBytes(dir.File(QStringLiteral("shared/b.html")), "x");
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("site")), dir.File(QStringLiteral("site/loop"))));
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("shared")), dir.File(QStringLiteral("site/one"))));
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("shared")), dir.File(QStringLiteral("site/two"))));
    QStringList list;
    EXPECT_TRUE(FindFiles(dir.File(QStringLiteral("site")), list, QStringLiteral("*.html"), true));
    EXPECT_EQ(list,
              (QStringList{dir.File(QStringLiteral("site/a.html")), dir.File(QStringLiteral("site/one/b.html"))}));
}

TEST(Helpers, SystemQuestions)
{
    EXPECT_TRUE(GetTempFolder().endsWith(QDir::separator()));
    EXPECT_FALSE(GetLoginUserName().isEmpty());
    EXPECT_FALSE(GetMachineName().isEmpty());

    TTestDir dir;
    {
        TScopedEnv xdg("XDG_DATA_HOME", dir.Path() + QStringLiteral("data"));
        EXPECT_EQ(GetShellFolder(QStringLiteral("AppData")), dir.Path() + QStringLiteral("data/"));
        EXPECT_EQ(GetShellFolder(QStringLiteral("NoSuchFolder")), QStringLiteral("/"));
    }
    {
        TScopedEnv xdg("XDG_DATA_HOME", QStringLiteral("relative/ignored"));
        TScopedEnv home("HOME", dir.Path() + QStringLiteral("home"));
        EXPECT_EQ(GetShellFolder(QStringLiteral("AppData")), dir.Path() + QStringLiteral("home/.local/share/"));
    }
}
