// Publishing from the window as a background job: the window handles input while a run of 3,000
// pages is held in its middle, Cancel stops the run before its next file, and the run's errors
// reach the results pane. The run is held by the dialog's file hook, so nothing depends on timing.
#include "project/ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "publish/PublishRecord.h"
#include "workbench/Results.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>

#include <atomic>

namespace {

int FilesBelow(const QString& folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).fileName() != QLatin1String(PublishRecordName)) ++count;
    return count;
}

// Holds a run before the file at Position until the test lets it go.
struct THold {
    int Position = 0;
    std::atomic<bool> Reached{false};
    QSemaphore Release;

    TfrmDLGPublish::TFileHook Hook()
    {
        return [this](int position) {
            if (position != Position) return;
            Reached = true;
            Release.tryAcquire(1, 60000);  // never hangs the suite
        };
    }
};

}  // namespace

class PublishJobTest : public ProjectWindowTest {
protected:
    // A project of pages site/p0000.html... published to out/, with extra entries after them.
    void WriteSite(int pages, const TStringList& extra = {}, const QByteArray& sections = {})
    {
        TStringList files;
        for (int i = 0; i < pages; ++i) {
            const QByteArray name = "site/p" + QByteArray::number(i).rightJustified(4, '0') + ".html";
            WriteBytes(m_dir.File(QString::fromLatin1(name)), "<p>#PROJNAME#</p>\n");
            files.append(name);
        }
        files += extra;
        TBigIniFile project(m_project);
        project.WriteString("Header", "Name", "Bakery");
        project.WriteNumberedList("Files", files);
        project.WriteString("Options", "SaveOnPublish", "0");
        project.WriteString("Publishing", "SourceRoot", PathBytes(m_dir.File(QStringLiteral("site/"))));
        project.WriteString("Publishing", "DestRoot", PathBytes(Out()));
        project.UpdateFile();
        if (!sections.isEmpty()) WriteBytes(m_project, ReadBytes(m_project) + sections);
    }

    std::unique_ptr<TfrmMain> OpenWindow(TPublishCommands::TDialogRunner runner)
    {
        auto window = MakeProjectWindow();
        InstallPublishFeature(window->Host())->SetDialogRunner(std::move(runner));
        Commands->OpenProject(m_project);
        return window;
    }

    QString Out() const { return m_dir.File(QStringLiteral("out/")); }

    TTestDir m_dir;
    QString m_project = m_dir.File(QStringLiteral("site.Vellumo"));
};

TEST_F(PublishJobTest, TheWindowHandlesInputWhileARunOf3000PagesIsHeld)
{
    WriteSite(3000);
    THold hold;
    hold.Position = 1500;
    struct {
        bool HeldMidRun = false, LogReached = false, Typed = false, ProgressReached = false, Finished = false;
        int LogLines = 0;
    } seen;
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        dialog.SetFileHook(hold.Hook());
        dialog.btnPublish()->click();
        seen.HeldMidRun = QTest::qWaitFor([&] { return hold.Reached.load(); }, 60000) && dialog.Running();
        // The lines of the files before the hold reach the dialog while the run waits.
        const QString lastBefore = Out() + QStringLiteral("p1499.html - Created in Output");
        seen.LogReached = QTest::qWaitFor([&] { return dialog.LogLines().contains(lastBefore); }, 60000);
        auto* field = dialog.deProj_DestRoot()->findChild<QLineEdit*>();
        if (field) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, Qt::Key_X);
            seen.Typed = field->text().endsWith(QLatin1Char('x'));
        }
        // The bar reaches the last file before the hold (the window gets at most 20 updates a second).
        seen.ProgressReached = QTest::qWaitFor([&] { return dialog.pbar()->value() == 1499; }, 60000);
        seen.LogLines = dialog.lbLog()->count();
        hold.Release.release();
        seen.Finished = QTest::qWaitFor([&] { return !dialog.Running(); }, 60000);
        dialog.deProj_DestRoot()->SetText(Out());
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_TRUE(seen.HeldMidRun);
    EXPECT_TRUE(seen.LogReached);
    EXPECT_TRUE(seen.Typed);
    EXPECT_TRUE(seen.ProgressReached);
    EXPECT_EQ(seen.LogLines, 7 + 1500);  // the heading lines and one line per file before the hold
    EXPECT_TRUE(seen.Finished);
    EXPECT_EQ(FilesBelow(Out()), 3000);
    EXPECT_EQ(LogTexts(window.get()).filter(QStringLiteral("3000 - Files Processed")).size(), 1);
    EXPECT_EQ(TBigIniFile(m_project).ReadString("Publishing", "LastPublishedCount", ""), "3000");
}

