#pragma once
// Commands a feature adds to the window besides those of the command table (Commands.h): the
// feature declares each with one call to TWorkbenchHost::AddCommand, giving its name, caption,
// key, hint, icon and where it shows. The host makes the QAction, puts it into the places named,
// and checks its key against every command that holds one already.

#include <QString>

#include <functional>

class QAction;
class QMenuBar;
class QToolBar;
class TRibbonBar;

// Where a feature's command shows; every place is optional.
struct TCommandPlace {
    // The objectName of a menu of the main menu ("mnuTools") or of a pop-up menu ("popSave");
    // empty: no menu.
    QString Menu;
    // The index among that menu's entries (separators count); -1 appends.
    int MenuPosition = -1;
    // A tab of the ribbon by its caption ("Main", "Tools", ...; a new caption adds a tab) and a
    // pane of that tab (added when missing; empty: a pane captioned as the tab); an empty tab:
    // not on the ribbon.
    QString RibbonTab;
    QString RibbonPane;
    bool RibbonLarge = true;  // a large button, else a small one
    bool ToolBar = false;     // appended to the editor view's tool bar
};

struct TFeatureCommand {
    QString Name;     // the action's objectName, unique among all commands ("actToolsFindInFiles")
    QString Caption;  // as menus and the ribbon show it
    QString Key;      // QKeySequence's portable form ("Ctrl+Shift+F"); empty: none
    QString Hint;     // tool tip and status tip
    QString Icon;     // freedesktop icon name
    TCommandPlace Place;
    // True for a command on documents or the project: the editor view comes to the front first.
    bool NeedsEditorView = false;
    // What the command does; run through TWorkbenchHost::RunCommand, so an error it throws is shown.
    std::function<void()> Handler;
};

// The outcome of AddCommand. A refused key leaves the command without a key; Refusal then names
// both commands and the key. A menu that does not exist leaves the command out of menus, and
// Refusal says so. The host also writes each refusal to the program's warnings.
struct TCommandRegistration {
    QAction* Action = nullptr;  // null when the name was empty or already taken
    QString Refusal;            // empty when everything was accepted
};

// The window's places that show commands, built after the host: the window hands them over with
// TWorkbenchHost::SetCommandPlaces once they exist.
struct TCommandPlaces {
    QMenuBar* MainMenu = nullptr;
    TRibbonBar* Ribbon = nullptr;
    QToolBar* ToolBar = nullptr;  // the editor view's tool bar
};
