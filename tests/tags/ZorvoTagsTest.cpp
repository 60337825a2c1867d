#include "tags/ZorvoTags.h"
#include "project/ProjectFile.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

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

const QByteArray SettingsText = "[GlobalZorvoTags]\r\nCount=4\r\n1=GlobalOne\r\n2=Shared\r\n3=Deep\r\n4=UsesFooter\r\n"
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

// Runs check in a child process whose address space is capped at 1 GB (where no sanitizer needs a
// large one), so that an expansion that grows without bound fails there instead of taking the
// machine's memory. The child's failures, and anything it throws, show in its exit status.
void RunWithCappedMemory(const std::function<void()>& check)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (!CapAddressSpace()) _exit(2);
        try {
            check();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "thrown: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "thrown: something that is no std::exception";
        }
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the check failed in the child; 2: the memory could not be capped";
}

// A project file whose tags are given as name and single-line text.
QByteArray ProjectWithTags(const QList<QPair<QByteArray, QByteArray>>& tags)
{
    QByteArray text = "[Header]\r\nName=Demo Site\r\n[ZorvoTags]\r\nCount=" + QByteArray::number(tags.size()) + "\r\n";
    for (int i = 0; i < tags.size(); ++i) text += QByteArray::number(i + 1) + '=' + tags[i].first + "\r\n";
    for (const auto& [name, value] : tags) text += '[' + name + "_Define]\r\nCount=1\r\n1=" + value + "\r\n";
    return text;
}

}  // namespace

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
        {"a#EMPTY#b#UNDEFINED#c", 1, "abc"},                    // empty or missing text removes it
        {"#NOSUCHTAG# stays", 3, "#NOSUCHTAG# stays"},
        {"#SHARED#", 1, "from project|"},       // project tag wins over global
        {"#PROJAUTHOR#", 1, "Ann"},             // built-in wins over project tag
        {"#USESNAME#", 1, "name=#projname#|"},  // built-ins already done: next time
        {"#USESNAME#", 2, "name=Demo Site|"},
        {"#USESGLOBAL#", 1, "g=g1|g2||"},  // globals come later: same application
        {"#USESFOOTER#", 1, "f=#FOOTER#|"},
        {"#USESFOOTER#", 2, "f=(c) Ann||"},
        {"#DEEP#", 1, "<#USESNAME#>|"},
        {"#DEEP#", 3, "<name=Demo Site|>|"},  // three levels resolve in three passes
        {"##x = 1", 1, "#x = 1"},             // a script line with two hash signs
        {"### #### #####", 1, "## ## ###"},
        {"## ### #### ##### ###### ####### ########", 3, "# # # # # # #"},
        {"a\rb\r\nc\nd", 1, "a|b|c|d"},  // every kind of line end splits
        {"|", 1, "|"},                   // two empty lines stay two lines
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

// A tag file that exists but cannot be read: one that may not be opened (root's rights to
// read any file are set aside meanwhile), one that opens but fails to read (the memory file of
// a process cannot be read from offset 0), and a FIFO, project or settings file alike.
TEST(ZorvoTags, UnreadableTagFileIsAnError)
{
    const auto fifo = [](const QString& file) {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> spoil;
        bool settings = false;  // the settings file is spoilt, not the project file
    } cases[] = {
        {"project file is a FIFO", fifo},
        {"settings file is a FIFO", fifo, true},
        {"no read permission",
         [](const QString& file) { ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions())); }},
        {"read fails after open",
         [](const QString& file) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFiles f;
        c.spoil(c.settings ? f.settings : f.project);
        const TNoFileOverride asAnyUser;
        TStringList page{"#PROJNAME#"};
        EXPECT_THROW(ExpandZorvoTags(page, f.project, f.settings, &FixedClock), EInOutError);
        EXPECT_EQ(page, TStringList{"#PROJNAME#"});
    }
}