// Cancel pressed while the run waits before its 121st file: that file and all after it are not
// written, and the log and the statistics say how far the run came.
TEST_F(PublishJobTest, CancelStopsTheRunBeforeItsNextFile)
{
    WriteSite(3000);
    THold hold;
    hold.Position = 120;
    struct {
        bool CancelShown = false, CancelHiddenAfter = false, PublishEnabledAfter = false;
        QStringList Log;
        int Progress = -1;
    } seen;
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        EXPECT_FALSE(dialog.btnCancel()->isVisibleTo(&dialog));
        dialog.SetFileHook(hold.Hook());
        dialog.btnPublish()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hold.Reached.load(); }, 60000));
        seen.CancelShown = dialog.btnCancel()->isVisibleTo(&dialog) && dialog.btnCancel()->isEnabled();
        dialog.btnCancel()->click();
        hold.Release.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
        seen.CancelHiddenAfter = !dialog.btnCancel()->isVisibleTo(&dialog);
        seen.PublishEnabledAfter = dialog.btnPublish()->isEnabled();
        seen.Log = dialog.LogLines();
        seen.Progress = dialog.pbar()->value();
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_TRUE(seen.CancelShown);
    EXPECT_TRUE(seen.CancelHiddenAfter);
    EXPECT_TRUE(seen.PublishEnabledAfter);
    EXPECT_EQ(FilesBelow(Out()), 120);
    EXPECT_FALSE(QFileInfo::exists(Out() + QStringLiteral("p0120.html")));
    ASSERT_GE(seen.Log.size(), 7 + 120 + 4);
    EXPECT_EQ(seen.Log[7 + 119], Out() + QStringLiteral("p0119.html - Created in Output"));
    EXPECT_EQ(seen.Log[7 + 120], QStringLiteral("Publishing cancelled after 120 of 3000 files."));
    EXPECT_EQ(seen.Log.last(), QStringLiteral("120 - Files Processed"));
    EXPECT_EQ(seen.Progress, 120);
    const TBigIniFile project(m_project);
    EXPECT_EQ(project.ReadString("Publishing", "LastPublishedCount", ""), "120");
    EXPECT_EQ(project.ReadString("Publishing", "PublishedCount", ""), "1");
}

// A page whose tags expand past the limit and a listed file outside the source root are rows of
// the source "Publish", which name the source file; the pane comes up, and a second run replaces
// the first run's rows.
TEST_F(PublishJobTest, TheRunsErrorsAreRowsOfTheResultsPane)
{
    WriteBytes(m_dir.File(QStringLiteral("site/bomb.html")), "<p>#T1#</p>\n");
    WriteBytes(m_dir.File(QStringLiteral("elsewhere/b.html")), "b");
    WriteSite(1, {"site/bomb.html", "elsewhere/b.html"}, DoublingTagSections(40));
    auto window = OpenWindow([&](TfrmDLGPublish& dialog) {
        for (int run = 0; run < 2; ++run) {
            dialog.btnPublish()->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
        }
    });
    TWorkbenchHost& host = window->Host();
    host.Results().Add({{QStringLiteral("other.html"), 3, 1, TResultSeverity::Warning, QStringLiteral("Check"),
                         QStringLiteral("kept")}});
    TriggerCommand(window.get(), TCommand::actProjPublish);

    const TResultsModel& results = host.Results();
    QStringList rows;
    for (int i = 0; i < results.rowCount(); ++i) {
        const TResultRow& row = results.Row(i);
        rows << row.Source + QLatin1Char('|') + row.File + QLatin1Char('|') +
                    (row.Severity == TResultSeverity::Error ? QStringLiteral("error") : QStringLiteral("other"));
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Check|other.html|other"),
                                 QStringLiteral("Publish|") + m_dir.File(QStringLiteral("site/bomb.html")) +
                                     QStringLiteral("|error"),
                                 QStringLiteral("Publish|") + m_dir.File(QStringLiteral("elsewhere/b.html")) +
                                     QStringLiteral("|error")}));
    ASSERT_EQ(results.rowCount(), 3);
    EXPECT_TRUE(
        results.Row(1).Message.startsWith(Out() + QStringLiteral("bomb.html - Not Created in Output due to error: ")));
    EXPECT_EQ(results.Row(2).Message, m_dir.File(QStringLiteral("elsewhere/b.html")) +
                                          QStringLiteral(" - Not below the source root, skipping"));
    EXPECT_TRUE(window->pcBottom()->isVisibleTo(window.get()));
    EXPECT_EQ(window->pcBottom()->currentWidget()->objectName(), QStringLiteral("tsResults"));
}
