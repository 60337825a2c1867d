// The publish command and Clear Log driven through the main window's actions: the publish dialog
// is run by the test (or, once, shown modally and driven while it runs), the scripted prompter
// answers the questions, and the main window's log and the project file are checked afterwards.
#include "project/ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The rows between the blocks of a run as the dialog prints them. The row that closes the
// published block in the main log is shorter and is written out where it is expected, so the two
// cannot be exchanged.
const QString Separator = QStringLiteral("--------------------------------------");
const QString NoProjectMessage =
    QStringLiteral("Message: No project filename!\n\rPlease Create/Save project file first.");

// Opens the file anew on each call, so the tests see what is on disk and not what the window holds
// in memory. The default "<missing>" tells an absent key from one stored with an empty value.
QByteArray ReadValue(const QString& file, const char* section, const char* key)
{
    return TBigIniFile(file).ReadString(section, key, QByteArrayLiteral("<missing>"));
}

// The lines of lbReport from the first that holds text on.
QStringList LinesFrom(const QStringList& lines, const QString& text)
{
    // The match is by substring because log lines begin with a date and time stamp. Without a
    // match the result is empty, so callers that index into it have to check its size first.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text)) return lines.mid(i);
    return {};
}

// Presses Publish and waits until the run has ended.
void PublishAndWait(TfrmDLGPublish& dialog)
{
    // The click returns while the run is still going, so the wait has to process events until
    // Running() turns false. A run that is refused at once ends the wait at once. After 60 seconds
    // the test is marked failed but goes on.
    dialog.btnPublish()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
}

}  // namespace

// SetUp writes the two source pages but no project file, so a test calls WriteProject before
// OpenWindow. Tests that loop over cases rewrite the same m_project and open a new window for each
// case.
class PublishCommandsTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        m_project = m_dir.File(QStringLiteral("site.Vellumo"));
        // The page holds a placeholder and the style sheet none, which gives a run one file to
        // create and one to copy. With Name=Bakery the page is published as "<p>Bakery</p>", and
        // its line end changes from LF to CR LF.
        WriteBytes(m_dir.File(QStringLiteral("site/index.html")), "<p>#PROJNAME#</p>\n");
        WriteBytes(m_dir.File(QStringLiteral("site/css/site.css")), "p { color: red }\n");
    }

    // A project of three entries (one missing) whose [Options] and [Publishing] follow the header.
    void WriteProject(const QByteArray& options, const QByteArray& publishing)
    {
        // The third entry has no file on disk: a run counts it among its 3 processed files but
        // prints no line for it. Both parameters are pasted in as they are, so options must end
        // with a line break or the [Publishing] header would join its last line.
        WriteBytes(m_project, "[Header]\r\nName=Bakery\r\n"
                              "[Files]\r\nCount=3\r\n1=site\\index.html\r\n2=site\\css\\site.css\r\n"
                              "3=site\\missing.html\r\n"
                              "[Options]\r\n" +
                                  options + "[Publishing]\r\n" + publishing);
    }

    // The window with the project open and the publishing feature installed; runner shows the dialog.
    std::unique_ptr<TfrmMain> OpenWindow(TPublishCommands::TDialogRunner runner)
    {
        auto window = MakeProjectWindow();
        TPublishCommands* commands = InstallPublishFeature(window->Host());
        // An empty runner is not passed on, so the command keeps its own way of showing the
        // dialog, which is modal. A runner given here is called in its place and drives the dialog
        // directly.
        if (runner) commands->SetDialogRunner(std::move(runner));
        Commands->OpenProject(m_project);
        return window;
    }

    QString Path(const char* name) const { return m_dir.File(QLatin1String(name)); }

    static QString Now()
    {
        // The expected texts are compared exactly, so this time has to agree with the one the
        // fixture's clock m_now starts at. Tests that move m_now build their own stamps.
        return Today() + QLatin1Char(' ') + QLocale::system().toString(QTime(9, 26, 53), QLocale::LongFormat);
    }

    // The dialog's lines of one run of the test project into dest.
    QStringList RunLines(const QString& dest) const
    {
        // Twelve lines for a run into a destination that holds nothing yet. File names are
        // appended straight to dest, so it must end with a separator: "out/" gives "out/index.html
        // - Created in Output".
        return {QStringLiteral("Publishing begins @ ") + Now(),
                Separator,
                QStringLiteral("Source Directory = ") + Path("site/"),
                QStringLiteral("Destination Directory = ") + dest,
                QStringLiteral("Project Filename = ") + m_project,
                QStringLiteral("Publishing Editor = ") + GetLoginUserName(),
                Separator,
                dest + QStringLiteral("index.html - Created in Output"),
                dest + QStringLiteral("css/site.css - Copied to Output"),
                Separator,
                QStringLiteral("Publishing ends @ ") + Now(),
                QStringLiteral("3 - Files Processed")};
    }

    TTestDir m_dir;
    QString m_project;
};

