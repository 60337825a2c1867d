// Pictures of the five pages of the project properties dialog, written to the build folder's
// gallery/ for a person to look at: the demo site's properties after one publish run.
#include "publish/PropertiesCommand.h"
#include "publish/PropertiesDialog.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "tags/TagsFeature.h"
#include "tags/ZorvoTagEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Installs the publish, properties and tags features into a demo workbench, then drives two
// dialogs through replaced runners. Each runner is set before its menu action is triggered,
// because it does the clicking a person would do. The publish run comes first, so the count read
// later in the properties dialog reflects it.
TEST(PropertiesGallery, FivePagesOfTheDemoSiteAfterAPublishRun)
{
    TGalleryDemo demo;
    TPublishCommands* publish = nullptr;
    TPropertiesCommands* properties = nullptr;
    ASSERT_NO_FATAL_FAILURE(demo.Start({}, [&](TWorkbenchHost& host) {
        publish = InstallPublishFeature(host);
        TPasswordKeyPlace keys;
        // With the keychain off, the key place is a file in the demo profile's data folder.
        keys.UseKeychain = false;
        keys.KeyFile = host.Profile().DataFolder + QStringLiteral("password.key");
        properties = InstallPropertiesFeature(host, keys);
        InstallTagsFeature(host);
    }));
    publish->SetDialogRunner([](TfrmDLGPublish& dialog) {
        dialog.btnPublish()->click();
        // Waits up to 60 seconds while still processing events; a timeout fails the test but lets
        // it carry on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
    });
    demo.Window().Action(TCommand::actProjPublish)->trigger();

    const char* const pages[] = {"site", "options", "zorvotags", "publishing", "ftp"};
    QString count;
    properties->SetDialogRunner([&](TfrmDLGProperties& dialog) {
        dialog.show();
        dialog.txtFTP_Host()->setText(QStringLiteral("ftp.harbourlane.example"));
        dialog.txtFTP_Username()->setText(QStringLiteral("mira"));
        dialog.txtFTP_Password()->setText(QStringLiteral("not shown"));
        QComboBox* tags = qobject_cast<TZorvoTagEditor*>(dialog.TagEditor())->cboTag();
        tags->setCurrentIndex(tags->findText(QStringLiteral("Footer")));
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
        // emitted by hand.
        emit tags->activated(tags->currentIndex());
        count = dialog.txtPub_PublishedCount()->text();
        for (int page = 0; page < 5; ++page) {
            // The index also picks the file name, so pages must follow the dialog's page order:
            // index 2 gives properties-zorvotags.png.
            dialog.ShowPage(page);
            QApplication::processEvents();
            SnapToGallery(&dialog, QStringLiteral(VELLUMO_GALLERY_FOLDER "/properties-%1.png").arg(pages[page]),
                          QSize(500, 300));
        }
        dialog.btnCancel()->click();
        return dialog.result();
    });
    demo.Window().Action(TCommand::actProjProp)->trigger();

    // On failure, the recorded prompter calls are listed one per line.
    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count, QStringLiteral("1"));
}
