#include "editors/EditorsFeature.h"

#include "editors/HTMLEditor.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QFileInfo>

void InstallEditorsFeature(TWorkbenchHost& host)
{
    host.Documents().RegisterDefaultKind([&host](const QString& path) -> QWidget* {
        auto* editor = new TframeHTMLEditor(host);
        host.Documents().AddTab(editor, QFileInfo(path).fileName());
        editor->LoadFile(path);
        return editor;
    });
}
