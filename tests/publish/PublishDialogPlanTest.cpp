// The publish dialog's plan: the dry run that fills lvPlan and lblPlanCounts when the dialog opens,
// on Preview and after each run, the removal of files no longer listed with chkDelete, and the
// question before more removals than the preference allows. The dialog is driven through the main
// window's publish command, by the names of its controls.
#include "project/ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "core/SettingsValues.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishEngine.h"
#include "publish/PublishFeature.h"
#include "workbench/Preferences.h"
#include "workbench/PreferencesDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

// Failures show the texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

// The rows of lvPlan as "file|action|reason".
QStringList PlanRows(const TfrmDLGPublish& dialog)
{
    QStringList rows;
    const QTreeWidget* list = dialog.lvPlan();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
    }
    return rows;
}

// Waits until neither a run nor a dry run is going.
bool Settled(const TfrmDLGPublish& dialog)
{
    return QTest::qWaitFor([&] { return !dialog.Running() && !dialog.Planning(); }, 60000);
}

// The files below folder, "/" between names, the publish record left out.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(folder).relativeFilePath(it.next());
        if (!relative.startsWith(QLatin1Char('.'))) files << relative;
    }
    files.sort();
    return files;
}

}  // namespace

class PublishDialogPlanTest : public ProjectWindowTest {
protected:
    // A project listing files below site/ (written with their names as text), published to out/.
    void WriteSite(const TStringList& files, bool saveOnPublish = false)
    {
        for (const QByteArray& file : files) WriteBytes(Path(file), "<p>" + file + "</p>\n");
        QFile::remove(m_project);  // and the statistics of an earlier case with it
        WriteProject(files, saveOnPublish);
    }

    void WriteProject(const TStringList& files, bool saveOnPublish = false)
    {
        TBigIniFile project(m_project);
        project.WriteString("Header", "Name", "Bakery");
        project.WriteNumberedList("Files", files);
        project.WriteString("Options", "SaveOnPublish", saveOnPublish ? "1" : "0");
        project.WriteString("Publishing", "SourceRoot", PathBytes(Path("site/")));
        project.WriteString("Publishing", "DestRoot", PathBytes(Out()));
        project.UpdateFile();
    }

    // A run as an earlier publish left it, outside the dialog.
    void PublishOnce()
    {
        const TPublishOutcome outcome = TPublishEngine(SettingsFile()).Run(m_project, Path("site/"), Out());
        ASSERT_EQ(outcome.Result, TPublishResult::Completed);
    }

    // The window with the project open; runner drives the dialog once the plan of its opening is done.
    std::unique_ptr<TfrmMain> OpenWindow(std::function<void(TfrmDLGPublish&)> runner)
    {
        auto window = MakeProjectWindow();
        InstallPublishFeature(window->Host())->SetDialogRunner([runner](TfrmDLGPublish& dialog) {
            ASSERT_TRUE(Settled(dialog));
            runner(dialog);
            EXPECT_TRUE(Settled(dialog));
        });
        Commands->OpenProject(m_project);
        return window;
    }

    void SetMaxDeletes(TfrmMain* window, int limit)
    {
        TSettingsValues values = window->Host().Preferences().Values();
        values.Set(SettingsKeys::MaxDeletes, limit);
        window->Host().Preferences().Apply(values);
    }

    QString Path(const QByteArray& name) const { return m_dir.File(QString::fromUtf8(name)); }
    QString Out() const { return m_dir.File(QStringLiteral("out/")); }

    TTestDir m_dir;
    QString m_project = m_dir.File(QStringLiteral("site.Vellumo"));
};

