/*
 * Checks what happens to a project file over its life: creating it, opening it, saving it, and
 * finding entries to clean up. Saving and creating are tested by writing over prepared files and
 * comparing the whole result or reading it back, because both must replace their own sections and
 * leave the others as they were. Opening gathers files, log, desktop, options and source root in
 * one structure. The clean-up functions change nothing themselves; they return the indexes of
 * entries to remove, and resolve entries against the project's folder, or the current folder when
 * there is no project.
 */
#include "project/ProjectLifecycle.h"
#include "core/Platform.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The store's image of a file, for comparing whole files.
QByteArray Normalised(const QByteArray& text)
{
    // The expected text passes through the store as well, so a comparison covers sections, keys,
    // values and their order without depending on how the store lays out its output.
    TBigIniFile store(QString{});
    store.LoadFromBytes(text);
    return store.ToBytes();
}

// Keeps the current folder of the process as it was.
class TKeepCurrentFolder {
public:
    TKeepCurrentFolder() : m_folder(QDir::currentPath()) {}
    // Restoring in the destructor also covers a test that returns early.
    ~TKeepCurrentFolder() { QDir::setCurrent(m_folder); }

private:
    QString m_folder;
};

}  // namespace

TEST(ProjectSave, WritesItsKeysAndLeavesTheRestAlone)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("site.Vellumo"));
    // The old list has three files and the save below only two, so a stale key 3 would show up in
    // the comparison.
    WriteBytes(file, "[Header]\r\nName=Demo\r\nModified=old\r\n"
                     "[Files]\r\nCount=3\r\n1=a\r\n2=b\r\n3=c\r\n"
                     "[Log]\r\nCount=1\r\n1=earlier line\r\n"
                     "[ZorvoTags]\r\nCount=1\r\n1=Nav\r\n");
    TProjectSaveData save;
    // Entries are handed over in stored form already; the save writes them as they are.
    save.Files = {"index.html", "img\\logo.png"};
    save.Modified = QStringLiteral("3/14/26");
    save.Current = 1;
    save.Desktop = {"index.html", "", "..\\other\\x.js"};

    // With the log switch off "Log" keeps what an earlier save wrote.
    WriteProjectSave(file, save);
    // Existing sections keep their place, and Desktop, which the file did not have, is added at
    // the end. The empty second desktop entry is written as "2=" so that the third keeps its
    // number.
    EXPECT_EQ(ReadBytes(file), Normalised("[Header]\r\nName=Demo\r\nModified=3/14/26\r\n"
                                          "[Files]\r\nCount=2\r\n1=index.html\r\n2=img\\logo.png\r\n"
                                          "[Log]\r\nCount=1\r\n1=earlier line\r\n"
                                          "[ZorvoTags]\r\nCount=1\r\n1=Nav\r\n"
                                          "[Desktop]\r\nCurrent=1\r\nCount=3\r\n1=index.html\r\n2=\r\n"
                                          "3=..\\other\\x.js\r\n"));

    // A second save over the same file: now the log lines replace the earlier one, and the three
    // desktop entries have to disappear.
    save.WriteLog = true;
    save.Log = {"line one", "line two"};
    save.Current = -1;
    save.Desktop.clear();
    WriteProjectSave(file, save);
    const TProjectOpenData read = ReadProjectForOpen(file);
    EXPECT_EQ(read.Files, save.Files);
    EXPECT_EQ(read.Log, save.Log);
    EXPECT_EQ(read.Desktop.Current, -1);
    EXPECT_TRUE(read.Desktop.Entries.isEmpty());
    // This comes from the Options section, not from WriteLog of the save. The file has no such
    // section, so the default applies.
    EXPECT_TRUE(read.LogEnabled);
    EXPECT_EQ(read.SourceRoot, dir.Path());
}