TEST_F(PublishCommandsTest, TwoRunsInOneDialogReachTheLogBetweenOneHeadingAndOneClosingLine)
{
    // DestRoot is stored without its trailing separator on purpose; the dialog is expected to show
    // "out/" for it.
    WriteProject("SaveOnPublish=1\r\nLog=1\r\n",
                 "SourceRoot=" + Path("site/").toUtf8() + "\r\nDestRoot=" + Path("out").toUtf8() + "\r\n");
    QStringList fields, dialogLog;
    QString destAfterSecondRun;
    int currentRow = -2, progress = -1;
    // The runner finishes before TriggerCommand returns, so it can fill the locals by reference
    // and the checks can follow the trigger. What belongs to the dialog is copied out here, while
    // the dialog exists.
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        fields << dialog.deProj_SourceRoot()->Text() << dialog.deProj_DestRoot()->Text();
        PublishAndWait(dialog);
        // Typed without its trailing separator: the run adds it and the field shows it.
        dialog.deProj_DestRoot()->SetText(Path("out2"));
        PublishAndWait(dialog);
        destAfterSecondRun = dialog.deProj_DestRoot()->Text();
        dialogLog = dialog.LogLines();
        currentRow = dialog.lbLog()->currentRow();
        progress = dialog.pbar()->value();
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fields, (QStringList{Path("site/"), Path("out/")}));
    EXPECT_EQ(destAfterSecondRun, Path("out2/"));
    const QStringList runs = RunLines(Path("out/")) + RunLines(Path("out2/"));
    EXPECT_EQ(dialogLog, runs);
    EXPECT_EQ(currentRow, runs.size() - 1);  // lbLog shows its last line
    // The bar ends at 2 for three entries, one below the count of files processed.
    EXPECT_EQ(progress, 2);
    for (const char* file : {"out/index.html", "out/css/site.css", "out2/index.html", "out2/css/site.css"})
        EXPECT_TRUE(QFileInfo(Path(file)).isFile()) << file;
    EXPECT_EQ(ReadBytes(Path("out2/index.html")), "<p>Bakery</p>\r\n");

    // The project was saved before the dialog and again by each run, before the log took the runs.
    const QStringList log = LogTexts(window.get());
    const QStringList published = LinesFrom(log, QStringLiteral("Project ("));
    ASSERT_FALSE(published.isEmpty());
    // The lines ahead of the heading are the whole log less its published tail. One save before
    // the dialog and one for each of the two runs make 3.
    EXPECT_EQ(log.mid(0, log.size() - published.size()).filter(QStringLiteral(" - Project saved.")).size(), 3);
    QStringList expected{LogLine(QStringLiteral("Project (site.Vellumo) - Published @ ") + Now()),
                         LogLine(QStringLiteral("---Publishing Log Follows---"))};
    // Both runs share one block: 2 heading lines, 2 times 12 run lines and 1 closing line, 27 in
    // all.
    for (const QString& line : runs) expected << LogLine(line);
    expected << LogLine(QStringLiteral("----------------------------"));
    EXPECT_EQ(published, expected);

    // PublishedCount grows by one with each run, while LastPublishedCount holds the entries of the
    // latest run alone, the missing one included.
    EXPECT_EQ(ReadValue(m_project, "Publishing", "PublishedCount"), "2");
    EXPECT_EQ(ReadValue(m_project, "Publishing", "LastPublishedCount"), "3");
    EXPECT_EQ(ReadValue(m_project, "Publishing", "DestRoot"), Path("out2/").toUtf8());
}

