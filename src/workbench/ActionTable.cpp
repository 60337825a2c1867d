/*
 * Holds the main window's commands as one constant table and turns them into QAction objects.
 * ActionEntry picks a row by the command's number, BoundKey decides whether the row's key is
 * really bound, and CreateMainActions walks the rows once and makes one action from each. The
 * rows, the names in CommandName and the returned vector are all indexed by int(TCommand), so a
 * command added to or moved in the enum needs the same change in the table.
 */
#include "workbench/ActionTable.h"

#include <QAction>
#include <QIcon>

// The table is built at the first call and lives until the program ends, so references to its rows
// stay valid. A row's position must equal the value of its Id: ActionEntry looks up by position
// without comparing the Id, and a misplaced row would give another command's caption and key.
const QList<TActionEntry>& MainActionTable()
{
    // Two keys are written twice in the table. Ctrl+F5 runs Publish: "New Source File" does
    // nearly what Ctrl+N (New File) does, while Publish has no other key. Shift+Ctrl+F4 runs
    // project Close, following the project keys' pattern of Shift added to the file command's key
    // (Ctrl+F4 closes a file); Close All stays on the ribbon, the tab menu and the tool bar.
    static const QList<TActionEntry> table = {
        {TCommand::actFileNew, "actMain", "File", "New File", "Ctrl+N", "[CTRL+N] - Create a new file", "document-new",
         0, true, TViewSwitch::Editor},
        {TCommand::actFIleOpen, "actMain", "File", "Open", "Ctrl+O",
         "[CTRL+O] - Opens a file from disk that is not part of the project", "document-open", 0, true,
         TViewSwitch::Editor},
        {TCommand::actFileSave, "actMain", "File", "Save", "Ctrl+S",
         "[CTRL+S] - Save's the current editor tab to disk, but not for images.", "document-save", 0, true,
         TViewSwitch::Editor},
        {TCommand::actFileSaveAs, "actMain", "File", "Save As", "F12",
         "[F12] - Save the file to a filename other than the current filename, for editable types", "document-save-as",
         0, true, TViewSwitch::Editor},
        {TCommand::actFileExit, "actMain", "File", "Exit", "Alt+F4",
         "[Alt+F4] - Exit's the application, if modified you'll be asked to save modified files/project",
         "application-exit", 0, true, TViewSwitch::Stay},
        {TCommand::actFileClose, "actMain", "File", "Close File", "Ctrl+F4",
         "[CTRL+F4] - Closes the current editor tab", "document-close", 0, true, TViewSwitch::Editor},
        {TCommand::actProjNew, "actMain", "Project", "New Project", "Shift+Ctrl+N",
         "[SHIFT+CTRL+N] - Create's a new project file using a wizard.", "project-development-new-template", 0, true,
         TViewSwitch::Stay},
        {TCommand::actProjOpen, "actMain", "Project", "Open", "Shift+Ctrl+O",
         "[SHIFT+CTRL+O] - Open's a previously created project from the computer", "project-open", 0, true,
         TViewSwitch::Stay},
        {TCommand::actProjSave, "actMain", "Project", "Save", "Shift+Ctrl+S",
         "[SHIFT+CTRL+S] - Saves the current project", "document-save-all", 0, true, TViewSwitch::Editor},
        {TCommand::actProjClose, "actMain", "Project", "Close", "Shift+Ctrl+F4",
         "[SHIFT+CTRL+F4] - Closes currently open project", "project-development-close", 0, true, TViewSwitch::Stay},
        {TCommand::actProjProp, "actMain", "Project", "Properties", "F11",
         "[F11] - Displays properties dialog where several options and settings can be set.", "document-properties", 0,
         true, TViewSwitch::Editor},
        {TCommand::actProjNewSource, "actMain", "Project", "New Source File", "Ctrl+F5",
         "[CTRL+F5] - Creates blank HTML File in new tab", "text-html", 0, false, TViewSwitch::Editor},
        {TCommand::actHelpContents, "actMain", "Help", "Contents", "F1",
         "[F1] - Displays help index file on the welcome screen", "help-contents", 0, true, TViewSwitch::Stay},
        {TCommand::actHelpAbout, "actMain", "Help", "About", "Ctrl+F1",
         "[CTRL+F1] - Displays information box about the application, including build version etc", "help-about", 0,
         true, TViewSwitch::Stay},
        {TCommand::actFileSaveAsTemplate, "actMain", "File", "Save Template", "Alt+F12",
         "[ALT+F12] - Saves current editor file as a template to be used another time", "document-save-as-template", 0,
         true, TViewSwitch::Editor},
        {TCommand::actFileSettings, "actMain", "File", "Settings", "F10",
         "[F10] - Displays the application settings dialog", "configure", 0, true, TViewSwitch::Stay},
        {TCommand::actToolsZorvoTags, "actMain", "Tools", "Zorvo Tags", "Ctrl+F6",
         "[CTRL+F6] - Displays the Global ZorvoTag Editor", "tag", 0, true, TViewSwitch::Editor},
        {TCommand::actFileSaveAll, "actMain", "File", "Save All", "Ctrl+Alt+S",
         "[CTRL+ALT+S] - Saves all currently open editable files", "document-save-all", 0, true, TViewSwitch::Editor},
        {TCommand::actFileCloseAll, "actMain", "File", "Close All", "Shift+Ctrl+F4",
         "[SHIFT+CTRL+F4] - Closes all currently open editing tabs", "tab-close-other", 0, false, TViewSwitch::Editor},
        {TCommand::actProjNewScriptFile, "actMain", "Project", "New Script File", "Shift+Ctrl+Alt+N",
         "[Shift+Ctrl+Alt+N] - Create's new blank script file in a new editing tab", "text-x-script", 0, true,
         TViewSwitch::Editor},
        {TCommand::actProjAdd, "actMain", "Project", "Add", "Shift+Ctrl+A",
         "[SHIFT+CTRL+A] - Add file to project by selecting from disk", "list-add", 0, true, TViewSwitch::Stay},
        {TCommand::actProjDel, "actMain", "Project", "Delete", "Ctrl+Del",
         "[CTRL+DEL] - Delete currently selected file on the project tree", "list-remove", 0, true, TViewSwitch::Stay},
        {TCommand::actProjEdit, "actMain", "Project", "Edit", "Shift+Ctrl+E",
         "[SHIFT+CTRL+E] - Edits the currently selected file on project tree", "document-edit", 0, true,
         TViewSwitch::Editor},
        {TCommand::actProjRemoveDuplicates, "actMain", "Project", "Remove Duplicates", "Shift+F10",
         "[SHIFT+F10] - Remove duplicated files from project", "edit-clear-list", 0, true, TViewSwitch::Editor},
        {TCommand::actProjRemoveMissing, "actMain", "Project", "Remove Missing", "Shift+Ctrl+F10",
         "[SHIFT+CTRL+F10] - Removes any files from the project if they aren't found on the disk", "edit-delete", 0,
         true, TViewSwitch::Editor},
        {TCommand::actProjPublish, "actMain", "Project", "Publish", "Ctrl+F5",
         "[CTRL+F5] - Displays the publising dialog to publish your project using the project files, and selected "
         "options",
         "document-send", 0, true, TViewSwitch::Editor},
        {TCommand::actToolsClearLog, "actMain", "Tools", "Clear Log", "", "", "edit-clear-history", 0, true,
         TViewSwitch::Stay},
        {TCommand::actEditCut, "actNewActions", "Edit", "Cut", "Ctrl+X", "", "edit-cut", 0, true, TViewSwitch::Stay},
        {TCommand::actEditCopy, "actNewActions", "Edit", "Copy", "Ctrl+C", "", "edit-copy", 0, true, TViewSwitch::Stay},
        {TCommand::actEditPaste, "actNewActions", "Edit", "Paste", "Ctrl+V", "", "edit-paste", 0, true,
         TViewSwitch::Stay},
        {TCommand::actEditSaveAsSnip, "actNewActions", "Edit", "Save as Snip", "", "", "bookmark-new", 0, true,
         TViewSwitch::Stay},
        {TCommand::actEditFind, "actNewActions", "Edit", "Find", "Ctrl+F", "", "edit-find", 0, true, TViewSwitch::Stay},
        {TCommand::actEditReplace, "actNewActions", "Edit", "Replace", "Ctrl+H", "", "edit-find-replace", 0, true,
         TViewSwitch::Stay},
        {TCommand::actViewerHelp, "actNewActions", "Viewers", "Welcome/Help", "F2", "", "go-home", 0, true,
         TViewSwitch::Stay},
        {TCommand::actViewerMain, "actNewActions", "Viewers", "Main Interface", "F3", "", "accessories-text-editor", 1,
         true, TViewSwitch::Stay},
    };
    return table;
}

