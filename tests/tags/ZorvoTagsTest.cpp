#include "project/ProjectFile.h"
#include "support/TestSupport.h"
#include "tags/ZorvoTags.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QDateTime FixedMoment(QDate(2024, 3, 5), QTime(14, 7, 9));
QDateTime FixedClock()
{
    return FixedMoment;
}

const QByteArray ProjectText =
    "[Header]\r\nName=Demo Site\r\nAuthor=Ann\r\nEMail=ann@example.org\r\nCreated=01/02/2020\r\n"
    "Modified=03/04/2021\r\nTagLine=Small and fast\r\n"
    "[Description]\r\nCount=2\r\n1=First line\r\n2=Second line\r\n"
    "[Publishing]\r\nLastPublishedDate=d9\r\nLastPublishedTime=t9\r\nLastPublishedBy=bob\r\n"
    "LastPublishedCount=7\r\nPublishedCount=99\r\n"
    "[ZorvoTags]\r\nCount=7\r\n1=Footer\r\n2=empty\r\n3=Undefined\r\n4=Shared\r\n5=UsesName\r\n"
    "6=UsesGlobal\r\n7=PROJAUTHOR\r\n"
    "[Footer_Define]\r\nCount=1\r\n1=(c) Ann\r\n"
    "[EMPTY_Define]\r\nCount=0\r\n"
    "[Shared_Define]\r\nCount=1\r\n1=from project\r\n"
    "[UsesName_Define]\r\nCount=1\r\n1=name=#projname#\r\n"
    "[UsesGlobal_Define]\r\nCount=1\r\n1=g=#GLOBALONE#\r\n"
    "[PROJAUTHOR_Define]\r\nCount=1\r\n1=never used\r\n";

const QByteArray SettingsText =
    "[GlobalZorvoTags]\r\nCount=4\r\n1=GlobalOne\r\n2=Shared\r\n3=Deep\r\n4=UsesFooter\r\n"
    "[GlobalOne_GlobalDefine]\r\nCount=2\r\n1=g1\r\n2=g2\r\n"
    "[Shared_GlobalDefine]\r\nCount=1\r\n1=from settings\r\n"
    "[Deep_GlobalDefine]\r\nCount=1\r\n1=<#USESNAME#>\r\n"
    "[UsesFooter_GlobalDefine]\r\nCount=1\r\n1=f=#FOOTER#\r\n";

struct TFiles {
    TTestDir dir;
    QString project = dir.File(QStringLiteral("site.Vellumo"));
    QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    TFiles()
    {
        ClearZorvoTagCache();
        WriteBytes(project, ProjectText);
        WriteBytes(settings, SettingsText);
    }
};

TStringList Expand(const TStringList& in, const QString& project, const QString& settings, int times)
{
    TStringList lines = in;
    for (int i = 0; i < times; ++i) ExpandZorvoTags(lines, project, settings, &FixedClock);
    return lines;
}

QByteArray Joined(const TStringList& lines)
{
    return lines.join('|');
}

} // namespace

