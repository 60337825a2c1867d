// Pictures of the publish dialog, written to the build folder's gallery/ for a person to look
// at: the dialog's plan of the demo site, and the dialog after a run of it.
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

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
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Planning(); }, 60000));
        QApplication::processEvents();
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
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("15 - Files Processed"));
    EXPECT_TRUE(QFileInfo(demo.Site() + QStringLiteral("/public/index.html")).isFile());
}