TEST_F(PublishCommandsTest, ClosingAtOnceStoresTheRootsWithSeparatorAndLogsNothing)
{
    struct TCase {
        const char* Name;
        QByteArray Stored;                // [Publishing] as the project holds it
        QString SourceShown, DestShown;   // the fields when the dialog opens
        QByteArray SourceKept, DestKept;  // the keys afterwards
    };
    // Without stored roots the source falls back to the folder the project file lies in, and the
    // destination stays empty. The empty DestRoot is still written: an absent key would read as
    // "<missing>" and fail the comparison.
    const QList<TCase> cases = {
        {"roots without separator",
         "SourceRoot=" + Path("site").toUtf8() + "\r\nDestRoot=" + Path("out").toUtf8() + "\r\nOverwrite=0\r\n",
         Path("site/"), Path("out/"), Path("site/").toUtf8(), Path("out/").toUtf8()},
        {"no stored roots", "Overwrite=0\r\n", m_dir.Path(), QString(), m_dir.Path().toUtf8(), QByteArray()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteProject("SaveOnPublish=0\r\nLog=1\r\n", c.Stored);
        QStringList fields;
        // The runner reads the fields and returns without publishing, which stands for a user who
        // closes the dialog at once.
        auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
            fields << dialog.deProj_SourceRoot()->Text() << dialog.deProj_DestRoot()->Text();
        });
        // Taken after the project was opened, so lines that opening adds do not count.
        // SaveOnPublish=0 keeps the command from adding a save line of its own.
        const QStringList before = LogTexts(window.get());
        TriggerCommand(window.get(), TCommand::actProjPublish);

        EXPECT_EQ(fields, (QStringList{c.SourceShown, c.DestShown}));
        EXPECT_EQ(ReadValue(m_project, "Publishing", "SourceRoot"), c.SourceKept);
        EXPECT_EQ(ReadValue(m_project, "Publishing", "DestRoot"), c.DestKept);
        // Everything else the file holds stays.
        EXPECT_EQ(ReadValue(m_project, "Publishing", "Overwrite"), "0");
        EXPECT_EQ(ReadValue(m_project, "Header", "Name"), "Bakery");
        EXPECT_EQ(ReadValue(m_project, "Publishing", "PublishedCount"), "<missing>");
        // Nothing was published, so the log says nothing of it.
        EXPECT_EQ(LogTexts(window.get()), before);
        EXPECT_TRUE(m_prompter->Calls.isEmpty());
    }
}

TEST_F(PublishCommandsTest, EachLogLineCarriesTheTimeOfItsRunNotOfTheDialogsClosing)
{
    WriteProject("SaveOnPublish=0\r\nLog=1\r\n", "DestRoot=" + Path("out").toUtf8() + "\r\n");
    const QDateTime opened = m_now;
    // The dialog closes a day after the runs, so a line stamped when the log takes it over would
    // show the wrong date and not merely another time.
    const QDateTime firstRun = opened.addSecs(60), secondRun = opened.addSecs(3600), closed = opened.addDays(1);
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        m_now = firstRun;
        PublishAndWait(dialog);
        m_now = secondRun;
        PublishAndWait(dialog);
        m_now = closed;
    });
    const int before = window->lbReport()->count();
    TriggerCommand(window.get(), TCommand::actProjPublish);

    const QLocale locale = QLocale::system();
    const auto stamp = [&](const QDateTime& when) {
        return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(when.time(), QLocale::LongFormat) + QStringLiteral(" - ");
    };
    const QStringList log = LogTexts(window.get()).mid(before);
    // Only the number of lines is used here, since the times in RunLines are not those of these
    // runs.
    const QStringList oneRun = RunLines(Path("out/"));
    // The second run finds every file as the first left it and adds the line of its counts.
    ASSERT_EQ(log.size(), 2 + 2 * oneRun.size() + 2);
    // The heading tells when publishing began, and so does its stamp.
    EXPECT_EQ(log[0], stamp(firstRun) + QStringLiteral("Project (site.Vellumo) - Published @ ") +
                          locale.toString(firstRun.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(firstRun.time(), QLocale::LongFormat));
    EXPECT_EQ(log[1], stamp(firstRun) + QStringLiteral("---Publishing Log Follows---"));
    // With 12 lines a run, the first run fills log[2] to log[13] and the second log[14] to
    // log[25]. The line of counts follows at log[26] and the closing line at log[27], which
    // carries the time of the last run.
    for (int i = 0; i < oneRun.size(); ++i) {
        EXPECT_TRUE(log[2 + i].startsWith(stamp(firstRun))) << log[2 + i].toStdString();
        EXPECT_TRUE(log[2 + oneRun.size() + i].startsWith(stamp(secondRun)))
            << log[2 + oneRun.size() + i].toStdString();
    }
    EXPECT_EQ(log.last(), stamp(secondRun) + QStringLiteral("----------------------------"));
}

