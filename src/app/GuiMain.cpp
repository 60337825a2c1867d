#include "GuiMain.h"

#include "core/AppFolders.h"
#include "workbench/AppIcons.h"
#include "workbench/MainWindow.h"

#include <QApplication>

// Starts the toolkit, creates the main window and runs the event loop until the window closes.
int RunGui(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationVersion(QStringLiteral(VELLUMO_VERSION));
    PrepareIconTheme();
    QApplication::setWindowIcon(VellumoIcon());

    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Arguments = QApplication::arguments().mid(1);
    TfrmMain window(std::move(options));
    window.show();
    return QApplication::exec();
}
