// The templates and snippets library: the lists, the stored form of a text, where a named
// template or snippet goes, and writing it.

#include "library/TemplateLibrary.h"
#include "core/InOutError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Sorting takes the library's own order within a kind out of the comparison. The sort goes by
// character code, so "Blank.html" comes before "page.html" because capitals precede small letters.
QStringList Names(const QList<TLibraryItem>& items, TLibraryKind kind)
{
    QStringList names;
    for (const TLibraryItem& item : items)
        if (item.Kind == kind) names << item.Name;
    names.sort();
    return names;
}

}  // namespace

TEST(TemplateLibrary, ListsPageTemplatesBeforeScriptTemplatesAndSnippetsApart)
{
    TTestDir dir;
    // Four of these seven names count as templates. The text file, the snippet and "x.snpx" must
    // be passed over, the last in both folders' terms since it only starts like a snippet's
    // extension.
    for (const char* name : {"b.script", "Blank.html", "page.html", "z.script", "notes.txt", "menu.snp", "x.snpx"})
        WriteBytes(dir.File(QStringLiteral("Templates/") + QLatin1String(name)), "x");
    // One folder down: the count of 4 below holds only if subfolders are not searched.
    WriteBytes(dir.File(QStringLiteral("Templates/sub/deep.html")), "x");
    WriteBytes(dir.File(QStringLiteral("Snipets/menu.snp")), "x");

    const QList<TLibraryItem> templates = LibraryTemplates(dir.Path() + QStringLiteral("Templates"));
    // Asserted, not just expected, because the indexing that follows needs four items.
    ASSERT_EQ(templates.size(), 4);
    // The kinds are checked by position: a list ordered by name alone would put "b.script" ahead
    // of "page.html" and fail here.
    EXPECT_EQ(templates[0].Kind, TLibraryKind::PageTemplate);
    EXPECT_EQ(templates[1].Kind, TLibraryKind::PageTemplate);
    EXPECT_EQ(templates[2].Kind, TLibraryKind::ScriptTemplate);
    EXPECT_EQ(templates[3].Kind, TLibraryKind::ScriptTemplate);
    EXPECT_EQ(Names(templates, TLibraryKind::PageTemplate), QStringList({"Blank.html", "page.html"}));
    EXPECT_EQ(Names(templates, TLibraryKind::ScriptTemplate), QStringList({"b.script", "z.script"}));
    // The folder was passed without its final slash, so the path must gain exactly one; the
    // snippets call below passes it with the slash.
    for (const TLibraryItem& item : templates)
        EXPECT_EQ(item.Path, dir.Path() + QStringLiteral("Templates/") + item.Name);

    const QList<TLibraryItem> snippets = LibrarySnippets(dir.Path() + QStringLiteral("Snipets/"));
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets[0].Name, QStringLiteral("menu.snp"));
    EXPECT_EQ(snippets[0].Kind, TLibraryKind::Snippet);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(LibrarySnippets(dir.Path() + QStringLiteral("missing")).isEmpty());
}

TEST(TemplateLibrary, StoresEveryLineWithCrLf)
{
    // CR LF, a lone LF and a lone CR each count as one break. In the third case the blank line
    // survives: "b", an empty line, then "c" with a break added. Empty text has no line, so it
    // gains no break.
    const struct {
        QByteArray text, stored;
    } cases[] = {
        {"one\r\ntwo", "one\r\ntwo\r\n"},  // two lines without a final break gain one
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"a\rb\r\n\r\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LibraryFileBytes(c.text), c.stored) << c.text.toStdString();
}

TEST(TemplateLibrary, SnippetTextEndsEveryLineAndKeepsItsCharacters)
{
    // One invalid sequence decides for the whole file: E9 followed by a space is not UTF-8, so 80
    // becomes the euro sign, and 81, which Windows-1252 leaves unassigned, keeps its own code.
    const struct {
        QByteArray file;
        QString text;
    } cases[] = {
        {"<b>\r\n</b>", QStringLiteral("<b>\r\n</b>\r\n")},
        {"a\nb\n", QStringLiteral("a\r\nb\r\n")},
        {"caf\xc3\xa9", QStringLiteral("caf\u00e9\r\n")},                    // UTF-8
        {"\xef\xbb\xbfx", QStringLiteral("x\r\n")},                          // its byte order mark is not text
        {"caf\xe9 \x80\x81", QStringLiteral("caf\u00e9 \u20ac\u0081\r\n")},  // not UTF-8: Windows-1252
        {"", QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(LibrarySnippetText(c.file), c.text) << c.file.toHex().toStdString();
}

TEST(TemplateLibrary, NamedFilesStayInTheirFolderWithTheirExtension)
{
    const QString folder = QStringLiteral("/data/Snipets/");
    // Only the last extension is replaced, so "my.page.html" keeps "my.page". An empty path means
    // refused: either kind of slash, dots alone, or nothing but blanks once the extension is off.
    // A leading space before a real name is kept.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"menu.txt", "/data/Snipets/menu.snp"},
        {"menu", "/data/Snipets/menu.snp"},
        {"my.page.html", "/data/Snipets/my.page.snp"},
        {"", ""},
        {"../escape", ""},
        {"sub/name", ""},
        {"sub\\name", ""},
        {"..", ""},
        {".", ""},
        {" ", ""},
        {" \t .txt", ""},
        {" menu", "/data/Snipets/ menu.snp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryFilePath(folder, QString::fromUtf8(c.name), QStringLiteral(".snp")), QString::fromUtf8(c.path))
            << c.name;
    EXPECT_EQ(LibraryFilePath(QStringLiteral("/data/Templates"), QStringLiteral("home"), QStringLiteral(".script")),
              QStringLiteral("/data/Templates/home.script"));
}

TEST(TemplateLibrary, WritesReplaceAFileAndFailuresSayWhy)
{
    TTestDir dir;
    const QString path = dir.File(QStringLiteral("menu.snp"));
    WriteBytes(path, "old");
    WriteLibraryFile(path, "<ul>\n<li>x</li>");
    EXPECT_EQ(ReadBytes(path), QByteArray("<ul>\r\n<li>x</li>\r\n"));
    // Checked before the next file is created: the write must leave no second file beside the one
    // it replaced.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"menu.snp"});

    // A folder in the path that is a regular file: the write fails, as root too.
    WriteBytes(dir.File(QStringLiteral("file")), "x");
    EXPECT_THROW(WriteLibraryFile(dir.File(QStringLiteral("file")) + QStringLiteral("/a.snp"), "x"), EInOutError);
}