// Precondition: command has a row. QList::at checks the index only by an assertion, and no default
// entry is returned for a value outside the table.
const TActionEntry& ActionEntry(TCommand command)
{
    return MainActionTable().at(int(command));
}

const char* CommandName(TCommand command)
{
    // VELLUMO_COMMANDS applies the macro to each command name, and #name turns it into a string,
    // so actFileNew becomes "actFileNew" followed by a comma. The array therefore follows the
    // order of that list, which has to be the order of the enum for the index below to fit. The
    // macro is undefined at once so that it does not leak into later code.
    static const char* const names[] = {
#define VELLUMO_COMMAND_NAME(name) #name,
        VELLUMO_COMMANDS(VELLUMO_COMMAND_NAME)
#undef VELLUMO_COMMAND_NAME
    };
    return names[int(command)];
}

// Callers that bind or show a working shortcut need this rather than entry.Key, which is filled in
// even when the key belongs to another command. For "Ctrl+F5", actProjPublish gives that key and
// actProjNewSource gives an empty sequence. A row with an empty Key, such as actToolsClearLog,
// also gives an empty sequence.
QKeySequence BoundKey(const TActionEntry& entry)
{
    if (!entry.OwnsKey) return {};
    return QKeySequence(QString::fromLatin1(entry.Key), QKeySequence::PortableText);
}

