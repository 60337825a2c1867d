// The pictures of the help pages, made from the real program on a copy of the demo site. Each is
// written full size to the build folder's gallery/ (checked like every gallery picture) and, scaled
// down for the help pages, to gallery/help/; scripts/help-pictures.sh copies those into data/Help.

#include "about/LoopbackHttpServer.h"
#include "core/IniFile.h"
#include "editors/FindReplace.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "help/AboutDialog.h"
#include "help/AboutFeature.h"
#include "help/HelpFeature.h"
#include "library/LibraryFeature.h"
#include "library/LibraryPanel.h"
#include "project/FileBrowser.h"
#include "project/WizNewProject.h"
#include "publish/PropertiesCommand.h"
#include "publish/PropertiesDialog.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "tags/CustomTagsDialog.h"
#include "tags/TagsFeature.h"
#include "tags/ZorvoTagEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString Gallery = QStringLiteral(VELLUMO_GALLERY_FOLDER);

// Takes the widget's picture and keeps a copy at most width pixels wide for the help pages.
void SnapForHelp(QWidget* widget, const QString& name, QSize minimum, int width)
{
    QApplication::processEvents();
    const QString full = Gallery + QStringLiteral("/help-") + name;
    ASSERT_NO_FATAL_FAILURE(SnapToGallery(widget, full, minimum));
    QImage picture(full);
    if (picture.width() > width) picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
    // 256 colours keep the pictures of the window small and still sharp.
    picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    ASSERT_TRUE(QDir().mkpath(Gallery + QStringLiteral("/help")));
    ASSERT_TRUE(picture.save(Gallery + QStringLiteral("/help/") + name, "PNG", 9)) << name.toStdString();
}

}  // namespace

