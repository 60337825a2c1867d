/*
 * Creates the help commands with host as their QObject parent.
 */
#include "help/HelpFeature.h"

#include "help/HelpCommands.h"
#include "workbench/WorkbenchHost.h"

THelpCommands* InstallHelpFeature(TWorkbenchHost& host)
{
    return new THelpCommands(host);
}
