#include "core/IniFile.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Reads text as a file would be read and gives the store back.
std::unique_ptr<TBigIniFile> Load(const QByteArray& text)
{
    auto ini = std::make_unique<TBigIniFile>(QString());
    ini->LoadFromBytes(text);
    return ini;
}

TStringList Lines(const TBigIniFile& ini, const QByteArray& section)
{
    TStringList lines;
    ini.ReadSectionValues(section, lines);
    return lines;
}

}  // namespace

TEST(IniRead, LookupCases)
{
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"[S]\r\nname=A\r\nNAME=B\r\n", "s", "Name", "A"},  // first line with the key wins
        {"[S]\nKey = Value\n", "S", "Key ", " Value"},      // no trimming of key or value
        {"[S]\nKey = Value\n", "S", "Key", "def"},
        {"[S]\na=b=c\n", "S", "a", "b=c"},   // value holds "="
        {"[S]\ra=1\rb=2\r", "S", "b", "2"},  // lone CR ends lines
        {"[S]\r\na=1\r\n\x1A"
         "b=2\r\n",
         "S", "b", "def"},                                           // Ctrl-Z ends the file
        {"a=0\n[S]\na=1\n", "S", "a", "1"},                          // lines before any header are dropped
        {"[x\nx]\n [x]\n", "x", "a", "def"},                         // none of these is a header
        {"[]\nk=v\n", "", "k", "v"},                                 // empty section name
        {"[ A ]\nk=v\n", " a ", "k", "v"},                           // names keep their blanks
        {"[S]\nk=\n", "S", "k", ""},                                 // empty value is not the default
        {"\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "def"},                 // a byte-order mark hides the first header
        {"[Straße]\nK\xC3\x84=1\n", "STRASSE", "k\xC3\xA4", "def"},  // letter case only, not spelling
        {"[Straße]\nK\xC3\x84=1\n", "STRAßE", "k\xC3\xA4", "1"},     // non-ASCII letters ignore case
    };
    for (const Case& c : cases) {
        const auto ini = Load(c.file);
        EXPECT_EQ(ini->ReadString(c.section, c.key, "def"), QByteArray(c.expected))
            << "file: " << c.file << " key: " << c.key;
    }
}

TEST(IniRead, DuplicateSectionsKeepTheFirstAndStayUnmodified)
{
    const auto ini = Load("[Header]\na=1\n[Other]\nx=1\n[HEADER]\na=2\nb=3\n[header]\nc=4\n");
    EXPECT_EQ(ini->SectionNames(), (TStringList{"Header", "Other"}));
    EXPECT_EQ(ini->ReadString("Header", "a", ""), "1");
    EXPECT_EQ(ini->ReadString("Header", "b", "none"), "none");
    EXPECT_FALSE(ini->Modified());
    // The next write-back drops the duplicates.
    EXPECT_EQ(ini->ToBytes(), "[Header]\r\na=1\r\n\r\n[Other]\r\nx=1\r\n\r\n");
}

TEST(IniRead, IntegersAndBooleans)
{
    const auto ini = Load("[S]\nhex=0xFF\nHex2=0XfF\nneg=-5\nplus=+7\nempty=\nmixed=12abc\nbig=99999999999\n"
                          "max=2147483647\nmin=-2147483648\nover=2147483648\nhexover=0x80000000\nbare=0x\n"
                          "one=1\ntwo=2\nminus=-1\nzero=0\nyes=yes\ntrue=true\n");
    const struct {
        const char* key;
        qint32 expected;
    } ints[] = {{"hex", 255},   {"hex2", 255},       {"neg", -5},
                {"plus", 7},    {"empty", 42},       {"mixed", 42},
                {"big", 42},    {"max", 2147483647}, {"min", -2147483647 - 1},
                {"over", 42},   {"hexover", 42},     {"bare", 42},
                {"missing", 42}};
    for (const auto& c : ints) EXPECT_EQ(ini->ReadInteger("S", c.key, 42), c.expected) << c.key;

    const struct {
        const char* key;
        bool defaultValue;
        bool expected;
    } bools[] = {{"one", false, true}, {"two", false, true},  {"minus", false, true}, {"zero", true, false},
                 {"yes", true, true},  {"yes", false, false}, {"true", false, false}, {"missing", true, true}};
    for (const auto& c : bools) EXPECT_EQ(ini->ReadBool("S", c.key, c.defaultValue), c.expected) << c.key;
}