// A fresh destination: every file is new; the dry run writes nothing and saves nothing. After a run
// the refreshed plan has nothing left to do, and an edited page shows as changed.
TEST_F(PublishDialogPlanTest, ThePlanFollowsTheDestinationThroughARunAndAnEdit)
{
    WriteSite({"site/index.html", "site/css/site.css"}, true);
    struct {
        QStringList Fresh, AfterRun, AfterEdit;
        QString FreshCounts, AfterRunCounts, AfterEditCounts;
        QStringList OutWhenOpened;
        int SavesBeforeRun = -1, LogLinesOfPlans = -1;
        bool LogInFront = false, ProjectUnchanged = false;
    } seen;
    QByteArray projectBytes;
    std::unique_ptr<TfrmMain> window;
    window = OpenWindow([&](TfrmDLGPublish& dialog) {
        const auto saves = [&] { return LogTexts(window.get()).filter(QStringLiteral(" - Project saved.")).size(); };
        const int savesWhenOpened = saves();
        projectBytes = ReadBytes(m_project);
        seen.Fresh = PlanRows(dialog);
        seen.FreshCounts = dialog.lblPlanCounts()->text();
        seen.OutWhenOpened = FilesBelow(Out());
        dialog.btnPreview()->click();
        EXPECT_TRUE(Settled(dialog));
        seen.ProjectUnchanged = ReadBytes(m_project) == projectBytes;
        seen.SavesBeforeRun = saves() - savesWhenOpened;

        dialog.btnPublish()->click();
        seen.LogInFront = dialog.pcPublish()->currentWidget() == dialog.lbLog();
        EXPECT_TRUE(Settled(dialog));
        seen.AfterRun = PlanRows(dialog);
        seen.AfterRunCounts = dialog.lblPlanCounts()->text();

        WriteBytes(Path("site/index.html"), "<p>edited</p>\n");
        const int logLines = dialog.lbLog()->count();
        dialog.btnPreview()->click();
        EXPECT_TRUE(Settled(dialog));
        seen.AfterEdit = PlanRows(dialog);
        seen.AfterEditCounts = dialog.lblPlanCounts()->text();
        seen.LogLinesOfPlans = dialog.lbLog()->count() - logLines;
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_EQ(seen.Fresh, (QStringList{"index.html|Write|new", "css/site.css|Write|new"}));
    EXPECT_EQ(seen.FreshCounts, QStringLiteral("2 to write, 0 unchanged, 0 no longer listed"));
    EXPECT_TRUE(seen.OutWhenOpened.isEmpty()) << seen.OutWhenOpened.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seen.ProjectUnchanged);
    EXPECT_EQ(seen.SavesBeforeRun, 0);
    EXPECT_TRUE(seen.LogInFront);
    EXPECT_EQ(seen.AfterRun, (QStringList{"index.html|Unchanged|unchanged", "css/site.css|Unchanged|unchanged"}));
    EXPECT_EQ(seen.AfterRunCounts, QStringLiteral("0 to write, 2 unchanged, 0 no longer listed"));
    EXPECT_EQ(seen.AfterEdit, (QStringList{"index.html|Write|changed source", "css/site.css|Unchanged|unchanged"}));
    EXPECT_EQ(seen.AfterEditCounts, QStringLiteral("1 to write, 1 unchanged, 0 no longer listed"));
    EXPECT_EQ(seen.LogLinesOfPlans, 0);  // a dry run's lines stay out of lbLog
    EXPECT_EQ(FilesBelow(Out()), (QStringList{"css/site.css", "index.html"}));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// A file an earlier run published that the project no longer lists: kept unless chkDelete is
// checked, and the plan says which before the run.
TEST_F(PublishDialogPlanTest, ChkDeleteRemovesAFileNoLongerListedAndWithoutItTheFileStays)
{
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "checked" : "not checked");
        WriteSite({"site/index.html", "site/old.html"});
        ASSERT_NO_FATAL_FAILURE(PublishOnce());
        WriteProject({"site/index.html"});
        QStringList plan, log;
        QString counts;
        auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
            EXPECT_FALSE(dialog.chkDelete()->isChecked());
            dialog.chkDelete()->setChecked(remove);
            EXPECT_TRUE(Settled(dialog));
            plan = PlanRows(dialog);
            counts = dialog.lblPlanCounts()->text();
            dialog.btnPublish()->click();
            EXPECT_TRUE(Settled(dialog));
            log = dialog.LogLines();
        });
        TriggerCommand(window.get(), TCommand::actProjPublish);

        EXPECT_EQ(plan, (QStringList{"index.html|Unchanged|unchanged",
                                     QStringLiteral("old.html|%1|no longer listed").arg(remove ? "Remove" : "Keep")}));
        EXPECT_EQ(counts, remove ? QStringLiteral("0 to write, 1 unchanged, 1 to remove")
                                 : QStringLiteral("0 to write, 1 unchanged, 1 no longer listed"));
        EXPECT_EQ(QFileInfo::exists(Out() + QStringLiteral("old.html")), !remove);
        EXPECT_TRUE(QFileInfo::exists(Out() + QStringLiteral("index.html")));
        EXPECT_EQ(log.contains(Out() + QStringLiteral("old.html - Removed from Output")), remove);
        EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
        QDir(Out()).removeRecursively();
    }
}

