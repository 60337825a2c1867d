#pragma once
// The main window's commands, declared once: identity, category, caption, key, hint, icon and
// which view the command needs. The ribbon, the main menu, the tool bar and the pop-up menus all
// show these same actions.

#include "workbench/Commands.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVector>

class QAction;
class QObject;

// What a command does to the views before it runs. Editor: the command works on documents or on
// the project and puts the editor view in front first. Stay: the view stays as it is (edit, view,
// help and application commands, and the project commands that switch at their own moment: open,
// add and delete only once there is something to do, new and close after their questions, which
// are asked over the view the user was looking at).
enum class TViewSwitch {
    Stay,
    Editor
};

struct TActionEntry {
    TCommand Id;       // the command; its name is the action's objectName
    const char* List;  // the action list it belongs to: "actMain" or "actNewActions"
    const char* Category;
    const char* Caption;
    const char* Key;   // as written in the command table, in QKeySequence's portable form
    const char* Hint;  // tool tip and status tip; empty when the command has none
    const char* Icon;  // freedesktop icon name
    int Tag;           // the view page of the viewer commands, otherwise 0
    // False when another command holds the same key: the key stays in the hint, but only one
    // command may be bound to it, or the toolkit would run neither.
    bool OwnsKey;
    TViewSwitch View;
};

// Every command of the main window, in the order of the command table (the order of TCommand).
const QList<TActionEntry>& MainActionTable();
const TActionEntry& ActionEntry(TCommand command);

// Creates one QAction per entry, owned by owner, indexed by TCommand. Each action carries its
// category in the property "category", its list in "actionList", its icon name in "iconName" and
// its tag in data().
QVector<QAction*> CreateMainActions(QObject* owner);

// The key bound to an entry: its key when it owns it, otherwise none.
QKeySequence BoundKey(const TActionEntry& entry);
