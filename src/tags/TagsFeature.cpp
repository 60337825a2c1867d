#include "tags/TagsFeature.h"

#include "tags/CustomTagsDialog.h"
#include "tags/TagRequests.h"
#include "tags/ZorvoTagEditor.h"
#include "workbench/WorkbenchHost.h"

#include <QLayout>

namespace {

// A ZorvoTag editor on the project's tags, put into the asking feature's page.
void FillProjectZorvoTagPage(TWorkbenchHost& host, TProjectZorvoTagPage& page)
{
    auto* editor = new TZorvoTagEditor(host, ProjectZorvoTagStore(page.ProjectFile), page.Page);
    if (QLayout* layout = page.Page->layout()) layout->addWidget(editor);
    page.Editor = editor;
    page.SaveSelectedTag = [editor] { editor->btnSaveTagClick(); };
    page.ListedNames = [editor] { return editor->ListedNames(); };
}

}  // namespace

void InstallTagsFeature(TWorkbenchHost& host)
{
    // The command switches the window to its editor view before it runs (the action table says so).
    host.SetCommand(TCommand::actToolsZorvoTags, [&host] { RunZorvoTagsDialog(host); });
    host.ProvideRequest(GlobalZorvoTagEditorRequest, [&host](const QVariant&) { RunZorvoTagsDialog(host); });
    host.ProvideRequest(CustomTagsRequest, [&host](const QVariant&) { RunCustomTagsDialog(host); });
    host.ProvideRequest(ProjectZorvoTagEditorRequest, [&host](const QVariant& argument) {
        if (auto* page = argument.value<TProjectZorvoTagPage*>()) FillProjectZorvoTagPage(host, *page);
    });
}