TEST(IniWrite, WriteStringRules)
{
    auto ini = Load("[S]\nname=A\nNAME=B\nplain line\n");
    ini->WriteString("S", "Name", "C");  // replaces the first line with that key, in place
    EXPECT_EQ(Lines(*ini, "S"), (TStringList{"Name=C", "NAME=B", "plain line"}));
    EXPECT_TRUE(ini->Modified());

    ini = Load("[S]\nkey=v\n");
    ini->WriteString("s", "key", "v");  // same line: nothing changes
    EXPECT_FALSE(ini->Modified());
    ini->WriteString("S", "KEY", "v");  // same value, key in another case: rewritten
    EXPECT_TRUE(ini->Modified());
    EXPECT_EQ(Lines(*ini, "S"), (TStringList{"KEY=v"}));

    ini = Load("[A]\nx=1\n");
    ini->WriteString("B", "y", "2");  // a new section goes to the end
    ini->WriteString("A", "z", "3");  // a new key goes to the end of its section
    EXPECT_EQ(ini->ToBytes(), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n");

    ini->WriteString("A", "", "");  // an empty key with something else erases the section
    EXPECT_EQ(ini->SectionNames(), (TStringList{"B"}));
    ini->WriteInteger("B", "n", -12);
    ini->WriteBool("B", "t", true);
    ini->WriteBool("B", "f", false);
    EXPECT_EQ(Lines(*ini, "B"), (TStringList{"y=2", "n=-12", "t=1", "f=0"}));
}

TEST(IniWrite, DeleteAndEraseKeepTheRestInOrder)
{
    auto ini = Load("[A]\nk=1\nK=2\nother\n[B]\nx=1\n");
    ini->DeleteKey("A", "missing");
    EXPECT_FALSE(ini->Modified());
    ini->DeleteKey("a", "K");
    EXPECT_EQ(Lines(*ini, "A"), (TStringList{"K=2", "other"}));
    EXPECT_EQ(ini->ReadString("A", "k", ""), "2");  // the next line with the key now counts
    EXPECT_TRUE(ini->Modified());

    ini = Load("[A]\nk=1\n");
    ini->DeleteKey("New", "k");  // creates the section empty: never written, not a change
    EXPECT_FALSE(ini->Modified());
    EXPECT_TRUE(ini->SectionExists("new"));
    EXPECT_EQ(ini->ToBytes(), "[A]\r\nk=1\r\n\r\n");

    ini->EraseSection("missing");
    EXPECT_FALSE(ini->Modified());
    ini->EraseSection("a");
    EXPECT_TRUE(ini->Modified());
    EXPECT_EQ(ini->ReadString("A", "k", "gone"), "gone");
}

TEST(IniNumberedList, ReadAndWrite)
{
    // An empty list on a missing section writes "Count=0" alone and reads back as nothing.
    auto ini = Load("");
    ini->WriteNumberedList("L", {});
    EXPECT_EQ(ini->ToBytes(), "[L]\r\nCount=0\r\n\r\n");
    TStringList read;
    ini->ReadNumberedList("L", read);
    EXPECT_TRUE(read.isEmpty());

    // The new list replaces the old one; other keys stay, "Count" keeps its place.
    ini = Load("[L]\nCount=3\n1=x\n2=y\n3=z\nOther=1\n");
    ini->WriteNumberedList("L", {"a", "b"});
    EXPECT_EQ(Lines(*ini, "L"), (TStringList{"Count=2", "Other=1", "1=a", "2=b"}));

    // Missing entries read as empty lines; the target is appended to.
    ini = Load("[L]\nCount=3\n1=a\n");
    read = {"before"};
    ini->ReadNumberedList("L", read);
    EXPECT_EQ(read, (TStringList{"before", "a", "", ""}));

    for (const char* file : {"[L]\nCount=abc\n1=a\n", "[L]\nCount=-2\n1=a\n", "[M]\nCount=1\n1=a\n"}) {
        read.clear();
        Load(file)->ReadNumberedList("L", read);
        EXPECT_TRUE(read.isEmpty()) << file;
    }

    // A damaged count far beyond the lines held does not ask for billions of entries.
    read.clear();
    Load("[L]\nCount=2000000000\n1=a\n")->ReadNumberedList("L", read);
    EXPECT_EQ(read.first(), "a");
    EXPECT_LT(read.size(), 100000);
}

TEST(IniNumberedList, RewritingTheSameListIsNoChange)
{
    auto ini = Load("[L]\nCurrent=0\nCount=3\n1=a\n2=b\n3=c\n");
    TStringList list;
    ini->ReadNumberedList("L", list);
    ini->WriteNumberedList("L", list);
    EXPECT_FALSE(ini->Modified());

    list.swapItemsAt(0, 1);
    ini->WriteNumberedList("L", list);
    EXPECT_TRUE(ini->Modified());
    EXPECT_EQ(Lines(*ini, "L"), (TStringList{"Current=0", "Count=3", "1=b", "2=a", "3=c"}));

    // A store already modified stays modified.
    ini = Load("[L]\nCount=1\n1=a\n");
    ini->WriteString("X", "y", "z");
    ini->WriteNumberedList("L", {"a"});
    EXPECT_TRUE(ini->Modified());
}

TEST(IniFile, CreateReadWriteRoundTrip)
{
    TTestDir dir;
    const QString path = dir.File("test.ini");
    {
        TBigIniFile ini(path);
        EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "releasing an unchanged store creates no file";
    {
        TBigIniFile ini(path);
        ini.WriteString("S", "k", "v");
        ini.UpdateFile();
        EXPECT_FALSE(ini.Modified());
    }
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n\r\n");

    // Release without an explicit UpdateFile still writes.
    {
        TBigIniFile ini(path);
        ini.WriteString("S", "k2", "v2");
    }
    EXPECT_EQ(TBigIniFile(path).ReadString("s", "K2", ""), "v2");

    // Bytes that are not UTF-8 and blank lines: the bytes survive, blank lines are normalised.
    WriteBytes(path, "junk\n[A]\n\n\nk=\xE9\xFF\n; comment\n[B]\nx=1\n");
    {
        TBigIniFile ini(path);
        ini.WriteString("B", "y", "2");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=\xE9\xFF\r\n; comment\r\n\r\n[B]\r\nx=1\r\ny=2\r\n\r\n");
}

TEST(IniFile, WriteFailuresKeepEverything)
{
    TTestDir dir;
    // A folder path reads as empty, and writing to it fails.
    TBigIniFile onFolder(dir.Path());
    EXPECT_EQ(onFolder.ReadString("S", "k", "def"), "def");
    onFolder.WriteString("S", "k", "v");
    EXPECT_THROW(onFolder.UpdateFile(), EInOutError);
    EXPECT_TRUE(onFolder.Modified());

    // A folder that does not exist: the error carries the system's message; the store keeps its
    // content and stays modified.
    TBigIniFile missingFolder(dir.File("no/such/folder/x.ini"));
    missingFolder.WriteString("S", "k", "v");
    try {
        missingFolder.UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("x.ini"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral(": "))) << e.what();
    }
    EXPECT_TRUE(missingFolder.Modified());
    EXPECT_EQ(missingFolder.ReadString("S", "k", ""), "v");
    missingFolder.EraseSection("S");  // let it go quietly

    // A read-only folder: the old file stays as it was.
    {
        const QString path = dir.File("ro/a.ini");
        WriteBytes(path, "[S]\r\nk=old\r\n\r\n");
        QFile::setPermissions(dir.File("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        TBigIniFile ini(path);
        ini.WriteString("S", "k", "new");
        {
            const TNoFileOverride asAnyUser;
            EXPECT_THROW(ini.UpdateFile(), EInOutError);
        }
        EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n\r\n");
        QFile::setPermissions(dir.File("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ini.EraseSection("S");
        ini.UpdateFile();
    }

    // A file the user made read-only is not replaced either.
    {
        const QString path = dir.File("readonly.ini");
        WriteBytes(path, "[S]\r\nk=old\r\n\r\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        TBigIniFile ini(path);
        ini.WriteString("S", "k", "new");
        {
            const TNoFileOverride asAnyUser;
            EXPECT_THROW(ini.UpdateFile(), EInOutError);
        }
        EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n\r\n");
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".~")), QStringList());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ini.EraseSection("S");
        ini.UpdateFile();
    }
}

TEST(IniFile, UnreadableFileThrows)
{
    TTestDir dir;
    const QString path = dir.File("locked.ini");
    WriteBytes(path, "[S]\nk=v\n");
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const TNoFileOverride asAnyUser;
    EXPECT_THROW(TBigIniFile ini(path), EInOutError);
}

// A full disk: the temporary file is removed, the old file stays byte for byte and the error
// carries the system's message.
TEST(IniFile, FullDiskKeepsTheOldFile)
{
    TTestDir dir;
    const QString folder = dir.File("disk");
    const QByteArray old = "[Header]\r\nName=Site\r\n\r\n[Files]\r\nCount=1\r\n1=index.html\r\n\r\n";
    {
        TFullDisk disk(folder);
        const QString path = folder + QStringLiteral("/site.Vellumo");
        WriteBytes(path, old);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        disk.Fill();
        TBigIniFile ini(path);
        ini.WriteString("Publishing", "PublishedCount", "1");
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no error on a full disk";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(disk.Message())) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("site.Vellumo"))) << e.what();
        }
        EXPECT_TRUE(ini.Modified());
        EXPECT_EQ(ReadBytes(path), old);
        QStringList after = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        after.removeOne(QStringLiteral("filler"));
        EXPECT_EQ(after, before);  // no temporary file stays
    }
}

// Each entry is one line: a value, key or section name with a line break is refused, naming the
// key, and the store stays as it was.
TEST(IniFile, LineBreaksAreNeverStored)
{
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "a\nb"}, {"S", "k", "a\rb"}, {"S", "k", "a\r\n"}, {"S", "k\nx", "v"}, {"S\r", "k", "v"},
    };
    for (const auto& c : cases) {
        const auto ini = Load("[S]\r\nk=old\r\n");
        try {
            ini->WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "stored " << c.value;
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.key))) << e.what();
        }
        EXPECT_FALSE(ini->Modified()) << c.key;
        EXPECT_EQ(ini->ToBytes(), "[S]\r\nk=old\r\n\r\n");
    }

    // A file name made to look like more lines of the project file cannot add a section: the whole
    // list is refused before any of it changes.
    TTestDir dir;
    const QString path = dir.File("site.Vellumo");
    WriteBytes(path, "[Files]\r\nCount=1\r\n1=index.html\r\n\r\n[Publishing]\r\nDestRoot=/site/\r\n\r\n");
    {
        TBigIniFile ini(path);
        EXPECT_THROW(ini.WriteNumberedList("Files", {"index.html", "evil\n[Publishing]\nDestRoot=/elsewhere/"}),
                     EInOutError);
        EXPECT_FALSE(ini.Modified());
    }
    const TBigIniFile reread(path);
    EXPECT_EQ(reread.SectionNames(), (TStringList{"Files", "Publishing"}));
    EXPECT_EQ(reread.ReadString("Publishing", "DestRoot", ""), "/site/");
    EXPECT_EQ(reread.ReadInteger("Files", "Count", 0), 1);
}

// Only regular files are read: a FIFO does not block and a device is not read without end.
TEST(IniFile, SpecialFilesAreRefused)
{
    TTestDir dir;
    const QString fifo = dir.File("pipe.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        try {
            TBigIniFile ini(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), path + QStringLiteral(" is not a regular file.")) << e.what();
        }
    }
}

// A store released while an error unwinds does not write what the error interrupted.
TEST(IniFile, ReleaseDuringAnErrorWritesNothing)
{
    TTestDir dir;
    const QString path = dir.File("a.ini");
    WriteBytes(path, "[S]\r\nk=old\r\n\r\n");
    try {
        TBigIniFile ini(path);
        ini.WriteString("S", "k", "half");
        ini.WriteString("S", "j", "line\nbreak");
    } catch (const EInOutError&) {}
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n\r\n");
}