TEST(ZorvoTags, ExpansionOrderAndValues)
{
    TFiles f;
    const QByteArray date = ShortDateText(FixedMoment).toLocal8Bit();
    const QByteArray time = LongTimeText(FixedMoment).toLocal8Bit();
    const struct {
        QByteArray in;  // lines separated by '|'
        int times;
        QByteArray out;
    } cases[] = {
        {"<h1>#PROJNAME#</h1>", 1, "<h1>Demo Site</h1>"},
        {"#projname# #ProjAuthor# #PROJEMAIL#", 1, "Demo Site Ann ann@example.org"},
        {"#PROJCREATED#/#PROJMODIFIED#/#PROJTAGLINE#", 1, "01/02/2020/03/04/2021/Small and fast"},
        {"#PROJPUBLISHDATE# #PROJPUBLISHTIME#", 1, date + ' ' + time},
        // the previous run's figures; the count is LastPublishedCount, not PublishedCount
        {"#PROJLASTPUBLISHEDDATE# #PROJLASTPUBLISHEDTIME# #PROJLASTPUBLISHEDBY# #PROJPUBLISHEDCOUNT#", 1,
         "d9 t9 bob 7"},
        {"<p>#PROJDESC#</p>", 1, "<p>First line|Second line|</p>"},
        {"before #FOOTER# after", 1, "before (c) Ann| after"},  // a one-line value splits the line
        {"a#EMPTY#b#UNDEFINED#c", 1, "abc"},                     // empty or missing text removes it
        {"#NOSUCHTAG# stays", 3, "#NOSUCHTAG# stays"},
        {"#SHARED#", 1, "from project|"},                        // project tag wins over global
        {"#PROJAUTHOR#", 1, "Ann"},                              // built-in wins over project tag
        {"#USESNAME#", 1, "name=#projname#|"},                   // built-ins already done: next time
        {"#USESNAME#", 2, "name=Demo Site|"},
        {"#USESGLOBAL#", 1, "g=g1|g2||"},                        // globals come later: same application
        {"#USESFOOTER#", 1, "f=#FOOTER#|"},
        {"#USESFOOTER#", 2, "f=(c) Ann||"},
        {"#DEEP#", 1, "<#USESNAME#>|"},
        {"#DEEP#", 3, "<name=Demo Site|>|"},                    // three levels resolve in three passes
        {"##x = 1", 1, "#x = 1"},                                // a script line with two hash signs
        {"### #### #####", 1, "## ## ###"},
        {"## ### #### ##### ###### ####### ########", 3, "# # # # # # #"},
        {"a\rb\r\nc\nd", 1, "a|b|c|d"},                          // every kind of line end splits
        {"|", 1, "|"},                                           // two empty lines stay two lines
    };
    for (const auto& c : cases) {
        const TStringList in = c.in.split('|');
        EXPECT_EQ(Joined(Expand(in, f.project, f.settings, c.times)), c.out) << c.in.constData();
    }
}

TEST(ZorvoTags, NothingHappensWithoutProjectOrLines)
{
    TFiles f;
    const TStringList lines{"#PROJNAME# ## #GLOBALONE#"};
    EXPECT_EQ(Expand(lines, QString(), f.settings, 3), lines);
    EXPECT_TRUE(Expand(TStringList(), f.project, f.settings, 1).isEmpty());
}

TEST(ZorvoTags, MissingFiles)
{
    TFiles f;
    const TStringList page{"[#PROJNAME#][#PROJPUBLISHDATE#][#GLOBALONE#][#FOOTER#]"};
    // No project file: built-ins become empty (the date is still the date), globals still apply.
    EXPECT_EQ(Joined(Expand(page, f.dir.File(QStringLiteral("gone.Vellumo")), f.settings, 1)),
              "[][" + ShortDateText(FixedMoment).toLocal8Bit() + "][g1|g2|][#FOOTER#]");
    // No settings file: no global tags.
    EXPECT_EQ(Joined(Expand(page, f.project, f.dir.File(QStringLiteral("none.cfg")), 1)),
              "[Demo Site][" + ShortDateText(FixedMoment).toLocal8Bit() + "][#GLOBALONE#][(c) Ann|]");
}

// Tag files are parsed once and kept, but a change saved on disk shows at the very next call, even
// when the file keeps its size and is rewritten within the same clock tick.
TEST(ZorvoTags, ChangedFilesAreSeenAtTheNextCall)
{
    TFiles f;
    const TStringList page{"#PROJNAME#/#GLOBALONE#"};
    EXPECT_EQ(Joined(Expand(page, f.project, f.settings, 1)), "Demo Site/g1|g2|");
    QByteArray project = ProjectText;
    project.replace("Name=Demo Site", "Name=Demo Sitf");
    WriteBytes(f.project, project);
    QByteArray settings = SettingsText;
    settings.replace("1=g1", "1=h1");
    WriteBytes(f.settings, settings);
    EXPECT_EQ(Joined(Expand(page, f.project, f.settings, 1)), "Demo Sitf/h1|g2|");
    QFile::remove(f.settings);
    EXPECT_EQ(Joined(Expand(page, f.project, f.settings, 1)), "Demo Sitf/#GLOBALONE#");
}

