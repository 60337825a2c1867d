#include "tags/TagsFeature.h"

#include "tags/ZorvoTagEditor.h"
#include "workbench/WorkbenchHost.h"

void InstallTagsFeature(TWorkbenchHost& host)
{
    // The command switches the window to its editor view before it runs (the action table says so).
    host.SetCommand(TCommand::actToolsZorvoTags, [&host] { RunZorvoTagsDialog(host); });
}