// The fast expansion must give exactly what the plain one gives. Random texts over a small alphabet
// rich in hash signs, letters of both cases, line ends and a non-ASCII letter, against random
// tag sets whose names and values are drawn from the same alphabet.
TEST(ZorvoTags, FastExpansionMatchesReference)
{
    QRandomGenerator random(20240305);
    const QList<QByteArray> pieces = {"#",    "#",    "##",   "a",    "A",   "b",        "B",
                                      "ab",   "\r",   "\n",   "\r\n", " ",   "\xC3\xA9", "\xC3\x89",
                                      "\xFF", "#AB#", "#ab#", "#A#",  "#b#", "\xC3\xA9#"};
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
    const QList<QByteArray> pieces = {"#",           "##",         "#PROJNAME#", "#footer#", "#DEEP#", "#USESGLOBAL#",
                                      "#GlobalOne#", "#PROJDESC#", "x",          " ",        "\r",     "\n",
                                      "\r\n",        "\n\r",       "#SHARED",    "#"};
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int n = int(random.bounded(12));
        for (int i = 0; i < n; ++i) text += pieces[random.bounded(int(pieces.size()))];

        ASSERT_EQ(NormalizeLineBreaks(text), JoinTextLines(SplitTextLines(text)))
            << text.toPercentEncoding().constData();
        TStringList lines = SplitTextLines(text);
        for (int i = 0; i < 3; ++i) ExpandZorvoTagsReference(lines, f.project, f.settings, &FixedClock);
        ASSERT_EQ(ExpandZorvoTextThreeTimes(text, f.project, f.settings, &FixedClock), JoinTextLines(lines))
            << text.toPercentEncoding().constData();
    }
}

