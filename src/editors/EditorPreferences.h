#pragma once
// The editors' part of the Preferences: the pages "Editor", "Insertion commands" and "Browser",
// and the editors, previews and the F5 command following what they set. Every editor follows the
// values the host holds in memory, at once when they change.

#include "editors/SourceEditor.h"

#include <QString>

class QWidget;
class TSettingsValues;
class TWorkbenchHost;

// Adds the editors' pages to the Preferences dialog.
void InstallEditorPreferencePages(TWorkbenchHost& host);

// The look the values ask for.
TEditorLook EditorLookOf(const TSettingsValues& values);

// Gives editor the current look now and whenever the preferences change.
void FollowEditorPreferences(TSourceEditor& editor, TWorkbenchHost& host);
// Gives a preview the colour scheme now and whenever the preferences change.
void FollowPreviewScheme(QWidget& preview, TWorkbenchHost& host);

// Whether the HTML editor's insertion commands write their tags in lower case.
bool InsertsLowerCaseTags(const TWorkbenchHost& host);

// F5's browser: the program the Browser page names, started with the page's path (SplitExecLine)
// without a shell. NoCommand when none is named: the desktop's default handler takes the page.
enum class TBrowserStart {
    NoCommand,
    Started,
    Failed
};
TBrowserStart StartBrowserCommand(TWorkbenchHost& host, const QString& path);
