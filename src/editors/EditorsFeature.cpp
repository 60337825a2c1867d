#include "editors/EditorsFeature.h"

#include "editors/DocumentCommands.h"
#include "editors/ScriptEditor.h"
#include "workbench/WorkbenchHost.h"

void InstallEditorsFeature(TWorkbenchHost& host)
{
    // The host owns the commands; they open every file the program opens into a tab.
    auto* commands = new TDocumentCommands(host);
    commands->SetEditorMaker(tkScript, [](TWorkbenchHost& h) -> QWidget* { return new TframeScriptEditor(h); });
}
