// Pictures of the publish dialog, written to the build folder's gallery/ for a person to look
// at: the dialog's plan of the demo site, the dialog after a run of it, and the dialog publishing
// to the site's server.
#include "core/IniFile.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Drives the real publish dialog through a demo workbench and saves pictures of its states,
// checking a few texts and counts along the way. Each test installs the publish feature while the
// demo starts, hands it a dialog runner, and only then triggers the publish action, which runs
// that lambda. The runner copies what it sees into locals of the test, and the expectations read
// them after the trigger returns.
TEST(PublishGallery, PublishDialogWithThePlanAndAfterARunOfTheDemoSite)
{
    TGalleryDemo demo;
    TPublishCommands* commands = nullptr;
    ASSERT_NO_FATAL_FAILURE(demo.Start({}, [&](TWorkbenchHost& host) { commands = InstallPublishFeature(host); }));
    ASSERT_NE(commands, nullptr);
    QStringList lines;
    int planRows = 0;
    commands->SetDialogRunner([&](TfrmDLGPublish& dialog) {
        dialog.show();
        // Planning goes on while events are handled, so the wait keeps the event loop turning for
        // up to 60 seconds; a picture taken earlier could show a half-filled plan.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Planning(); }, 60000));
        QApplication::processEvents();
        // Counted before Publish is clicked, so the number belongs to the plan and not to the run.
        planRows = dialog.lvPlan()->topLevelItemCount();
        SnapToGallery(&dialog, QStringLiteral(VELLUMO_GALLERY_FOLDER "/publish-plan.png"), QSize(500, 300));
        dialog.btnPublish()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
        QApplication::processEvents();
        lines = dialog.LogLines();
        SnapToGallery(&dialog, QStringLiteral(VELLUMO_GALLERY_FOLDER "/publish-dialog.png"), QSize(500, 300));
        dialog.reject();
    });
    demo.Window().Action(TCommand::actProjPublish)->trigger();

    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(planRows, 15);
    // Stops the test here on an empty log, because last() below needs at least one line.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("15 - Files Processed"));
    EXPECT_TRUE(QFileInfo(demo.Site() + QStringLiteral("/public/index.html")).isFile());
}

TEST(PublishGallery, PublishDialogWithTheServerChosen)
{
    TGalleryDemo demo;
    TPublishCommands* commands = nullptr;
    ASSERT_NO_FATAL_FAILURE(demo.Start(
        [](const QString&, const QString& site) {
            // Written to the project file on disk, so UpdateFile must come before the dialog reads
            // the settings.
            TBigIniFile project(site + QStringLiteral("/demo.Vellumo"));
            project.WriteString("FTP", "Protocol", "sftp");
            project.WriteString("FTP", "Host", "sftp.harbourlane.example");
            project.WriteString("FTP", "Port", "22");
            project.WriteString("FTP", "Username", "mira");
            project.WriteString("FTP", "Directory", "/var/www/harbourlane");
            project.UpdateFile();
        },
        [&](TWorkbenchHost& host) { commands = InstallPublishFeature(host); }));
    QString address, plan;
    commands->SetDialogRunner([&](TfrmDLGPublish& dialog) {
        dialog.show();
        // No password is stored: the plan waits for Preview, and nothing goes to the network.
        dialog.rbToServer()->click();
        // Planning() has to be false while the dialog waits for Preview, or this would run into
        // the time limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Planning(); }, 60000));
        QApplication::processEvents();
        address = dialog.lblServer()->text();
        plan = dialog.lblPlanCounts()->text();
        SnapToGallery(&dialog, QStringLiteral(VELLUMO_GALLERY_FOLDER "/publish-server.png"), QSize(500, 300));
        dialog.reject();
    });
    demo.Window().Action(TCommand::actProjPublish)->trigger();

    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
    // Built from the five settings above: protocol, user, host, port, then the directory, which
    // gains a closing slash that the stored value lacks.
    EXPECT_EQ(address, QStringLiteral("sftp://mira@sftp.harbourlane.example:22/var/www/harbourlane/"));
    EXPECT_EQ(plan, QStringLiteral("Press Preview to connect to the server and see what publishing would upload."));
}