TEST(ProjectSave, FailedWriteThrowsAndChangesNothing)
{
    TTestDir dir;
    // The folder "gone" does not exist, so the file cannot be created. The failure is reported by
    // an exception, and no file may be left behind.
    const QString missingFolder = dir.File(QStringLiteral("gone/site.Vellumo"));
    EXPECT_THROW(WriteProjectSave(missingFolder, TProjectSaveData{}), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

TEST(ProjectOpen, ReadsOptionsAndSourceRoot)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("site.Vellumo"));
    WriteBytes(file, "[Options]\r\nLog=0\r\n[Publishing]\r\nSourceRoot=/srv/src\r\n"
                     "[Desktop]\r\nCurrent=2\r\nCount=1\r\n1=a.html\r\n");
    const TProjectOpenData read = ReadProjectForOpen(file);
    EXPECT_FALSE(read.LogEnabled);
    EXPECT_EQ(read.SourceRoot, QStringLiteral("/srv/src/"));
    // Current is returned as stored, without a check against Count: here it is 2 with a single
    // entry. Code that uses it as an index must check the range first.
    EXPECT_EQ(read.Desktop.Current, 2);
    EXPECT_EQ(read.Desktop.Entries, TStringList{"a.html"});
}

TEST(ProjectSave, DesktopEntriesAreRelativeToTheProject)
{
    const QString project = QStringLiteral("/home/ann/site/site.Vellumo");
    // The result has one entry for each document in the same order. The empty path of an untitled
    // document stays an empty entry, which keeps the positions of those after it.
    EXPECT_EQ(
        DesktopEntries(project, {QStringLiteral("/home/ann/site/index.html"), QString(),
                                 QStringLiteral("/home/ann/site/js/app.js"), QStringLiteral("/home/ann/other/x.css")}),
        (TStringList{"index.html", "", "js\\app.js", "..\\other\\x.css"}));
}

TEST(NewProject, WritesHeaderDescriptionAndFilesInThatOrder)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("new.Vellumo"));
    TNewProjectDetails details;
    details.Name = "Bakery";
    details.Author = "Mira";
    details.Email = "m@b.example";
    details.TagLine = "Bread";
    details.Description = {"Line one", "Line two"};
    details.Created = QStringLiteral("1/2/26");
    details.Modified = QStringLiteral("3/14/26");
    // File paths are written exactly as given: not made relative to the project, and a repeated
    // one is kept twice.
    details.Files = {QStringLiteral("/s/a.html"), QStringLiteral("/s/a.html")};
    WriteNewProject(file, details);
    EXPECT_EQ(ReadBytes(file), Normalised("[Header]\r\nName=Bakery\r\nAuthor=Mira\r\nEMail=m@b.example\r\n"
                                          "TagLine=Bread\r\nCreated=1/2/26\r\nModified=3/14/26\r\n"
                                          "[Description]\r\nCount=2\r\n1=Line one\r\n2=Line two\r\n"
                                          "[Files]\r\nCount=2\r\n1=/s/a.html\r\n2=/s/a.html\r\n"));
}

TEST(NewProject, OverAnExistingProjectKeepsItsOtherSections)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("old.Vellumo"));
    WriteBytes(file, "[Header]\r\nName=Old\r\nEmail=old@x\r\n"
                     "[Files]\r\nCount=3\r\n1=a.html\r\n2=b.html\r\n3=c.html\r\n"
                     "[Publishing]\r\nDestRoot=/out/\r\n"
                     "[Description]\r\nCount=3\r\n1=x\r\n2=y\r\n3=z\r\n");
    TNewProjectDetails details;
    // Email is left unset on purpose: the old address must not survive under the new name.
    details.Name = "New";
    details.Description = {"only"};
    details.Files = {QStringLiteral("/s/n.css")};
    WriteNewProject(file, details);
    const TBigIniFile store(file);
    EXPECT_EQ(ReadProjectHeader(store).Name, "New");
    EXPECT_EQ(ReadProjectHeader(store).Email, "");
    EXPECT_EQ(ReadProjectFiles(store), TStringList{"/s/n.css"});
    EXPECT_EQ(ReadProjectDescription(store), TStringList{"only"});
    EXPECT_EQ(store.ReadString("Publishing", "DestRoot", ""), "/out/");
    // The old list went up to 3 and the new one has a single entry, so keys beyond the new count
    // must be removed, not just hidden by a lower Count.
    EXPECT_EQ(store.ReadString("Files", "3", "none"), "none");
}