// Tags that hold copies of themselves or of each other stop at the size limit, in every entry point,
// with the lines left as they were and well within 1 GB of memory; the same tags applied fewer times
// stay within the limit.
TEST(ZorvoTags, RunawayExpansionStopsAtTheLimit)
{
    QList<QPair<QByteArray, QByteArray>> doubling;  // T1 holds two copies of T2, ..., T40 is "x": 2^39 x
    for (int i = 1; i < 40; ++i) {
        const QByteArray next = "#T" + QByteArray::number(i + 1) + '#';
        doubling.append(qMakePair("T" + QByteArray::number(i), next + next));
    }
    doubling.append(qMakePair(QByteArray("T40"), QByteArray("x")));
    const QByteArray selfCopies = QByteArray("#A# ").repeated(2000);    // 8 KB, then 16 MB, then 32 GB
    const QByteArray nineMegabytes = "#A#" + QByteArray(9 << 20, 'x');  // 9 MB more each application

    using TEntry = std::function<void(TStringList&, const QString&, const QString&)>;
    const TEntry textThreeTimes = [](TStringList& lines, const QString& project, const QString& settings) {
        lines = SplitTextLines(ExpandZorvoTextThreeTimes(JoinTextLines(lines), project, settings, &FixedClock));
    };
    const TEntry linesThreeTimes = [](TStringList& lines, const QString& project, const QString& settings) {
        ExpandZorvoTagsThreeTimes(lines, project, settings, &FixedClock);
    };
    const TEntry once = [](TStringList& lines, const QString& project, const QString& settings) {
        ExpandZorvoTags(lines, project, settings, &FixedClock);
    };
    const TEntry referenceOnce = [](TStringList& lines, const QString& project, const QString& settings) {
        ExpandZorvoTagsReference(lines, project, settings, &FixedClock);
    };
    const struct {
        const char* what;
        QByteArray tags;
        TEntry expand;
        qsizetype size;  // of the joined result; 0: it stops at the limit
    } cases[] = {
        {"doubling tags, text", ProjectWithTags(doubling), textThreeTimes, 0},
        {"doubling tags, lines", ProjectWithTags(doubling), linesThreeTimes, 0},
        {"doubling tags, once", ProjectWithTags(doubling), once, 0},
        {"doubling tags, reference", ProjectWithTags(doubling), referenceOnce, 0},
        {"tag of its own copies, text", ProjectWithTags({{"A", selfCopies}}), textThreeTimes, 0},
        {"tag of its own copies, lines", ProjectWithTags({{"A", selfCopies}}), linesThreeTimes, 0},
        {"tag of its own copies, once", ProjectWithTags({{"A", selfCopies}}), once, selfCopies.size() + 4},
        // the three applications share the limit of the page: 18 MB is past it, 9 MB is not
        {"9 MB each time, text", ProjectWithTags({{"A", nineMegabytes}}), textThreeTimes, 0},
        {"9 MB each time, once", ProjectWithTags({{"A", nineMegabytes}}), once, nineMegabytes.size() + 4},
        {"9 MB each time, reference", ProjectWithTags({{"A", nineMegabytes}}), referenceOnce, nineMegabytes.size() + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFiles f;
        WriteBytes(f.project, c.tags);
        RunWithCappedMemory([&] {
            const TStringList page{c.tags.contains("T40") ? "#T1#" : "#A#"};
            TStringList lines = page;
            if (c.size == 0) {
                try {
                    c.expand(lines, f.project, f.settings);
                    ADD_FAILURE() << "no error";
                } catch (const EZorvoExpansionLimit& e) {
                    EXPECT_TRUE(e.Message().contains(QLatin1String("more than"))) << e.what();
                }
                EXPECT_EQ(lines, page);
            } else {
                c.expand(lines, f.project, f.settings);
                EXPECT_EQ(JoinTextLines(lines).size(), c.size);
            }
        });
    }
}

// The limit is 64 times the text plus 16 MB, or the size given; a step may make a text of exactly
// that size and not one byte more, counted over all occurrences of a tag, in the fast and the plain
// way alike. A step that does not lengthen the text never throws.
TEST(ZorvoTags, LimitIsExactInBothWays)
{
    EXPECT_EQ(ZorvoExpansionLimit(0), ZorvoExpansionHeadroom);
    EXPECT_EQ(ZorvoExpansionLimit(1000), 64 * 1000 + 16 * 1024 * 1024);
    EXPECT_EQ(ZorvoExpansionLimit(std::numeric_limits<qsizetype>::max() / 2), std::numeric_limits<qsizetype>::max());

    const qsizetype defaultLimit = ZorvoExpansionLimit(3);
    const struct {
        const char* what;
        QByteArray text;
        QByteArray token;
        qsizetype valueSize;
        qsizetype maxSize;  // -1: the default
        bool throws;
    } cases[] = {
        {"default, exactly", "#A#", "#A#", defaultLimit, -1, false},
        {"default, one more", "#A#", "#A#", defaultLimit + 1, -1, true},
        {"ten copies, exactly", "#a# #A# #a# #A# #a# #A# #a# #A# #a# #A#", "#A#", 10, 109, false},
        {"ten copies, one more", "#a# #A# #a# #A# #a# #A# #a# #A# #a# #A#", "#A#", 10, 108, true},
        {"other letters, exactly", "\xC3\xA9#\xC3\x89##\xC3\xA9#", "#\xC3\x89#", 9, 20, false},
        {"other letters, one more", "\xC3\xA9#\xC3\x89##\xC3\xA9#", "#\xC3\x89#", 9, 19, true},
        {"shrinks a text past the size", "#A##A##A#", "#A#", 1, 2, false},
        {"\"##\" of a text past the size", "## ## ##", "#B#", 100, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TZorvoReplacements tags{{c.token, QByteArray(c.valueSize, 'v')}};
        for (const auto apply : {&ApplyZorvoReplacements, &ApplyZorvoReplacementsReference}) {
            if (c.throws) {
                EXPECT_THROW(apply(c.text, tags, {}, &FixedClock, c.maxSize), EZorvoExpansionLimit);
            } else {
                const QByteArray out = apply(c.text, tags, {}, &FixedClock, c.maxSize);
                EXPECT_LE(out.size(), qMax(c.text.size(), c.maxSize < 0 ? defaultLimit : c.maxSize));
            }
        }
    }
}

// Large pages expand to the same text as the plain way gives, whether the tags leave hash signs
// behind or not (each line holds one or more tags among colours, anchors and "##").
TEST(ZorvoTags, LargePagesExpandCorrectly)
{
    TFiles f;
    const struct {
        QByteArray line;
        QByteArray expanded;
    } cases[] = {
        {"#PROJNAME#\r\n", "Demo Site\r\n"},
        {"<b style=\"color:#fff\">#PROJNAME#</b><a href=\"#top\">#footer#</a>##x #USESNAME#\r\n",
         "<b style=\"color:#fff\">Demo Site</b><a href=\"#top\">(c) Ann\r\n</a>#x name=Demo Site\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.constData());
        const int count = int((4 << 20) / c.line.size());
        const QByteArray page = c.line.repeated(count);
        const QByteArray expanded = ExpandZorvoTextThreeTimes(page, f.project, f.settings, &FixedClock);
        ASSERT_EQ(expanded.size(), c.expanded.size() * count);
        EXPECT_EQ(expanded, c.expanded.repeated(count));
    }
}
