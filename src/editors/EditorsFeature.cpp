#include "editors/EditorsFeature.h"

#include "editors/DocumentCommands.h"
#include "editors/EditorPreferences.h"
#include "editors/HTMLEditor.h"
#include "editors/ImageDialog.h"
#include "workbench/WorkbenchHost.h"

#include <QPointer>

void InstallEditorsFeature(TWorkbenchHost& host)
{
    // The host owns the commands; they open every file the program opens into a tab.
    new TDocumentCommands(host);
    InstallEditorPreferencePages(host);
    // The image command of every page editor made from now on runs the insert-image dialog over
    // this host's window; once the host is gone it shows nothing.
    const QPointer<TWorkbenchHost> imageHost(&host);
    TframeHTMLEditor::SetDefaultImageDialog([imageHost](const QString& pageFileName, TImageChoice& choice) {
        return imageHost && RunImageDialog(*imageHost, pageFileName, choice);
    });
}
