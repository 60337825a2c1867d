#pragma once
// TfrmMain: the program's only top-level window. It lays out the ribbon, the tool bar and the
// main menu, the switch between the welcome viewer and the editor view, the side panel with its
// slots, the document tab area and the log pane, and it keeps its place and size in the
// settings. Everything the features need of it they reach through its TWorkbenchHost
// (WorkbenchHost.h); the window itself knows none of them.

#include "core/AppFolders.h"
#include "core/Settings.h"
#include "workbench/Commands.h"
#include "workbench/Launcher.h"
#include "workbench/Prompter.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class TRibbonBar;
class TWorkbenchHost;

struct TMainWindowOptions {
    QString ProgramFolder;                // holds Defaults/ and Help/; ends with a separator
    QStringList Arguments;                // the command line after the program's name
    std::shared_ptr<TPrompter> Prompter;  // null: the real dialogs
    std::function<QDateTime()> Clock;     // null: the system clock
    std::shared_ptr<TLauncher> Launcher;  // null: the desktop's default handlers
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The views of nbMain.
    static constexpr int PageIntro = 0;
    static constexpr int PageMain = 1;
    // The smallest size the window can be made, without its title bar and frame: with those of a
    // usual desktop the whole window still fits an 800x600 screen. Every command
    // stays reachable at it, and the HTML editor still shows its Editor/Preview tabs.
    static constexpr int MinimumWidth = 780;
    static constexpr int MinimumHeight = 520;

    explicit TfrmMain(TMainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TWorkbenchHost& Host() const { return *m_host; }
    QAction* Action(TCommand command) const;

    QString ProgramFolder() const { return m_programFolder; }
    // The title the task bar shows for the application: the project's file name or "Vellumo".
    QString ApplicationTitle() const { return m_applicationTitle; }

    // The update timer's work: caption, task-bar title and the tab area's visibility.
    void tmrUpdateTimer();

    // --- controls
    QStackedWidget* nbMain() const { return m_nbMain; }
    QTabWidget* pcTools() const { return m_pcTools; }
    QTabWidget* pcMDI() const { return m_pcMDI; }
    QTabWidget* pcBottom() const { return m_pcBottom; }
    QTabWidget* pcRight() const { return m_pcRight; }
    QWidget* pnlOutput() const { return m_pnlOutput; }
    QListWidget* lbReport() const { return m_lbReport; }
    TRibbonBar* tbMain() const { return m_ribbon; }
    QToolBar* ToolBar1() const { return m_toolBar; }
    // The pop-up menus: "popSave", "popNew", "popNewFile", "popClose", "popMRU".
    QMenu* PopupMenu(const QString& name) const;
    QTimer* tmrUpdate() const { return m_tmrUpdate; }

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
    QMenu* NewPopup(const QString& name, const QList<TCommand>& entries);

    // Commands
    void ConnectActions();
    void ViewerCommand(int page);
    void popMRUPopup();
    void FirstShow();
    // The shut-down steps; false, with the window left open, when the user cancelled a save
    // question or a save asked for failed.
    bool ShutDown();
    TWindowState CurrentWindowState() const;
    void NoteNormalPlace();

    TOptionsRecord m_options;
    QString m_programFolder;
    QStringList m_arguments;
    TWorkbenchHost* m_host = nullptr;

    bool m_firstShow = false;
    QString m_applicationTitle;
    QPoint m_normalPos;  // where the window stands in the normal state (its frame's top left)

    TRibbonBar* m_ribbon = nullptr;
    QStackedWidget* m_nbMain = nullptr;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_pcTools = nullptr;
    QTabWidget* m_pcMDI = nullptr;
    QTabWidget* m_pcBottom = nullptr;
    QTabWidget* m_pcRight = nullptr;
    QWidget* m_pnlOutput = nullptr;
    QListWidget* m_lbReport = nullptr;
    QTimer* m_tmrUpdate = nullptr;
    QList<QAction*> m_recentEntries;  // what popMRU's refill made: the recent projects, a separator
};
