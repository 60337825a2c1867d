#include "editors/EditorsFeature.h"

#include "editors/DocumentCommands.h"
#include "editors/EditorPreferences.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/ImageDialog.h"
#include "project/FileCategory.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QPointer>

namespace {

// The extensions of a category's list text (" .HTML .HTM").
QStringList ExtensionsOf(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

void InstallEditorsFeature(TWorkbenchHost& host)
{
    // The host owns the commands; every file the program opens comes to them through the tab kinds.
    auto* commands = new TDocumentCommands(host);
    const auto kind = [commands](TTabKind tabKind) {
        return [commands, tabKind](const QString& path) { return commands->OpenFileInTab(path, tabKind); };
    };
    TDocumentArea& documents = host.Documents();
    documents.RegisterKind(ExtensionsOf(PageExtensions) + ExtensionsOf(StyleSheetExtensions), kind(tkHtml));
    documents.RegisterKind(ExtensionsOf(ScriptExtensions), kind(tkScript));
    documents.RegisterKind(ExtensionsOf(ImageExtensions), kind(tkImage));
    // Any other file, by a part of a known extension too: a picture, a script, or else text in the
    // HTML editor (a file that is not text gets a tab that only names it).
    documents.RegisterDefaultKind([commands](const QString& path) { return commands->OpenFileInTab(path); });
    InstallEditorPreferencePages(host);
    // The page editor's own keys work while it has the focus: no feature command may take them.
    for (const THtmlWrapping& wrapping : HtmlWrappings())
        if (*wrapping.Key) host.ReserveKey(QLatin1String(wrapping.Name), QLatin1String(wrapping.Key));
    host.ReserveKey(QStringLiteral("actFileBrowse"), QStringLiteral("F5"));
    host.ReserveKey(QStringLiteral("actInsertImage"), QStringLiteral("Ctrl+Shift+I"));
    // The image command of every page editor made from now on runs the insert-image dialog over
    // this host's window; once the host is gone it shows nothing.
    const QPointer<TWorkbenchHost> imageHost(&host);
    TframeHTMLEditor::SetDefaultImageDialog([imageHost](const QString& pageFileName, TImageChoice& choice) {
        return imageHost && RunImageDialog(*imageHost, pageFileName, choice);
    });
}
