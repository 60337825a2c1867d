/*
 * Checks where the program looks for its data and how a user's data folder is filled on the first
 * start. The tests point XDG_DATA_HOME into a temporary folder, so the real profile of the person
 * running them stays untouched. MakeProgramFolder lays out seed files, LocateAndSeed copies them,
 * and the results are read back from the paths in the returned profile. The last test needs no
 * profile and covers only the search for the program folder.
 */
#include "core/AppFolders.h"
#include "core/IniFile.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Sorted by name, so that the result can be compared with a fixed list whatever order the file
// system returns.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A program folder with a Defaults folder holding a typical set of seed files.
QString MakeProgramFolder(const TTestDir& dir)
{
    const QString program = dir.File(QStringLiteral("program/"));
    // The names cover both kinds of target, an upper-case extension and a file that belongs to
    // neither. Each file holds "seed " and its own name, so a copy reveals which seed it came
    // from.
    for (const char* name :
         {"Blank.HTML", "Blank.js", "Article.html", "Legacy.htm", "Menu.script", "Table.snp", "Nav.snp", "readme.txt"})
        WriteBytes(program + QStringLiteral("Defaults/") + QString::fromUtf8(name), QByteArray("seed ") + name);
    return program;
}

}  // namespace

TEST(AppFolders, PathsFollowTheUserDataFolder)
{
    TTestDir dir;
    TScopedEnv xdg("XDG_DATA_HOME", dir.Path() + QStringLiteral("xdg"));
    const TProfileRecord p = ProfilePaths();
    // The expected paths are spelled out, "Snipets" included, because a changed spelling would no
    // longer find the folders that users already have.
    const QString data = dir.Path() + QStringLiteral("xdg/Vellumo/");
    EXPECT_EQ(p.DataFolder, data);
    EXPECT_EQ(p.TemplatesFolder, data + QStringLiteral("Templates/"));
    EXPECT_EQ(p.SnippetsFolder, data + QStringLiteral("Snipets/"));
    EXPECT_EQ(p.SettingsFile, data + QStringLiteral("Vellumo.cfg"));
    EXPECT_EQ(p.CustomTagsFile, data + QStringLiteral("CustTags.cfg"));
}

TEST(AppFolders, FirstStartSeedsSecondStartKeepsEdits)
{
    TTestDir dir;
    TScopedEnv xdg("XDG_DATA_HOME", dir.Path() + QStringLiteral("xdg"));
    const QString program = MakeProgramFolder(dir);

    const TProfileRecord p = LocateAndSeed(program);
    // The extension decides the target: html, htm, js and script go to the templates and snp to
    // the snippets, while readme.txt is copied nowhere. Blank.HTML arrives as Blank.html, and its
    // content below proves that it is the same file.
    EXPECT_EQ(FilesIn(p.TemplatesFolder),
              (QStringList{"Article.html", "Blank.html", "Blank.js", "Legacy.htm", "Menu.script"}));
    EXPECT_EQ(FilesIn(p.SnippetsFolder), (QStringList{"Nav.snp", "Table.snp"}));
    EXPECT_EQ(ReadBytes(p.TemplatesFolder + QStringLiteral("Blank.html")), "seed Blank.HTML");
    // Copies keep the seed's modification time.
    EXPECT_EQ(QFileInfo(p.TemplatesFolder + QStringLiteral("Article.html")).lastModified(),
              QFileInfo(program + QStringLiteral("Defaults/Article.html")).lastModified());

    WriteBytes(p.TemplatesFolder + QStringLiteral("Blank.html"), "my edits");
    // With the data folder still there, the second start must neither restore this folder nor
    // overwrite the edited template.
    QDir(p.SnippetsFolder).removeRecursively();
    LocateAndSeed(program);
    EXPECT_EQ(ReadBytes(p.TemplatesFolder + QStringLiteral("Blank.html")), "my edits");
    EXPECT_FALSE(QFileInfo::exists(p.SnippetsFolder)) << "an existing data folder is used as it is";
}

