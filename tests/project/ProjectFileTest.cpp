/*
 * Checks the functions that turn project paths, project file sections and file names into the
 * values the program works with. Path tests convert a path to its stored form and back as plain
 * text, with no file needed. The model tests write a small project file into a temporary folder,
 * open it as a store and read each section through its own function, which shows what a missing or
 * unusable value turns into. The rest cover sorting names into categories by extension and
 * deciding whether some content may be a project file at all.
 */
#include "project/ProjectFile.h"
#include "project/FileCategory.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

// Stored form of a path, and the path read back from it.
TEST(ProjectPaths, StoredRelativeToTheProjectFolderAndBack)
{
    // Only the folder part, /home/ann/site, matters for the result. A file under /srv shares just
    // the root with it, so its stored form climbs three folders before going down again.
    const QString project = QStringLiteral("/home/ann/site/site.Vellumo");
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"/home/ann/site/index.html", "index.html"},
        {"/home/ann/site/img/logo.png", "img\\logo.png"},
        {"/home/ann/site/img/deep/a.png", "img\\deep\\a.png"},
        {"/home/ann/other/page.html", "..\\other\\page.html"},
        {"/srv/www/x.css", "..\\..\\..\\srv\\www\\x.css"},
        {"/home/ann/site/./img/../b.js", "b.js"},       // cleaned first
        {"/home/ann/Site/c.html", "..\\Site\\c.html"},  // folders differ in case: not shared
        {"/home/ann/site", "..\\site"},                 // a file named like the folder itself
        {"img/rel.png", "img\\rel.png"},                // a relative path stays relative
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(StoredPath(project, path), QByteArray(c.stored)) << c.path;
        // Only absolute paths make the round trip. A relative one comes back joined to the
        // project's folder, so img\rel.png would read as /home/ann/site/img/rel.png. The expected
        // value is cleaned because storing drops the "." and ".." steps for good.
        if (!path.isEmpty() && path.startsWith(QLatin1Char('/')))
            EXPECT_EQ(EntryPath(project, c.stored), QDir::cleanPath(path)) << c.path;
    }
}

TEST(ProjectPaths, EntriesReadWithEitherSeparator)
{
    const QString project = QStringLiteral("/p/site.Vellumo");
    EXPECT_EQ(EntryPath(project, "img\\a.png"), QStringLiteral("/p/img/a.png"));
    EXPECT_EQ(EntryPath(project, "img/a.png"), QStringLiteral("/p/img/a.png"));
    EXPECT_EQ(EntryPath(project, "..\\x\\b.html"), QStringLiteral("/x/b.html"));
    EXPECT_EQ(EntryPath(project, "/abs/c.css"), QStringLiteral("/abs/c.css"));
    // An empty entry stays empty instead of resolving to the project's folder.
    EXPECT_EQ(EntryPath(project, ""), QString());
}

TEST(ProjectModel, HeaderOnlyFileReadsDefaults)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("p.Vellumo"));
    WriteBytes(file, "[Header]\r\nName=Demo\r\nEMail=a@b.c\r\n");
    const TBigIniFile store(file);
    EXPECT_EQ(ReadProjectHeader(store).Name, "Demo");
    EXPECT_EQ(ReadProjectHeader(store).Email, "a@b.c");  // the wizard's spelling is the same key
    EXPECT_TRUE(ReadProjectFiles(store).isEmpty());
    const TProjectDesktop desktop = ReadProjectDesktop(store);
    // -1 stands for no current document when the section is missing.
    EXPECT_EQ(desktop.Current, -1);
    EXPECT_TRUE(desktop.Entries.isEmpty());
    const TProjectOptions options = ReadProjectOptions(store);
    EXPECT_TRUE(options.SaveOnPublish && options.ZorvoTag && options.Log);
    const TPublishingSettings publishing = ReadPublishingSettings(store, file);
    // The file name is passed next to the store because the default source root is derived from
    // it.
    EXPECT_EQ(publishing.SourceRoot, dir.Path());  // the project's folder
    EXPECT_EQ(publishing.DestRoot, QString());
    EXPECT_TRUE(publishing.Overwrite && publishing.DuplicateDirs);
    EXPECT_EQ(publishing.PublishedCount, 0);
    EXPECT_EQ(publishing.LastPublishedCount, 0);
    const TFtpSettings ftp = ReadFtpSettings(store);
    EXPECT_EQ(ftp.Port, 21);
    EXPECT_EQ(ftp.Directory, "/");
}

