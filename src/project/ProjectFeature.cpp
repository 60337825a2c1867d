/*
 * Builds the project commands and the file browser on one host, returning only the commands.
 */
#include "project/ProjectFeature.h"

#include "project/FileBrowser.h"
#include "project/ProjectCommands.h"
#include "workbench/WorkbenchHost.h"

TProjectCommands* InstallProjectFeature(TWorkbenchHost& host)
{
    auto* commands = new TProjectCommands(host);
    new TFileBrowser(host);
    return commands;
}
