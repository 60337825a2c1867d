#include "project/ProjectFeature.h"

#include "project/ProjectCommands.h"
#include "workbench/WorkbenchHost.h"

TProjectCommands* InstallProjectFeature(TWorkbenchHost& host)
{
    return new TProjectCommands(host);
}
