#pragma once
// The project commands: opening, saving and the save-before-close questions, adding files to the
// tree, the new, open, save, close, add, delete, edit and clean-up commands, and the double-click
// on the tree. The workbench host holds the open project's state (path, modified flag, log
// switch, tabs, log lines); these commands change it through the host and read and write the
// project file through ProjectLifecycle. The project tree is theirs, in the side panel.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TWorkbenchHost;
class TfrmWizNewProject;
class TMyTreeNode;
class TProjectTree;

class TProjectCommands : public QObject {
    Q_OBJECT
public:
    // Plugs the commands and the project tree into host (which also owns this object).
    explicit TProjectCommands(TWorkbenchHost& host);

    TProjectTree* Tree() const { return m_tree; }

    // Opens the project file at path: the tree, the tabs and the log come from the file. Asks
    // nothing; callers that may discard work ask the save-before-close questions first.
    void OpenProject(const QString& path);
    // Writes the tree, the open documents and (with the log switch on) the log into the project
    // file at path and makes path the open project. An empty path does nothing.
    void SaveProject(const QString& path);
    // Asks whether to save the modified project and each modified document. False when the user
    // answered Cancel: the caller stops, with nothing lost.
    bool AskSaveBeforeClose();
    // Adds one file to the tree, stored relative to the project's folder where it can be.
    void AddFileToProject(const QString& path);
    // Adds files the user chose or dropped: a file the project lists already is skipped with a
    // log line, and a name that holds a line break is refused with a message.
    void AddFilesToProject(const QStringList& paths);
    // Closes the open project: empty tree, no project file, empty log; the tabs stay.
    void CloseProject();

    // The commands.
    void actProjNewExecute();
    void actProjOpenExecute();
    void actProjSaveExecute();
    void actProjCloseExecute();
    void actProjAddExecute();
    void actProjDelExecute();
    void actProjEditExecute();
    void actProjRemoveDuplicatesExecute();
    void actProjRemoveMissingExecute();
    // A double-click on the tree: opens the selected file node in a document tab.
    void tvProjectDblClick();

    // Shows the new-project wizard and returns its result (QDialog::Accepted or Rejected).
    // The default shows it modally; tests answer it themselves.
    using TWizardRunner = std::function<int(TfrmWizNewProject&)>;
    void SetWizardRunner(TWizardRunner run) { m_runWizard = std::move(run); }

private:
    void MakeProjectFolderCurrent() const;
    // Adds a file node for path (as shown and logged) that the project file stores as entry.
    void AddEntryToProject(const QString& path, const QByteArray& entry);
    void OpenNode(TMyTreeNode* node);
    // Puts project at the top of the recent-projects list; a settings file that cannot be
    // written is reported through the prompter, not thrown.
    void AddToRecentReported(const QString& project);

    TWorkbenchHost& m_host;
    TProjectTree* m_tree;
    TWizardRunner m_runWizard;
};
