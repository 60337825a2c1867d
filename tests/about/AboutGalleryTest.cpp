// Pictures of the about box, written to the build folder's gallery/ for a person to look at: the
// about page, the application details, and the updates page after a check against a server on
// loopback that offers a newer version.
#include "about/LoopbackHttpServer.h"
#include "core/IniFile.h"
#include "help/AboutDialog.h"
#include "help/AboutFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(AboutGallery, AboutDetailsAndUpdatesPages)
{
    TLoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    // The answer has to be in place before the box opens, because the check starts by itself and
    // an unknown path would get a 404 and a warning.
    server.Serve("/Vellumo.KestrowUDF",
                 "[Header]\r\nVersion=0.2.0.0\r\nURL=https://vellumo.example/vellumo-0.2.0.tar.gz\r\n"
                 "[ReleaseNotes]\r\nCount=3\r\n1=Version 0.2.0.0\r\n2=- The file browser pane\r\n"
                 "3=- Help pages with pictures\r\n");
    TGalleryDemo demo;
    TAboutCommands* commands = nullptr;
    // An ASSERT inside Start leaves only Start. The wrapper ends the test here in that case,
    // before commands, which the callback fills in, is used while still null.
    ASSERT_NO_FATAL_FAILURE(demo.Start({}, [&](TWorkbenchHost& host) { commands = InstallAboutFeature(host); }));
    {
        // The settings path is known only from the started demo. The block ends the ini object
        // before the box is opened.
        TBigIniFile ini(demo.Host().Profile().SettingsFile);
        ini.WriteString("Internet", "UpdateURL", server.Url("/Vellumo.KestrowUDF").toUtf8());
        ini.WriteString("Internet", "WebPage", "https://vellumo.example/");
        ini.UpdateFile();
    }
    bool ran = false;
    commands->SetDialogRunner([&](TfrmDLGAbout& dialog) {
        ran = true;
        dialog.show();
        // Waits for the count and not for an idle dialog, because no events have been processed
        // since show() and the check may not have begun.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.UpdateChecks() == 1; }, 10000));
        const QString folder = QStringLiteral(VELLUMO_GALLERY_FOLDER "/");
        // The box opens on the about page, so the first picture needs no ShowPage. The later ones
        // must switch the page before the snapshot.
        SnapToGallery(&dialog, folder + QStringLiteral("about-about.png"), QSize(600, 380));
        dialog.ShowPage(TfrmDLGAbout::PageAppDetails);
        SnapToGallery(&dialog, folder + QStringLiteral("about-details.png"), QSize(600, 380));
        dialog.ShowPage(TfrmDLGAbout::PageUpdates);
        SnapToGallery(&dialog, folder + QStringLiteral("about-updates.png"), QSize(600, 380));
        dialog.reject();
    });
    demo.Window().Action(TCommand::actHelpAbout)->trigger();
    EXPECT_TRUE(ran);
    // A warning would mean that the updates picture shows the defaults instead of the offered
    // version.
    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join('\n').toStdString();
    EXPECT_EQ(server.Requests, QStringList{QStringLiteral("/Vellumo.KestrowUDF")});
}
