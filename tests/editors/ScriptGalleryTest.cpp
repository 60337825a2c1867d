// A picture of the script editor, written to the build folder's gallery/ for a person to look at:
// the demo site's JavaScript coloured in a script tab of the main window.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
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
    TTestDir data;
    TScopedEnv xdg("XDG_DATA_HOME", data.Path());
    TTestDir sites;
    const QString site = sites.File(QStringLiteral("demo-site"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VELLUMO_DEMO_SITE), site}),
              0);

    auto prompter = std::make_shared<TScriptedPrompter>();
    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Prompter = prompter;
    options.Launcher = std::make_shared<TRecordingLauncher>();
    TfrmMain window(std::move(options));
    TProjectCommands* commands = InstallProjectFeature(window.Host());
    InstallEditorsFeature(window.Host());
    window.show();
    window.showNormal();
    window.resize(1280, 1000);
    commands->OpenProject(site + QStringLiteral("/demo.Vellumo"));
    window.Host().Documents().CloseAll();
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
