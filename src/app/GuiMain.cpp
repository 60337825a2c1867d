#include "GuiMain.h"

#include "StartupReport.h"

#include <QCoreApplication>
#include <QTextStream>

// Until the main window exists, the program runs its start-up and shut-down steps and reports
// the folders it uses.
int RunGui(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunStartupReport(QCoreApplication::applicationDirPath(), out, err);
}