TEST(HelpGallery, PicturesOfTheHelpPages)
{
    const QString current = QDir::currentPath();
    // The update check of the about box asks a server on loopback, which offers a newer version.
    TLoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Serve("/Vellumo.KestrowUDF",
                 "[Header]\r\nVersion=0.2.0.0\r\nURL=https://vellumo.example/vellumo-0.2.0.tar.gz\r\n"
                 "AppURL=https://vellumo.example/\r\n"
                 "[ReleaseNotes]\r\nCount=3\r\n1=Version 0.2.0.0\r\n2=- Faster publishing of large sites\r\n"
                 "3=- More pictures in the help pages\r\n");
    TGalleryDemo demo;
    TLibraryPanel* library = nullptr;
    TPublishCommands* publish = nullptr;
    TPropertiesCommands* properties = nullptr;
    TAboutCommands* about = nullptr;
    ASSERT_NO_FATAL_FAILURE(demo.Start({}, [&](TWorkbenchHost& host) {
        // The demo's global ZorvoTags and two custom tags, as a user who made them has them; the
        // data folder has been seeded with the templates and snippets by now.
        WriteBytes(host.Profile().SettingsFile, ReadBytes(QStringLiteral(VELLUMO_DEMO_SITE "/global-tags.cfg")));
        WriteBytes(host.Profile().CustomTagsFile,
                   "[CustomTags]\r\nCount=2\r\n1=Note\r\n2=Figure\r\n"
                   "[BeforeNote]\r\nCount=2\r\n1=<aside class=\"note\">\r\n2=  <p>\r\n"
                   "[AfterNote]\r\nCount=2\r\n1=</p>\r\n2=</aside>\r\n"
                   "[BeforeFigure]\r\nCount=2\r\n1=<figure>\r\n2=  <img src=\"img/hero.png\" alt=\"\">\r\n"
                   "[AfterFigure]\r\nCount=1\r\n1=</figure>\r\n");
        library = InstallLibraryFeature(host);
        publish = InstallPublishFeature(host);
        InstallTagsFeature(host);
        InstallHelpFeature(host);
        // The FTP password's key in a key file of the test's data folder, not in the keychain.
        TPasswordKeyPlace keys;
        keys.UseKeychain = false;
        keys.KeyFile = host.Profile().DataFolder + QStringLiteral("password.key");
        properties = InstallPropertiesFeature(host, keys);
        about = InstallAboutFeature(host);
        TBigIniFile settings(host.Profile().SettingsFile);
        // An update address only: the box shows no web page, as in a fresh installation.
        settings.WriteString("Internet", "UpdateURL", server.Url("/Vellumo.KestrowUDF").toUtf8());
        settings.UpdateFile();
    }));
    TfrmMain& window = demo.Window();
    TWorkbenchHost& host = demo.Host();
    window.resize(1200, 820);

    // The editor view: the project tree, a page in the HTML editor and the log.
    auto* page = qobject_cast<TframeHTMLEditor*>(demo.Open(QStringLiteral("index.html")));
    ASSERT_NE(page, nullptr);
    page->SynEdit1()->setCursorPosition(8, 0);
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tvProject"));
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    window.tmrUpdateTimer();
    SnapForHelp(&window, QStringLiteral("main-window.png"), QSize(1000, 700), 720);

    // The file browser with the site's folders and the files of its top folder (before the preview
    // below writes its copy of the page beside it).
    {
        auto* browser = window.findChild<TFileBrowser*>();
        ASSERT_NE(browser, nullptr);
        host.SidePanel()->setCurrentWidget(host.ToolView(QStringLiteral("tsBrowser")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return browser->ShellListView1()->model()->rowCount(browser->ShellListView1()->rootIndex()) >= 3; }));
        // The tree's subfolders are loaded from a thread: the picture shows them once they are there.
        const QTreeView* folders = browser->ShellTreeView1();
        const QModelIndex top = folders->model()->index(0, 0, folders->rootIndex());
        static_cast<void>(QTest::qWaitFor([&] { return folders->model()->rowCount(top) >= 3; }));
        browser->ShellTreeView1()->expand(top);
        SnapForHelp(host.SidePanel(), QStringLiteral("file-browser.png"), QSize(200, 300), 320);
        host.SidePanel()->setCurrentIndex(0);
    }

    // The HTML editor's four tool pages.
    const char* tools[] = {"html-tools-simple.png", "html-tools-formatting.png", "html-tools-special.png",
                           "html-tools-zorvotags.png"};
    for (int index = 0; index < 4; ++index) {
        page->Panel1()->PageControl1()->setCurrentIndex(index);
        SnapForHelp(page->Panel1(), QLatin1String(tools[index]), QSize(300, 40), 760);
    }
    page->ShowFirstToolPage();

    // The page's preview, with its ZorvoTags expanded.
    page->pcEditor()->setCurrentIndex(1);
    auto* preview = page->findChild<QTextBrowser*>(QStringLiteral("htmPreview"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->toPlainText().contains(QStringLiteral("Harbour Lane")); }));
    SnapForHelp(&window, QStringLiteral("html-preview.png"), QSize(1000, 700), 640);
    page->pcEditor()->setCurrentIndex(0);

    // Replace, on a page of the editor.
    page->ShowReplace();
    ASSERT_NE(page->Search()->dlgReplace(), nullptr);
    SnapForHelp(page->Search()->dlgReplace(), QStringLiteral("replace-dialog.png"), QSize(250, 100), 480);
    page->Search()->dlgReplace()->hide();

    // A script and a picture in their tabs.
    ASSERT_NE(demo.Open(QStringLiteral("js/site.js")), nullptr);
    SnapForHelp(host.Documents().Tabs(), QStringLiteral("script-editor.png"), QSize(500, 300), 640);
    ASSERT_NE(demo.Open(QStringLiteral("img/gallery-harbour.png")), nullptr);
    SnapForHelp(host.Documents().Tabs(), QStringLiteral("image-viewer.png"), QSize(500, 300), 640);

    // The templates list of the side panel.
    host.SidePanel()->setCurrentWidget(host.ToolView(QStringLiteral("tsTemplates")));
    ASSERT_GT(library->lvTemplates()->rowCount(), 2);
    library->lvTemplates()->selectRow(0);
    SnapForHelp(host.SidePanel(), QStringLiteral("templates-list.png"), QSize(200, 300), 320);
    host.SidePanel()->setCurrentIndex(0);

    // The new-project wizard's details page.
    {
        TfrmWizNewProject wizard(*demo.Prompter, {}, &window);
        wizard.deCreationDate()->setDate(QDate(2026, 3, 14));
        wizard.show();
        wizard.BitBtn3Click();
        wizard.txtProject_Name()->setText(QStringLiteral("Harbour Lane Bakery"));
        wizard.txtProject_Author()->setText(QStringLiteral("Mira Holt"));
        SnapForHelp(&wizard, QStringLiteral("wizard-details.png"), QSize(600, 380), 560);
    }

    // The global ZorvoTag editor with the demo's tag chosen.
    {
        TfrmDLGZorvoTags dialog(host, &window);
        dialog.show();
        dialog.Editor()->cboTag()->setCurrentIndex(0);
        emit dialog.Editor()->cboTag()->activated(0);
        QLabel* usage = dialog.Editor()->lblTagUsage();
        EXPECT_TRUE(QTest::qWaitFor([usage] { return usage->text().startsWith(QStringLiteral("Used by")); }));
        SnapForHelp(&dialog, QStringLiteral("zorvotags-dialog.png"), QSize(500, 380), 560);
        dialog.reject();
    }

    // The custom tags dialog with a tag chosen.
    {
        TfrmDLGCustomTags dialog(host, &window);
        dialog.show();
        dialog.lbTags()->setCurrentRow(0);
        SnapForHelp(&dialog, QStringLiteral("custom-tags-dialog.png"), QSize(500, 300), 560);
        dialog.reject();
    }

    // The publish dialog's plan of the demo site, and the dialog after a run of it.
    host.Documents().CloseAll();
    bool published = false;
    publish->SetDialogRunner([&](TfrmDLGPublish& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Planning(); }, 60000));
        SnapForHelp(&dialog, QStringLiteral("publish-plan.png"), QSize(500, 300), 560);
        dialog.btnPublish()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
        published = !dialog.LogLines().isEmpty();
        SnapForHelp(&dialog, QStringLiteral("publish-dialog.png"), QSize(500, 300), 560);
        dialog.reject();
    });
    window.Action(TCommand::actProjPublish)->trigger();
    EXPECT_TRUE(published);

    // The five pages of the project properties, after that publish run.
    QString publishedCount;
    properties->SetDialogRunner([&](TfrmDLGProperties& dialog) {
        dialog.show();
        dialog.txtFTP_Host()->setText(QStringLiteral("ftp.harbourlane.example"));
        dialog.txtFTP_Directory()->setText(QStringLiteral("/htdocs"));
        dialog.txtFTP_Username()->setText(QStringLiteral("mira"));
        dialog.txtFTP_Password()->setText(QStringLiteral("not shown"));
        QComboBox* tags = qobject_cast<TZorvoTagEditor*>(dialog.TagEditor())->cboTag();
        tags->setCurrentIndex(tags->findText(QStringLiteral("Footer")));
        emit tags->activated(tags->currentIndex());
        QLabel* usage = qobject_cast<TZorvoTagEditor*>(dialog.TagEditor())->lblTagUsage();
        EXPECT_TRUE(QTest::qWaitFor([usage] { return usage->text().startsWith(QStringLiteral("Used by")); }));
        publishedCount = dialog.txtPub_PublishedCount()->text();
        const char* const pages[] = {"properties-site.png", "properties-options.png", "properties-zorvotags.png",
                                     "properties-publishing.png", "properties-ftp.png"};
        for (int index = 0; index < 5; ++index) {
            dialog.ShowPage(index);
            SnapForHelp(&dialog, QLatin1String(pages[index]), QSize(500, 300), 560);
        }
        // The server is kept for the publish dialog below, without a password: nothing goes to
        // the network.
        dialog.txtFTP_Password()->clear();
        dialog.cboFTP_Protocol()->setCurrentIndex(dialog.cboFTP_Protocol()->findText(QStringLiteral("SFTP (SSH)")));
        dialog.btnOK()->click();
        return dialog.result();
    });
    window.Action(TCommand::actProjProp)->trigger();
    EXPECT_EQ(publishedCount, QStringLiteral("1"));

    // The publish dialog with the server chosen; with no password stored its plan waits for Preview.
    QString serverAddress;
    publish->SetDialogRunner([&](TfrmDLGPublish& dialog) {
        dialog.show();
        dialog.rbToServer()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Planning(); }, 60000));
        serverAddress = dialog.lblServer()->text();
        SnapForHelp(&dialog, QStringLiteral("publish-server.png"), QSize(500, 300), 560);
        dialog.reject();
    });
    window.Action(TCommand::actProjPublish)->trigger();
    EXPECT_EQ(serverAddress, QStringLiteral("sftp://mira@ftp.harbourlane.example:22/htdocs/"));

    // The about box: its first page, and the updates page after the check it makes on opening.
    bool aboutShown = false;
    about->SetDialogRunner([&](TfrmDLGAbout& dialog) {
        aboutShown = true;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.UpdateChecks() == 1; }, 10000));
        // The picture shows what the box shows without a configured web page.
        const auto* webPage = dialog.findChild<QLabel*>(QStringLiteral("lblWebPage"));
        ASSERT_NE(webPage, nullptr);
        EXPECT_FALSE(webPage->text().contains(QStringLiteral("https:"))) << webPage->text().toStdString();
        SnapForHelp(&dialog, QStringLiteral("about-box.png"), QSize(600, 380), 560);
        dialog.ShowPage(TfrmDLGAbout::PageUpdates);
        SnapForHelp(&dialog, QStringLiteral("about-updates.png"), QSize(600, 380), 560);
        dialog.reject();
    });
    window.Action(TCommand::actHelpAbout)->trigger();
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(server.Requests, QStringList{QStringLiteral("/Vellumo.KestrowUDF")});

    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
    QDir::setCurrent(current);
}
