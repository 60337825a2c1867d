#include "library/LibraryFeature.h"

#include "library/LibraryPanel.h"
#include "workbench/WorkbenchHost.h"

#include <QTableWidget>

TLibraryPanel* InstallLibraryFeature(TWorkbenchHost& host)
{
    auto* panel = new TLibraryPanel(host);
    host.SetSidePanelContent(QStringLiteral("tsTemplates"), panel->lvTemplates());
    host.SetSidePanelContent(QStringLiteral("tsSnips"), panel->lvSnips());
    return panel;
}