// A read-only seed file gives a read-only copy that keeps the seed's modification time, for any
// user (permission checks are in force).
TEST(AppFolders, ReadOnlySeedKeepsItsTime)
{
    TTestDir dir;
    TScopedEnv xdg("XDG_DATA_HOME", dir.Path() + QStringLiteral("xdg"));
    const QString program = MakeProgramFolder(dir);
    const QString seed = program + QStringLiteral("Defaults/Article.html");
    // A date long past and in whole seconds: a copy stamped with the current time cannot match it
    // by chance, and no fraction can get lost on the way.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        // The time is set while the seed can still be opened for writing, and the block closes the
        // file before its permissions are taken away.
        QFile file(seed);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(seed, readOnly));

    // Has to come after the seed is prepared and before LocateAndSeed. A user who may override
    // permissions could write to a read-only copy, and the test would then prove nothing.
    const TNoFileOverride asAnyUser;
    const TProfileRecord p = LocateAndSeed(program);
    const QFileInfo copy(p.TemplatesFolder + QStringLiteral("Article.html"));
    EXPECT_EQ(ReadBytes(copy.filePath()), "seed Article.html");
    EXPECT_EQ(copy.lastModified().toUTC(), old);
    // The mask keeps the digits for owner, group and other, so the expected value is 0x4044. Qt
    // fills the user digit according to whoever runs the test, which is why it cannot be compared.
    EXPECT_EQ(copy.permissions() & QFileDevice::Permissions(0x7077), readOnly);  // the user bits left out
}

TEST(AppFolders, MissingDefaultsGiveEmptyFolders)
{
    TTestDir dir;
    TScopedEnv xdg("XDG_DATA_HOME", dir.Path() + QStringLiteral("xdg"));
    // The program folder does not exist, yet both target folders have to be created.
    const TProfileRecord p = LocateAndSeed(dir.File(QStringLiteral("nowhere")));
    EXPECT_TRUE(QFileInfo(p.TemplatesFolder).isDir());
    EXPECT_TRUE(QFileInfo(p.SnippetsFolder).isDir());
    EXPECT_TRUE(FilesIn(p.TemplatesFolder).isEmpty());
}

TEST(AppFolders, DataFolderThatCannotBeCreated)
{
    TTestDir dir;
    WriteBytes(dir.File(QStringLiteral("blocker")), "a file where a folder should be");
    // The data folder would lie beneath a plain file, so creating it fails for every user, even
    // one who ignores permissions.
    TScopedEnv xdg("XDG_DATA_HOME", dir.File(QStringLiteral("blocker")));
    const TProfileRecord p = LocateAndSeed(MakeProgramFolder(dir));  // no error at start
    TBigIniFile settings(p.SettingsFile);
    settings.WriteString("Options", "LastFile", "x");
    EXPECT_THROW(settings.UpdateFile(), EInOutError);  // the first write reports it
    settings.EraseSection("Options");
}

TEST(AppFolders, ProgramFolderBesideTheExecutableThenRelativeThenConfigured)
{
    // An executable installed into <prefix>/bin, its data in <prefix>/share/vellumo, and the
    // data folder of the prefix it was configured for elsewhere.
    struct TCase {
        // Only a Help subfolder marks a folder as the program's data.
        QStringList dataIn;  // the folders that hold Help/
        const char* expected;
    };
    // The search order is the executable's folder, then the relative one, then the configured one.
    // In the third case the last two both hold Help and the relative one wins. If none does, the
    // result is the executable's folder.
    const TCase cases[] = {
        {{}, "prefix/bin"},
        {{"usr/share/vellumo"}, "usr/share/vellumo"},
        {{"prefix/share/vellumo", "usr/share/vellumo"}, "prefix/share/vellumo"},
        {{"prefix/bin", "prefix/share/vellumo", "usr/share/vellumo"}, "prefix/bin"},
    };
    for (const TCase& c : cases) {
        TTestDir dir;
        const QString exe = dir.File(QStringLiteral("prefix/bin"));
        // The folder of the executable exists in each case, also where it holds no Help.
        QDir().mkpath(exe);
        for (const QString& folder : c.dataIn) QDir().mkpath(dir.File(folder + QStringLiteral("/Help")));
        // The relative path is resolved in the result: prefix/bin with ../share/vellumo has to
        // come back as prefix/share/vellumo/, without the dots and with a slash at the end.
        EXPECT_EQ(
            LocateProgramFolder(exe, dir.File(QStringLiteral("usr/share/vellumo")), QStringLiteral("../share/vellumo")),
            dir.File(QLatin1String(c.expected)) + QLatin1Char('/'))
            << c.expected;
    }
}
