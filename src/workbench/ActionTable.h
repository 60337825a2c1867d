#pragma once
// The main window's commands, declared once: name, category, caption, key, hint and icon.
// The ribbon, the main menu, the tool bar and the pop-up menus all show these same actions.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QObject;

struct TActionEntry {
    const char* Name;      // objectName of the action
    const char* List;      // the action list it belongs to: "actMain" or "actNewActions"
    const char* Category;
    const char* Caption;
    const char* Key;       // as written in the command table, in QKeySequence's portable form
    const char* Hint;      // tool tip and status tip; empty when the command has none
    const char* Icon;      // freedesktop icon name
    int Tag;               // the view page of the viewer commands, otherwise 0
    // False when another command holds the same key: the key stays in the hint, but only one
    // command may be bound to it, or the toolkit would run neither.
    bool OwnsKey;
};

// Every command of the main window, in the order of the command table.
const QList<TActionEntry>& MainActionTable();

// Creates one QAction per entry, owned by owner, and returns them by name. Each action carries
// its category in the property "category", its list in "actionList", its icon name in
// "iconName" and its tag in data().
QHash<QString, QAction*> CreateMainActions(QObject* owner);

// The key bound to an entry: its key when it owns it, otherwise none.
QKeySequence BoundKey(const TActionEntry& entry);
