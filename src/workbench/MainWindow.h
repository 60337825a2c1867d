#pragma once
// TfrmMain: the program's only top-level window and the owner of every command. It holds the
// ribbon, the tool bar and the main menu, the switch between the welcome viewer and the editor
// view, the side panel, the document tab area and the log pane, and the open project's state.
//
// Commands are the actions of the command table (ActionTable.h). A command group elsewhere plugs
// its behaviour in with SetCommand; every command runs through RunCommand, which reports the
// errors the core throws in an error box. Later parts of the program attach themselves through
// the Set...Handler hooks.

#include "core/AppFolders.h"
#include "core/Settings.h"
#include "workbench/Prompter.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class THelpViewer;
class TProjectCommands;
class TProjectTree;
class TRibbonBar;

struct TMainWindowOptions {
    QString ProgramFolder;                  // holds Defaults/ and Help/; ends with a separator
    QStringList Arguments;                  // the command line after the program's name
    std::shared_ptr<TPrompter> Prompter;    // null: the real dialogs
    std::function<QDateTime()> Clock;       // null: the system clock
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The views of nbMain.
    static constexpr int PageIntro = 0;
    static constexpr int PageMain = 1;

    explicit TfrmMain(TMainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- commands
    QAction* Action(const QString& name) const;
    QStringList ActionNames() const;  // in the command table's order
    // Sets what a command does. Commands of the document and project groups put the editor view
    // in front before they run, except the project open, add, delete, new and close commands,
    // which switch at their own moment.
    void SetCommand(const QString& actionName, std::function<void()> handler);
    // Runs body; an input/output error (or any other error) it throws is shown in an error box.
    // False when it failed.
    bool RunCommand(const std::function<void()>& body);

    // --- hooks for the project, document and library parts
    void SetProjectOpener(std::function<void(const QString&)> open) { m_openProject = std::move(open); }
    void SetFileOpener(std::function<void(const QString&)> open) { m_openFileInTab = std::move(open); }
    // Adds dropped files to the open project.
    void SetFileDropHandler(std::function<void(const QStringList&)> add) { m_addDroppedFiles = std::move(add); }
    // The save-before-close questions asked at shut-down and before a recent project opens.
    // A save asked for that fails throws; that stops the shut-down or the opening.
    void SetCloseQuestions(std::function<void()> ask) { m_closeQuestions = std::move(ask); }
    // Refills the template and snippet lists.
    void SetLibraryRefresher(std::function<void()> refresh) { m_refreshLibrary = std::move(refresh); }

    // --- open project state
    QString ProjectFile() const { return m_projectFile; }
    void SetProjectFile(const QString& path) { m_projectFile = path; }
    bool ProjectModified() const { return m_projectModified; }
    void SetProjectModified(bool modified) { m_projectModified = modified; }
    bool LogEnabled() const { return m_logEnabled; }
    // Sets the log switch and shows or hides the log pane to match.
    void SetLogEnabled(bool enabled);
    QString LastFile() const { return m_options.LastFile; }
    void SetLastFile(const QString& path) { m_options.LastFile = path; }
    // The file browser's root folder, set when a project opens.
    QString BrowserRoot() const { return m_browserRoot; }
    void SetBrowserRoot(const QString& folder) { m_browserRoot = folder; }
    const TProfileRecord& Profile() const { return m_profile; }
    QString ProgramFolder() const { return m_programFolder; }
    QString HelpFolder() const;
    TPrompter& Prompter() const { return *m_prompter; }
    QDateTime Now() const;
    // The title the task bar shows for the application: the project's file name or "Vellumo".
    QString ApplicationTitle() const { return m_applicationTitle; }

    // --- services
    // Appends "date time - text" to the log when the log switch is on; shows the log pane
    // exactly when the switch is on.
    void AddToLog(const QString& text);
    // Puts the editor view in front.
    void ShowEditorView();
    // Shows an HTML file in the welcome viewer and puts the welcome view in front.
    void ShowViewerPage(const QString& path);
    // Check marks of the two view commands follow the page in front.
    void SyncViewerChecks();
    // Temporary files (previews), deleted when a project is opened or saved and at shut-down.
    void RegisterTempFile(const QString& path);
    void DeleteTempFiles();
    QStringList TempFileList() const { return m_tempFiles; }
    void RefreshLibrary();
    // Opens a project (the command line, the recent-projects menu) through the project opener.
    void OpenProjectFile(const QString& path);
    // Opens a file in a document tab through the file opener; nothing without one.
    void OpenFileInTab(const QString& path);
    // The project commands: tree, open, save, close questions, add, delete, clean-up, wizard.
    TProjectCommands* ProjectCommands() const { return m_projectCommands; }
    // The update timer's work: caption, task-bar title and the tab area's visibility.
    void tmrUpdateTimer();

    // --- controls
    THelpViewer* htmWelcome() const { return m_viewer; }
    QStackedWidget* nbMain() const { return m_nbMain; }
    QTabWidget* pcTools() const { return m_pcTools; }
    QTabWidget* pcMDI() const { return m_pcMDI; }
    TProjectTree* tvProject() const { return m_tvProject; }
    QListWidget* lvTemplates() const { return m_lvTemplates; }
    QListWidget* lvSnips() const { return m_lvSnips; }
    QWidget* pnlOutput() const { return m_pnlOutput; }
    QListWidget* lbReport() const { return m_lbReport; }
    TRibbonBar* tbMain() const { return m_ribbon; }
    QToolBar* ToolBar1() const { return m_toolBar; }
    // The pop-up menus: "popSave", "popNew", "popNewFile", "popClose", "popMRU".
    QMenu* PopupMenu(const QString& name) const;
    QTimer* tmrUpdate() const { return m_tmrUpdate; }

signals:
    // Emitted once the shut-down steps are done, just before the window closes; not emitted
    // when a failed save stopped the shut-down.
    void ShutDownDone();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Layout (MainWindowBars.cpp)
    void BuildViews();
    void BuildMenus();
    void BuildToolBar();
    void BuildRibbon();
    QMenu* NewPopup(const QString& name, const QStringList& entries);
    void FillMenu(QMenu* menu, const QStringList& entries);

    // Commands
    void ConnectActions();
    void DispatchCommand(const QString& name);
    void ViewerCommand(int page);
    void popMRUPopup();
    void FirstShow();
    // The shut-down steps; false, with the window left open, when a save asked for failed.
    bool ShutDown();
    TWindowState CurrentWindowState() const;
    void NoteNormalPlace();

    TOptionsRecord m_options;
    TProfileRecord m_profile;
    QString m_programFolder;
    QStringList m_arguments;
    std::shared_ptr<TPrompter> m_prompter;
    std::function<QDateTime()> m_clock;

    QString m_projectFile;
    bool m_projectModified = false;
    bool m_logEnabled = false;
    bool m_firstShow = false;
    QStringList m_tempFiles;
    QString m_applicationTitle;
    QString m_browserRoot;
    QPoint m_normalPos;  // where the window stands in the normal state (its frame's top left)

    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, QMenu*> m_popups;

    std::function<void(const QString&)> m_openProject;
    std::function<void(const QString&)> m_openFileInTab;
    std::function<void(const QStringList&)> m_addDroppedFiles;
    std::function<void()> m_closeQuestions;
    std::function<void()> m_refreshLibrary;
    TProjectCommands* m_projectCommands = nullptr;

    TRibbonBar* m_ribbon = nullptr;
    QStackedWidget* m_nbMain = nullptr;
    THelpViewer* m_viewer = nullptr;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_pcTools = nullptr;
    TProjectTree* m_tvProject = nullptr;
    QListWidget* m_lvTemplates = nullptr;
    QListWidget* m_lvSnips = nullptr;
    QTabWidget* m_pcMDI = nullptr;
    QWidget* m_pnlOutput = nullptr;
    QListWidget* m_lbReport = nullptr;
    QTimer* m_tmrUpdate = nullptr;
};