TEST(ProjectModel, StoredValuesAndBadBooleans)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("p.Vellumo"));
    // These switches default to on, so only the entries holding 0 show a stored number overriding
    // the default.
    WriteBytes(file, "[Options]\r\nSaveOnPublish=yes\r\nZorvoTag=0\r\nLog=2\r\n"
                     "[Publishing]\r\nSourceRoot=\r\nDestRoot=/out\r\nOverwrite=x\r\nDuplicateDirs=0\r\n"
                     "[Desktop]\r\nCurrent=1\r\nCount=2\r\n1=a.html\r\n2=\r\n");
    const TBigIniFile store(file);
    const TProjectOptions options = ReadProjectOptions(store);
    EXPECT_TRUE(options.SaveOnPublish);  // 'yes' is not a number: the default
    EXPECT_FALSE(options.ZorvoTag);
    EXPECT_TRUE(options.Log);
    const TPublishingSettings publishing = ReadPublishingSettings(store, file);
    EXPECT_EQ(publishing.SourceRoot, dir.Path());  // stored empty counts as missing: the project's folder
    // A root that is not empty gets a closing separator, /out becoming /out/, while a missing one
    // stays empty as in the test above.
    EXPECT_EQ(publishing.DestRoot, QStringLiteral("/out/"));
    EXPECT_TRUE(publishing.Overwrite);
    EXPECT_FALSE(publishing.DuplicateDirs);
    const TProjectDesktop desktop = ReadProjectDesktop(store);
    EXPECT_EQ(desktop.Current, 1);
    EXPECT_EQ(desktop.Entries, (TStringList{"a.html", ""}));  // an untitled document's empty entry
}

TEST(FileClassification, CategoriesAndImages)
{
    // The text from the last dot on is looked for inside each category's list of extensions,
    // ignoring case, and the lowest category that holds it wins. So .j is a script although .jpeg
    // starts with it too, while .jp fits only the images. The match does not work the other way
    // round: .script is longer than the listed extensions and ends up in Other.
    const struct {
        const char* name;
        int category;
        const char* caption;
        int image;
    } cases[] = {
        {"index.html", 0, "HTML Based", 2}, {"style.CSS", 1, "Style Sheets", 6},
        {"app.js", 2, "Scripts", 4},        {"logo.png", 3, "Images", 3},
        {"notes.tip", 4, "Special", 5},     {"site.ini", 5, "Config", 7},
        {"readme.txt", 6, "Other", 5},      {"page.php", 0, "HTML Based", 2},
        {"page.htm", 0, "HTML Based", 2},   {"page.h", 0, "HTML Based", 2},  // a leading part of .HTML
        {"photo.jp", 3, "Images", 3},       {"x.j", 2, "Scripts", 4},
        {"x.c", 1, "Style Sheets", 6},      {"x.t", 4, "Special", 5},
        {"x.con", 5, "Config", 7},          {"x.p", 0, "HTML Based", 2},
        {"tmpl.script", 6, "Other", 5},     {"Makefile", 6, "Other", 5},
        {"dir.v1/Makefile", 6, "Other", 5}, {"dir.png\\name", 6, "Other", 5},  // the dot is in a folder
        {"archive.", 0, "HTML Based", 2},   {"x.HTML ", 0, "HTML Based", 2},   // "." and ".HTML " are in " .HTML .HTM"
        {"A.JPEG", 3, "Images", 3},         {"img/deep/pic.Gif", 3, "Images", 3},
    };
    for (const auto& c : cases) {
        const int category = FileCategory(QString::fromUtf8(c.name));
        EXPECT_EQ(category, c.category) << c.name;
        EXPECT_EQ(CategoryCaption(category), QString::fromUtf8(c.caption)) << c.name;
        // Caption and image follow from the category number alone. Special and Other share image
        // 5, so an image index cannot be turned back into a category.
        EXPECT_EQ(CategoryImageIndex(category), c.image) << c.name;
    }
}

