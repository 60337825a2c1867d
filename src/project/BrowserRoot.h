#pragma once
// The root folder of the file browser: one of the open project's two publishing folders.

#include <QString>

// The browser's root choices, in the order of its drop-down list.
enum class TBrowserRoot {
    Source = 0,
    Destination = 1
};

// The folder the browser shows for the project file at projectFile: "SourceRoot" or "DestRoot" of
// "Publishing", or the project file's folder when the key is missing or empty; see
// AbsoluteBrowserRoot. Throws EInOutError when the project file cannot be read.
QString BrowserRootFolder(const QString& projectFile, TBrowserRoot which);

// root as the browser shows it: a relative root is taken from the project file's folder, and the
// result ends with a separator. An empty root stays empty.
QString AbsoluteBrowserRoot(const QString& projectFile, const QString& root);