TEST_F(PublishCommandsTest, SaveOnPublishSavesTheProjectAndAsksAboutDocumentsStillModified)
{
    struct TCase {
        QByteArray Options;
        QStringList Calls, Saves;
        int ProjectSavedLines;
    };
    const QString question = QStringLiteral("Question: %1\n\rIs modified, save?");
    // The answers are used up in the order of the questions: Yes saves index.html, No leaves
    // about.html unsaved. The project is saved once because no run follows. With SaveOnPublish=0
    // nothing is asked and both answers stay unused.
    const QList<TCase> cases = {
        {"SaveOnPublish=1\r\nLog=1\r\n",
         {question.arg(Path("site/index.html")), question.arg(Path("site/about.html"))},
         {QStringLiteral("Saved: ") + Path("site/index.html")},
         1},
        {"SaveOnPublish=0\r\nLog=1\r\n", {}, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Options.constData());
        WriteProject(c.Options, "");
        Saves.clear();
        m_prompter->Calls.clear();
        m_prompter->Answers = {TModalResult::Yes, TModalResult::No};
        QStringList savesWhenShown;
        // Saves is copied when the dialog comes up, which shows that the documents were written
        // before it and not after it closed.
        auto window = OpenWindow([&](TfrmDLGPublish&) { savesWhenShown = Saves; });
        for (const char* name : {"site/index.html", "site/about.html"})
            AddTab(window.get(), tkHtml, Path(name))->IsModified = true;
        // An unmodified tab, for which no question may appear among the calls.
        AddTab(window.get(), tkHtml, Path("site/clean.html"));
        TriggerCommand(window.get(), TCommand::actProjPublish);

        EXPECT_EQ(m_prompter->Calls, c.Calls);
        EXPECT_EQ(savesWhenShown, c.Saves);
        EXPECT_EQ(LogTexts(window.get()).filter(QStringLiteral(" - Project saved.")).size(), c.ProjectSavedLines);
    }
}

TEST_F(PublishCommandsTest, WithoutProjectOnlyTheMessageIsShown)
{
    bool shown = false;
    auto window = MakeProjectWindow();
    // The runner only records that it was called, so the test can tell that the command stopped
    // before it made use of a dialog.
    InstallPublishFeature(window->Host())->SetDialogRunner([&](TfrmDLGPublish&) { shown = true; });
    TriggerCommand(window.get(), TCommand::actProjPublish);
    EXPECT_FALSE(shown);
    EXPECT_EQ(m_prompter->Calls, QStringList{NoProjectMessage});
    EXPECT_TRUE(LogTexts(window.get()).isEmpty());
}

TEST_F(PublishCommandsTest, ARunWithoutDestinationRootIsRefusedWithItsMessage)
{
    WriteProject("SaveOnPublish=1\r\nLog=1\r\n", "");
    QStringList dialogLog;
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        // The dialog does open without a destination; the refusal comes from pressing Publish. It
        // leaves no line in the dialog, no count in the project and no heading in the main log.
        PublishAndWait(dialog);
        dialogLog = dialog.LogLines();
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral(
                  "Message: No destination root path!\n\rPlease choose the folder to publish the project to.")});
    EXPECT_TRUE(dialogLog.isEmpty());
    EXPECT_EQ(ReadValue(m_project, "Publishing", "PublishedCount"), "<missing>");
    EXPECT_TRUE(LogTexts(window.get()).filter(QStringLiteral("Published @")).isEmpty());
}