TEST(FileClassification, NamedListsForPublishingAndTabs)
{
    // These lists match leading parts of an extension too, as .HT and .vbsc show. A script also
    // counts as page or script, whereas a style sheet is in none of the three.
    const struct {
        const char* name;
        bool pageOrScript, image, script;
    } cases[] = {
        {"a.html", true, false, false},  {"a.HT", true, false, false},   {"a.vbsc", true, false, true},
        {"a.pl", true, false, true},     {"a.css", false, false, false}, {"a.png", false, true, false},
        {"README", false, false, false}, {"a.jp", false, true, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(IsPageOrScript(name), c.pageOrScript) << c.name;
        EXPECT_EQ(IsImageFile(name), c.image) << c.name;
        EXPECT_EQ(IsScriptFile(name), c.script) << c.name;
    }
}

// What can be a project file: no NUL byte, and a section that project files hold (names matched
// as the store matches them) unless nothing but blanks and line ends.
TEST(ProjectContent, OnlyProjectLikeFilesPass)
{
    // An empty problem text means the content is accepted. The NUL test outranks the section test:
    // [Files] followed by a NUL byte is refused as binary although its section is a valid one.
    const QString binary = QStringLiteral("Holds binary data, not a project file.");
    const QString noSection = QStringLiteral("Holds no section, not a project file.");
    const QString noProjectSection = QStringLiteral("Holds no project section, not a project file.");
    // The content is a byte array with an explicit length where it holds a NUL, since a plain C
    // string would end there. "[Files]\r\n\0" counts 7 + 2 + 1 = 10 bytes.
    const struct {
        QByteArray content;
        QString problem;
    } cases[] = {
        {"", QString()},  // a new, empty project
        {" \r\n\t\r\n", QString()},
        {"[Header]\r\nName=Site\r\n", QString()},
        {"junk before\n[Files]\n", QString()},
        {QByteArray("[Files]\r\n\0", 10), binary},
        {QByteArray("\0", 1), binary},
        {"body { color: red; }\n", noSection},
        {"Name=Site\r\n[not a header\r\n", noSection},
        {"\x1A[Files]\r\n", noSection},   // Ctrl-Z ends the file before the section
        {"\x01\x02\x1f\r\n", noSection},  // control bytes are no blanks
        {"\r\n\x1A", QString()},
        {"[files]\r\n", QString()},
        {"[ZorvoTags]\r\nCount=0\r\n", QString()},
        {"/* hide */\r\n[hidden]\r\n{ display: none }\r\n", noProjectSection},  // a style sheet
        {"[GlobalZorvoTags]\r\nCount=0\r\n[Options]X\r\n", noProjectSection},   // a settings file
        {"[Header_Define]\r\n[ Files]\r\n", noProjectSection},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectContentProblem(c.content), c.problem) << c.content.toStdString();

    TTestDir dir;
    const QString page = dir.File(QStringLiteral("page.html"));
    WriteBytes(page, "<html></html>");
    // Unsuitable content is returned as a text, but a file that cannot be read throws, so callers
    // have to handle both. /dev/zero never reaches an end and must be refused rather than read to
    // the last byte.
    EXPECT_EQ(CheckProjectFileContent(page), noSection);
    EXPECT_THROW(CheckProjectFileContent(QStringLiteral("/dev/zero")), EInOutError);
    EXPECT_THROW(CheckProjectFileContent(dir.File(QStringLiteral("none.Vellumo"))), EInOutError);
}