// Three files no longer listed: over a limit of 2 Publish asks, and the answer decides; within the
// limit it does not ask. Publish is pressed while the plan with removals is still being made.
TEST_F(PublishDialogPlanTest, MoreRemovalsThanThePreferenceAllowsAreConfirmedFirst)
{
    const QString question = QStringLiteral(
        "Question: 3 files are no longer listed.\n\rRemove them all? No publishes without removing any.");
    struct TCase {
        const char* Name;
        int Limit;
        TModalResult Answer;
        bool Asked, Removed, Ran;
    };
    const QList<TCase> cases = {
        {"Yes removes them all", 2, TModalResult::Yes, true, true, true},
        {"No publishes without removing", 2, TModalResult::No, true, false, true},
        {"Cancel does not publish", 2, TModalResult::Cancel, true, false, false},
        {"within the limit", 3, TModalResult::None, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSite({"site/index.html", "site/a.html", "site/b.html", "site/c.html"});
        ASSERT_NO_FATAL_FAILURE(PublishOnce());
        WriteProject({"site/index.html"});
        m_prompter->Calls.clear();
        m_prompter->Answers = {c.Answer};
        QStringList log;
        bool waitedForPlan = false;
        auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
            dialog.chkDelete()->setChecked(true);
            dialog.btnPublish()->click();
            waitedForPlan = dialog.Running() && dialog.Planning() && !dialog.btnPublish()->isEnabled();
            EXPECT_TRUE(Settled(dialog));
            log = dialog.LogLines();
        });
        SetMaxDeletes(window.get(), c.Limit);
        TriggerCommand(window.get(), TCommand::actProjPublish);

        EXPECT_TRUE(waitedForPlan);
        EXPECT_EQ(m_prompter->Calls, c.Asked ? QStringList{question} : QStringList{});
        for (const char* name : {"a.html", "b.html", "c.html"})
            EXPECT_EQ(QFileInfo::exists(Out() + QLatin1String(name)), !c.Removed) << name;
        EXPECT_EQ(!log.isEmpty(), c.Ran);
        EXPECT_EQ(TBigIniFile(m_project).ReadString("Publishing", "PublishedCount", ""), c.Ran ? "2" : "1");
        QDir(Out()).removeRecursively();
    }
}

// Without a destination the plan's place says why, and no message box comes up until Publish.
TEST_F(PublishDialogPlanTest, ARunThatWouldNotStartSaysWhyInPlaceOfThePlan)
{
    WriteSite({"site/index.html"});
    {
        TBigIniFile project(m_project);
        project.WriteString("Publishing", "DestRoot", "");
        project.UpdateFile();
    }
    QString counts;
    int rows = -1;
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        counts = dialog.lblPlanCounts()->text();
        rows = dialog.lvPlan()->topLevelItemCount();
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_EQ(counts, QStringLiteral("No destination root path! Please choose the folder to publish the project to."));
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// The plan is reached with Tab from the roots; Enter and a double-click on a row neither close the
// dialog nor publish.
TEST_F(PublishDialogPlanTest, ThePlanIsReachedByTabAndItsRowsStartNothing)
{
    WriteSite({"site/index.html", "site/a.html"});
    struct {
        bool Reached = false, OpenAfter = false, RanAfter = true;
        QStringList OutAfter{QStringLiteral("not checked")};
    } seen;
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* field = dialog.deProj_SourceRoot()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        for (int tab = 0; tab < 20 && !seen.Reached; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.Reached = QApplication::focusWidget() == dialog.lvPlan();
        }
        QTreeWidget* list = dialog.lvPlan();
        ASSERT_GE(list->topLevelItemCount(), 1);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Enter);
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QApplication::processEvents();
        seen.OpenAfter = dialog.isVisible();
        seen.RanAfter = dialog.Running() || dialog.lbLog()->count() > 0;
        seen.OutAfter = FilesBelow(Out());
        dialog.reject();
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_TRUE(seen.Reached);
    EXPECT_TRUE(seen.OpenAfter);
    EXPECT_FALSE(seen.RanAfter);
    EXPECT_TRUE(seen.OutAfter.isEmpty());
}

// The limit is a preference of its own page, stored in the settings file.
TEST_F(PublishDialogPlanTest, TheRemovalLimitIsSetOnThePublishingPage)
{
    auto window = MakeProjectWindow();
    InstallPublishFeature(window->Host());
    EXPECT_EQ(window->Host().Preferences().Values().Integer(SettingsKeys::MaxDeletes), 50);
    window->Host().Action(TCommand::actFileSettings)->trigger();
    auto* dialog = qobject_cast<TPreferencesDialog*>(window->Host().Preferences().Dialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->ShowPage(QStringLiteral("pgPublishing")));
    auto* number = dialog->findChild<QSpinBox*>(QStringLiteral("spnMaxDeletes"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->value(), 50);
    number->setValue(7);
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();

    EXPECT_EQ(window->Host().Preferences().Values().Integer(SettingsKeys::MaxDeletes), 7);
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("Publishing", "MaxDeletes", ""), "7");
}
