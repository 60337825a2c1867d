// Pictures of the main window with the side panel on its Templates and Snips tabs, written to the
// build folder's gallery/ for a person to look at. The data folder is seeded from the program's
// defaults, as on a first start, and the demo site is open with one of its pages.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "library/LibraryFeature.h"
#include "library/LibraryPanel.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "workbench/DocumentArea.h"
#include "workbench/MainWindow.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

TEST(LibraryGallery, TemplatesAndSnipsTabs)
{
    TLibraryPanel* panel = nullptr;
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start({}, [&panel](TWorkbenchHost& host) { panel = InstallLibraryFeature(host); }));
    TfrmMain& window = demo.Window();
    const QString site = demo.Site();
    const std::shared_ptr<TScriptedPrompter>& prompter = demo.Prompter;
    ASSERT_NE(window.Host().Documents().OpenFile(site + QStringLiteral("/index.html")), nullptr);
    window.tmrUpdateTimer();

    const struct {
        const char* slot;
        QTableWidget* list;
        const char* picture;
    } tabs[] = {
        {"tsTemplates", panel->lvTemplates(), "templates-tab.png"},
        {"tsSnips", panel->lvSnips(), "snips-tab.png"},
    };
    for (const auto& tab : tabs) {
        window.Host().SidePanel()->setCurrentWidget(window.Host().ToolView(QLatin1String(tab.slot)));
        // The seeded library fills the list; the first row is selected as after a click.
        ASSERT_GT(tab.list->rowCount(), 2) << tab.slot;
        tab.list->selectRow(0);
        QApplication::processEvents();
        SnapToGallery(&window, QStringLiteral(VELLUMO_GALLERY_FOLDER "/") + QLatin1String(tab.picture),
                      QSize(1000, 800));
    }
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