// The actions are appended in row order, which is what lets callers index the result by command.
// They are children of owner and are deleted with it; the vector holds plain pointers and must not
// be used after that.
QVector<QAction*> CreateMainActions(QObject* owner)
{
    QVector<QAction*> actions;
    for (const TActionEntry& entry : MainActionTable()) {
        // Before each append, size() is the index the new action will get, so this checks row
        // order one row at a time: the third row must have the Id with value 2. The check is gone
        // in builds without assertions.
        Q_ASSERT(int(entry.Id) == actions.size());
        auto* action = new QAction(QString::fromUtf8(entry.Caption), owner);
        // The object name is the exact enum spelling, so a lookup by name must match it letter for
        // letter, as in "actFIleOpen" with its capital I.
        action->setObjectName(QString::fromLatin1(CommandName(entry.Id)));
        action->setProperty("category", QString::fromLatin1(entry.Category));
        action->setProperty("actionList", QString::fromLatin1(entry.List));
        // Only actViewerMain carries 1. The welcome page is 0, the same as every command that has
        // no page, so the data alone does not tell a viewer command from the others.
        action->setData(entry.Tag);
        action->setShortcut(BoundKey(entry));
        // With an empty hint the status tip stays empty, but QAction falls back to its caption for
        // the tool tip, so Cut still shows "Cut".
        const QString hint = QString::fromUtf8(entry.Hint);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        // Keeping the name beside the icon lets other code look the same icon up again in a
        // different theme, as ThemedIcon does.
        action->setProperty("iconName", QString::fromLatin1(entry.Icon));
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(entry.Icon)));
        actions.append(action);
    }
    return actions;
}
