// A picture of the script editor, written to the build folder's gallery/ for a person to look at:
// the demo site's JavaScript coloured in a script tab of the main window.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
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

#include <gtest/gtest.h>

TEST(ScriptGallery, ScriptTabInTheMainWindow)
{
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start());
    TfrmMain& window = demo.Window();
    const QString site = demo.Site();
    const std::shared_ptr<TScriptedPrompter>& prompter = demo.Prompter;
    auto* frame =
        qobject_cast<TframeScriptEditor*>(window.Host().Documents().OpenFile(site + QStringLiteral("/js/site.js")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Colouring(), TScriptColouring::JavaScript);
    frame->SynEdit1()->setCursorPosition(12, 0);
    window.tmrUpdateTimer();
    QApplication::processEvents();
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
    SnapToGallery(&window, QStringLiteral(VELLUMO_GALLERY_FOLDER "/script-editor.png"), QSize(1000, 800));
}