TEST(ZorvoTags, UnreadableTagFileIsAnError)
{
    TFiles f;
    if (geteuid() == 0) {
        // root reads every file; the memory file of a process opens but cannot be read from 0
        QFile::remove(f.project);
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), f.project));
    } else {
        QFile::setPermissions(f.project, QFileDevice::Permissions());
    }
    TStringList page{"#PROJNAME#"};
    EXPECT_THROW(ExpandZorvoTags(page, f.project, f.settings, &FixedClock), EInOutError);
}

// The fast expansion must give exactly what the plain one gives. Random texts over a small alphabet
// rich in hash signs, letters of both cases, line ends and a non-ASCII letter, against random
// tag sets whose names and values are drawn from the same alphabet.
TEST(ZorvoTags, FastExpansionMatchesReference)
{
    QRandomGenerator random(20240305);
    const QList<QByteArray> pieces = {"#", "#", "##", "a", "A", "b", "B", "ab", "\r", "\n", "\r\n", " ",
                                      "\xC3\xA9", "\xC3\x89", "\xFF", "#AB#", "#ab#", "#A#", "#b#", "\xC3\xA9#"};
    const auto randomText = [&](int maxPieces) {
        QByteArray text;
        const int n = int(random.bounded(maxPieces + 1));
        for (int i = 0; i < n; ++i) text += pieces[random.bounded(int(pieces.size()))];
        return text;
    };
    const auto randomList = [&](int maxTags) {
        TZorvoReplacements list;
        const int n = int(random.bounded(maxTags + 1));
        for (int i = 0; i < n; ++i) {
            QByteArray name = randomText(2);
            name.replace('\r', "").replace('\n', "");
            const auto kind = TZorvoReplacement::TKind(random.bounded(6) == 0 ? 1 + random.bounded(2) : 0);
            list.push_back({ZorvoToken(name), randomText(4), kind});
        }
        return list;
    };
    for (int round = 0; round < 20000; ++round) {
        const TZorvoReplacements project = randomList(6);
        const TZorvoReplacements global = randomList(3);
        const QByteArray text = randomText(24);
        const QByteArray fast = ApplyZorvoReplacements(text, project, global, &FixedClock);
        const QByteArray plain = ApplyZorvoReplacementsReference(text, project, global, &FixedClock);
        ASSERT_EQ(fast, plain) << "text: " << text.toPercentEncoding().constData();
    }
}

TEST(ZorvoTags, FileBasedExpansionMatchesReference)
{
    TFiles f;
    const TStringList page{"<title>#PROJNAME# - #projtagline#</title>", "#DEEP# #SHARED# ##", "",
                           "#USESFOOTER##FOOTER##PROJDESC#", "###PROJNAME###"};
    for (int times = 1; times <= 3; ++times) {
        TStringList fast = page, plain = page;
        for (int i = 0; i < times; ++i) {
            ExpandZorvoTags(fast, f.project, f.settings, &FixedClock);
            ExpandZorvoTagsReference(plain, f.project, f.settings, &FixedClock);
        }
        EXPECT_EQ(fast, plain) << times;
    }
}

// Publishing and the preview expand whole texts and only normalise line breaks between the three
// applications; that must be the same as three applications to lines.
TEST(ZorvoTags, TextExpansionMatchesThreeApplicationsToLines)
{
    TFiles f;
    QRandomGenerator random(7);
    const QList<QByteArray> pieces = {"#", "##", "#PROJNAME#", "#footer#", "#DEEP#", "#USESGLOBAL#", "#GlobalOne#",
                                      "#PROJDESC#", "x", " ", "\r", "\n", "\r\n", "\n\r", "#SHARED", "#"};
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int n = int(random.bounded(12));
        for (int i = 0; i < n; ++i) text += pieces[random.bounded(int(pieces.size()))];

        ASSERT_EQ(NormalizeLineBreaks(text), JoinTextLines(SplitTextLines(text))) << text.toPercentEncoding().constData();
        TStringList lines = SplitTextLines(text);
        for (int i = 0; i < 3; ++i) ExpandZorvoTagsReference(lines, f.project, f.settings, &FixedClock);
        ASSERT_EQ(ExpandZorvoTextThreeTimes(text, f.project, f.settings, &FixedClock), JoinTextLines(lines))
            << text.toPercentEncoding().constData();
    }
}