TEST_F(PublishCommandsTest, ShownModallyCloseDuringARunClosesAfterItAndASecondRunWaits)
{
    WriteProject("SaveOnPublish=0\r\nLog=1\r\n", "DestRoot=" + Path("out").toUtf8() + "\r\n");
    auto window = OpenWindow({});  // the dialog is shown modally
    struct {
        // The flags start at the opposite of what is expected, so a step that is not reached shows
        // up as a failure.
        bool Found = false, Running = false, PublishEnabled = true, OpenAfterClose = false, ClosedAfterRun = false;
    } seen;
    // TriggerCommand does not return until the modal dialog closes, so the steps are queued
    // beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmDLGPublish*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen.Found = true;
        dialog->btnPublish()->click();
        seen.Running = dialog->Running();
        seen.PublishEnabled = dialog->btnPublish()->isEnabled();
        // A disabled button ignores click(), so the handler is called directly to try for a second
        // run. The single "Publishing begins" line and PublishedCount of 1 show that it started
        // none.
        dialog->btnPublishClick();
        dialog->ButtonPanel1()->button(QDialogButtonBox::Close)->click();
        // Read before any further events are processed: Close has been pressed, but the dialog
        // must stay open while the run goes on. The wait below then lets the run finish and the
        // dialog close by itself.
        seen.OpenAfterClose = dialog->isVisible();
        seen.ClosedAfterRun = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 60000);
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);  // the test must not hang
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    ASSERT_TRUE(seen.Found);
    EXPECT_TRUE(seen.Running);
    EXPECT_FALSE(seen.PublishEnabled);
    EXPECT_TRUE(seen.OpenAfterClose);
    EXPECT_TRUE(seen.ClosedAfterRun);
    // One run, complete, in the log.
    const QStringList log = LinesFrom(LogTexts(window.get()), QStringLiteral("Project ("));
    EXPECT_EQ(log.filter(QStringLiteral("Publishing begins @ ")).size(), 1);
    ASSERT_GE(log.size(), 2);
    // The last line is the row that closes the block, so the final line of the run is the one
    // before it. Its presence shows that the run was not cut short by Close.
    EXPECT_EQ(log[log.size() - 2], LogLine(QStringLiteral("3 - Files Processed")));
    EXPECT_EQ(ReadValue(m_project, "Publishing", "PublishedCount"), "1");
}

TEST_F(PublishCommandsTest, ClearLogEmptiesTheLogAndSavesTheProjectOnlyOnYes)
{
    for (const TModalResult answer : {TModalResult::Yes, TModalResult::No}) {
        const bool yes = answer == TModalResult::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        WriteProject("Log=1\r\n", "");
        {
            // The block ends the life of this object before the window opens the same file.
            // UpdateFile puts the list on disk, from where the project's log is loaded.
            TBigIniFile project(m_project);
            project.WriteNumberedList("Log", {"stored line one", "stored line two"});
            project.UpdateFile();
        }
        m_prompter->Calls.clear();
        m_prompter->Answers = {answer};
        auto window = OpenWindow({});
        const QStringList before = LogTexts(window.get());
        ASSERT_GE(before.size(), 2);
        // Read after opening, so the comparison for No covers the command alone, byte for byte.
        const QByteArray file = ReadBytes(m_project);
        TriggerCommand(window.get(), TCommand::actToolsClearLog);

        EXPECT_EQ(m_prompter->Calls,
                  QStringList{QStringLiteral("Question: Clear Log?\n\rThis action saves the project")});
        if (yes) {
            // The save's own line is all the log holds, and the project file keeps no old line.
            EXPECT_EQ(LogTexts(window.get()), QStringList{LogLine(m_project + QStringLiteral(" - Project saved."))});
            TStringList stored;
            TBigIniFile(m_project).ReadNumberedList("Log", stored);
            EXPECT_TRUE(stored.isEmpty());
        } else {
            EXPECT_EQ(LogTexts(window.get()), before);
            EXPECT_EQ(ReadBytes(m_project), file);
        }
    }
}
