// Pictures of the HTML editor, written to the build folder's gallery/ for a person to look at:
// a page of the demo site with HTML, CSS, JavaScript and PHP coloured, its preview, each tool-bar
// page and the find and replace dialogs.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "editors/FindReplace.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "publish/PropertiesCommand.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "tags/TagsFeature.h"
#include "workbench/DocumentArea.h"
#include "workbench/MainWindow.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

const QString Gallery = QStringLiteral(VELLUMO_GALLERY_FOLDER);

void Snap(QWidget* widget, const QString& name, QSize minimum)
{
    SnapToGallery(widget, Gallery + QLatin1Char('/') + name, minimum);
}

}  // namespace

TEST(EditorGallery, HtmlEditorPreviewToolPagesAndSearchDialogs)
{
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start(
        [](const QString& dataFolder, const QString& site) {
            // The demo's global ZorvoTags, as a user who imported them has them.
            WriteBytes(dataFolder + QStringLiteral("Vellumo/Vellumo.cfg"),
                       ReadBytes(site + QStringLiteral("/global-tags.cfg")));
        },
        [](TWorkbenchHost& host) {
            // The features the ZorvoTags page's buttons ask for, so that they show as the program has them.
            InstallTagsFeature(host);
            InstallPropertiesFeature(host);
        }));
    TfrmMain& window = demo.Window();
    const QString site = demo.Site();
    const std::shared_ptr<TScriptedPrompter>& prompter = demo.Prompter;
    auto* frame =
        qobject_cast<TframeHTMLEditor*>(window.Host().Documents().OpenFile(site + QStringLiteral("/order.php")));
    ASSERT_NE(frame, nullptr);
    frame->SynEdit1()->setCursorPosition(5, 0);
    window.tmrUpdateTimer();
    QApplication::processEvents();
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
    Snap(&window, QStringLiteral("html-editor.png"), QSize(1000, 800));

    const char* pages[] = {"html-tools-1-simple.png", "html-tools-2-formatting.png", "html-tools-3-special.png",
                           "html-tools-4-zorvotags.png"};
    for (int page = 0; page < 4; ++page) {
        frame->Panel1()->PageControl1()->setCurrentIndex(page);
        QApplication::processEvents();
        Snap(frame->Panel1(), QLatin1String(pages[page]), QSize(300, 40));
    }
    frame->ShowFirstToolPage();

    frame->ShowFind();
    QApplication::processEvents();
    ASSERT_NE(frame->Search()->dlgFind(), nullptr);
    Snap(frame->Search()->dlgFind(), QStringLiteral("find-dialog.png"), QSize(250, 80));
    frame->Search()->dlgFind()->hide();
    frame->ShowReplace();
    QApplication::processEvents();
    ASSERT_NE(frame->Search()->dlgReplace(), nullptr);
    Snap(frame->Search()->dlgReplace(), QStringLiteral("replace-dialog.png"), QSize(250, 100));
    frame->Search()->dlgReplace()->hide();

    frame->pcEditor()->setCurrentIndex(1);
    auto* preview = frame->findChild<QTextBrowser*>(QStringLiteral("htmPreview"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return preview->toPlainText().contains(QStringLiteral("Harbour Lane Bakery")); }));
    QApplication::processEvents();  // the layout without the hidden tool-bar panel
    Snap(&window, QStringLiteral("html-preview.png"), QSize(1000, 800));
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
