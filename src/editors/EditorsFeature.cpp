#include "editors/EditorsFeature.h"

#include "editors/DocumentCommands.h"
#include "workbench/WorkbenchHost.h"

void InstallEditorsFeature(TWorkbenchHost& host)
{
    // The host owns the commands; they open every file the program opens into a tab.
    new TDocumentCommands(host);
}
