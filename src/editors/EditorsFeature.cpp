#include "editors/EditorsFeature.h"

#include "editors/DocumentCommands.h"
#include "editors/HTMLEditor.h"
#include "editors/ImageDialog.h"
#include "editors/ImageViewer.h"
#include "editors/ScriptEditor.h"
#include "workbench/WorkbenchHost.h"

#include <QPointer>

void InstallEditorsFeature(TWorkbenchHost& host)
{
    // The host owns the commands; they open every file the program opens into a tab.
    auto* commands = new TDocumentCommands(host);
    commands->SetEditorMaker(tkScript, [](TWorkbenchHost& h) -> QWidget* { return new TframeScriptEditor(h); });
    commands->SetEditorMaker(tkImage, [](TWorkbenchHost& owner) { return new TframeImageViewer(owner); });
    // The image command of every page editor made from now on runs the insert-image dialog over
    // this host's window; once the host is gone it shows nothing.
    const QPointer<TWorkbenchHost> imageHost(&host);
    TframeHTMLEditor::SetDefaultImageDialog([imageHost](const QString& pageFileName, TImageChoice& choice) {
        return imageHost && RunImageDialog(*imageHost, pageFileName, choice);
    });
}
