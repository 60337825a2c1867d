#include "publish/PublishFeature.h"

#include "publish/PublishCommands.h"
#include "workbench/WorkbenchHost.h"

TPublishCommands* InstallPublishFeature(TWorkbenchHost& host)
{
    return new TPublishCommands(host);
}
