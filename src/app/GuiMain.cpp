#include "GuiMain.h"

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "help/AboutFeature.h"
#include "help/HelpFeature.h"
#include "library/LibraryFeature.h"
#include "preview/PreviewFeature.h"
#include "project/ProjectFeature.h"
#include "publish/PropertiesCommand.h"
#include "publish/PublishFeature.h"
#include "tags/TagsFeature.h"
#include "workbench/AppIcons.h"
#include "workbench/MainWindow.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>

// Starts the toolkit, creates the main window, installs each feature into it and runs the event
// loop until the window closes.
int RunGui(char* programName, const QStringList& files)
{
    int argc = 1;
    char* argv[] = {programName, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationVersion(QStringLiteral(VELLUMO_VERSION));
    PrepareIconTheme();
    QApplication::setWindowIcon(VellumoIcon());
    // The launcher entry (vellumo.desktop) the desktop matches the window to.
    QGuiApplication::setDesktopFileName(QStringLiteral("vellumo"));

    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Arguments = files;
    TfrmMain window(std::move(options));
    InstallProjectFeature(window.Host());
    InstallEditorsFeature(window.Host());
    InstallPreviewFeature(window.Host());
    InstallLibraryFeature(window.Host());
    InstallPublishFeature(window.Host());
    InstallTagsFeature(window.Host());
    InstallAboutFeature(window.Host());
    InstallPropertiesFeature(window.Host());
    InstallHelpFeature(window.Host());
    window.show();
    return QApplication::exec();
}