TEST(NewProject, TextLinesAsAListEditorHoldsThem)
{
    // A line end closes a line and does not open another, so a trailing one adds nothing, yet a
    // lone "\n" is one empty line. Empty text gives no lines, and blank lines in between are kept.
    const struct {
        const char* text;
        TStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\n\nthree", {"one", "", "three"}},
        {"\n", {""}},
        {"a\tb", {"a\tb"}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(ProjectPaths, FileNamePart)
{
    EXPECT_EQ(FileNamePart(QStringLiteral("img\\logo.png")), QStringLiteral("logo.png"));
    EXPECT_EQ(FileNamePart(QStringLiteral("/s/a/b.html")), QStringLiteral("b.html"));
    // Whichever separator comes last decides, even when both kinds are mixed in one path.
    EXPECT_EQ(FileNamePart(QStringLiteral("..\\x/y\\z.css")), QStringLiteral("z.css"));
    EXPECT_EQ(FileNamePart(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(ProjectCleanUp, DuplicatesKeepTheLastEntryOfEachFile)
{
    TTestDir dir;
    const QString project = dir.File(QStringLiteral("site/site.Vellumo"));
    const QString abs = dir.File(QStringLiteral("site/a.html"));
    const QStringList entries = {
        QStringLiteral("a.html"),            // 0: same file as 2 and 4
        QStringLiteral("img\\b.png"),        // 1: same as 3
        abs,                                 // 2
        QStringLiteral("img/./b.png"),       // 3
        QStringLiteral("..\\site\\a.html"),  // 4
        QStringLiteral("A.HTML"),            // 5: a file of its own where names keep their case
        QStringLiteral("c.html"),            // 6
    };
    // Nothing needs to exist. Walking from the last entry: where names ignore case, "A.HTML" is
    // met first and the later "a.html" entries go too.
    const QList<qsizetype> expected =
        PathCaseSensitivity() == Qt::CaseSensitive ? QList<qsizetype>{2, 1, 0} : QList<qsizetype>{4, 2, 1, 0};
    // Indexes come highest first, so removing entries in this order does not shift the ones still
    // to go. Where case matters, 4 is kept for a.html and 3 for b.png, which leaves 2, 1 and 0 as
    // duplicates.
    EXPECT_EQ(DuplicateEntries(project, entries), expected);
}

TEST(ProjectCleanUp, WithoutAProjectEntriesResolveAgainstTheCurrentFolder)
{
    // Must be created before setCurrent below, or it would remember the test folder instead of the
    // original one.
    TKeepCurrentFolder keep;
    TTestDir dir;
    WriteBytes(dir.File(QStringLiteral("x.html")), "x");
    QDir::setCurrent(dir.Path());
    // The relative and the absolute spelling meet in the same file, so the earlier entry, 0, is
    // the duplicate.
    EXPECT_EQ(DuplicateEntries(QString(), {QStringLiteral("x.html"), dir.File(QStringLiteral("x.html"))}),
              QList<qsizetype>{0});
    EXPECT_EQ(MissingEntries(QString(), {QStringLiteral("x.html"), QStringLiteral("y.html")}), QList<qsizetype>{1});
}

TEST(ProjectCleanUp, MissingFilesAndFolders)
{
    TTestDir dir;
    const QString project = dir.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(dir.File(QStringLiteral("site/a.html")), "a");
    // This also creates the img folder, so entry 3 names something that exists but is no file.
    WriteBytes(dir.File(QStringLiteral("site/img/b.png")), "b");
    WriteBytes(dir.File(QStringLiteral("other/c.css")), "c");
    const QStringList entries = {
        QStringLiteral("a.html"),                    // 0 exists
        QStringLiteral("gone.html"),                 // 1 missing
        QStringLiteral("img\\b.png"),                // 2 exists
        QStringLiteral("img"),                       // 3 a folder: missing
        QStringLiteral("..\\other\\c.css"),          // 4 exists
        dir.File(QStringLiteral("other/gone.css")),  // 5 missing, absolute
        dir.File(QStringLiteral("site/a.html")),     // 6 exists, absolute
        QString(),                                   // 7 an empty entry
    };
    // Again highest first. An empty entry counts as missing, and entries 0 and 6 both pass
    // although they name the same file, since repeats are left to DuplicateEntries.
    EXPECT_EQ(MissingEntries(project, entries), (QList<qsizetype>{7, 5, 3, 1}));
}
