#pragma once
// The live preview feature: the "Live Preview" panel right of the documents, which follows the
// page in front, the command that shows and hides it, and the HTML editor's "Preview" page,
// which shows the page live in the browser engine when the engine is there (the old viewer
// otherwise). The engine's plugin is loaded on first use; when it is not available the user is
// told why once per run.

#include <QStringList>

class TWorkbenchHost;

// pluginFolders empty: DefaultPreviewPluginFolders of the running program.
void InstallPreviewFeature(TWorkbenchHost& host, const QStringList& pluginFolders = QStringList());
