/*
 * Creates the panel and registers its two lists as side tool views. The panel comes first because
 * its constructor builds the list widgets that AddToolView is given.
 */
#include "library/LibraryFeature.h"

#include "library/LibraryPanel.h"
#include "workbench/WorkbenchHost.h"

#include <QTableWidget>

TLibraryPanel* InstallLibraryFeature(TWorkbenchHost& host)
{
    auto* panel = new TLibraryPanel(host);
    host.AddToolView({QStringLiteral("tsTemplates"), QStringLiteral("Templates"),
                      QStringLiteral("document-new-from-template"), TToolArea::Side, 20, panel->lvTemplates()});
    host.AddToolView({QStringLiteral("tsSnips"), QStringLiteral("Snippets"), QStringLiteral("code-context"),
                      TToolArea::Side, 30, panel->lvSnips()});
    return panel;
}
