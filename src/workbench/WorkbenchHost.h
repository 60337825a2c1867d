#pragma once
// TWorkbenchHost: what the program's features see of the main window. A feature (the project
// commands, the document editors, the dialogs, ...) is installed with the host and plugs itself
// in here: it sets what the table's commands do and adds commands of its own (FeatureCommands.h),
// adds its panels as tool views (ToolViews.h), registers the tab kinds it opens, offers requests
// other features can make without including it, and follows the open project and the documents
// through the host's signals. It never sees the window class, and the host knows none of the
// features.
//
// The host holds the open project's state (its file, the modified flag, the log switch), which
// the window shows in its caption.

#include "core/AppFolders.h"
#include "core/Settings.h"
#include "workbench/Commands.h"
#include "workbench/FeatureCommands.h"
#include "workbench/Launcher.h"
#include "workbench/Prompter.h"
#include "workbench/ToolViews.h"

#include <QDateTime>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QWidget;
class TBackgroundJobs;
class TDocumentArea;
class TPreferences;
class TResultsModel;

// The window's parts the host works on.
struct TWorkbenchWidgets {
    QWidget* Window = nullptr;         // the main window, parent of the features' dialogs
    QStackedWidget* Views = nullptr;   // nbMain: the welcome view and the editor view
    QTabWidget* SidePanel = nullptr;   // pcTools
    QTabWidget* Documents = nullptr;   // pcMDI
    QTabWidget* BottomArea = nullptr;  // pcBottom: the bottom tool views
    QWidget* LogPane = nullptr;        // pnlOutput
    QListWidget* Log = nullptr;        // lbReport
    QTabWidget* RightArea = nullptr;   // pcRight: the tool views beside the documents
};

// The answer to the save questions asked before the open project or the program closes.
struct TCloseQuery {
    bool Cancelled = false;  // a question was cancelled or a save asked for failed: stop
};

class TWorkbenchHost : public QObject {
    Q_OBJECT
public:
    // The views of nbMain.
    static constexpr int PageIntro = 0;
    static constexpr int PageMain = 1;

    // A null launcher means the desktop's default handlers.
    TWorkbenchHost(const TWorkbenchWidgets& widgets, std::shared_ptr<TPrompter> prompter,
                   std::function<QDateTime()> clock, std::shared_ptr<TLauncher> launcher = nullptr,
                   QObject* parent = nullptr);
    ~TWorkbenchHost() override;

    // --- commands
    QAction* Action(TCommand command) const { return m_actions.at(int(command)); }
    // Sets what a command does; a command whose view column says so puts the editor view in
    // front before it runs.
    void SetCommand(TCommand command, std::function<void()> handler);
    // Runs body; an input/output error (or any other error) it throws is shown in an error box.
    // False when it failed.
    bool RunCommand(const std::function<void()>& body);
    // What triggering the command's action does.
    void DispatchCommand(TCommand command);
    // Adds a feature's own command (see FeatureCommands.h).
    TCommandRegistration AddCommand(const TFeatureCommand& command);
    // The action of a command by its name, from the table or added by a feature; null if none.
    QAction* CommandAction(const QString& name) const;
    // A key a feature's widgets hold themselves (an editor's own keys, active while it has the
    // focus): no feature command may take it, or the toolkit would run neither. holder names the
    // command in refusals.
    void ReserveKey(const QString& holder, const QString& key);
    // Where feature commands show, set once by the window when it has built them; commands added
    // before are placed then.
    void SetCommandPlaces(const TCommandPlaces& places);

    // --- requests: what one feature offers others by name, so that they need not include it
    using TRequestHandler = std::function<void(const QVariant& argument)>;
    // A later handler for the same name replaces the earlier one.
    void ProvideRequest(const QString& name, TRequestHandler handler);
    bool HasRequest(const QString& name) const { return m_requests.contains(name); }
    // Runs the handler of name with argument through RunCommand; false when no feature provides
    // it (nothing happens then) or it failed.
    bool Request(const QString& name, const QVariant& argument = QVariant());

    // --- services
    TPrompter& Prompter() const { return *m_prompter; }
    // Hands files and web addresses to their default handlers.
    TLauncher& Launcher() const { return *m_launcher; }
    QDateTime Now() const { return m_clock(); }
    QWidget* Window() const { return m_widgets.Window; }
    // The folder with Defaults/ and Help/; ends with a separator.
    QString ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }
    const TProfileRecord& Profile() const { return m_profile; }
    // Sets the user's folders and reads the preferences from the settings file.
    void SetProfile(const TProfileRecord& profile);

    // --- the open project
    QString ProjectFile() const { return m_projectFile; }
    void SetProjectFile(const QString& path) { m_projectFile = path; }
    bool ProjectModified() const { return m_projectModified; }
    void SetProjectModified(bool modified) { m_projectModified = modified; }
    // The last project opened or saved, kept in the settings.
    QString LastFile() const { return m_lastFile; }
    void SetLastFile(const QString& path) { m_lastFile = path; }
    // The file browser's root folder, set when a project opens.
    QString BrowserRoot() const { return m_browserRoot; }
    void SetBrowserRoot(const QString& folder) { m_browserRoot = folder; }
    // Asks the save questions of whoever holds unsaved work (see CloseQueried); false when the
    // user cancelled or a save failed, and the caller stops.
    bool QueryClose();
    // Asks the project's holder to open the project file at path (the command line, the
    // recent-projects menu).
    void RequestOpenProject(const QString& path);
    // Asks the project's holder to add files to the open project (a new page or script created
    // for it); nothing happens without an open project.
    void RequestAddToProject(const QStringList& paths);
    // Announcements of the project's holder.
    void AnnounceProjectOpened(const QString& path);
    void AnnounceProjectSaved(const QString& path);
    void AnnounceProjectClosed();
    // A template or snippet was written: the library's lists refill.
    void AnnounceLibraryChanged();

    // --- the log pane
    bool LogEnabled() const { return m_logEnabled; }
    // Sets the log switch and shows or hides the log pane to match.
    void SetLogEnabled(bool enabled);
    // Appends "date time - text" to the log when the log switch is on; shows the log pane exactly
    // when the switch is on. Line breaks in text become spaces: a log line is one line. The time is
    // now, or when, the time of the event the line tells of. The new line is the current one; the
    // list scrolls to it once events are processed (see LogList.h).
    void AddToLog(const QString& text);
    void AddToLog(const QString& text, const QDateTime& when);
    QStringList LogLines() const;
    // Replaces the log's lines (as stored with a project); the last is current and shown.
    void SetLogLines(const QStringList& lines);
    QListWidget* LogList() const { return m_widgets.Log; }

    // --- views: page 0 of nbMain is the welcome view, page 1 the editor view.
    void ShowEditorView();
    void ShowIntroView();
    // Fills a view with a feature's widget (the welcome viewer fills page 0).
    void SetViewContent(int page, QWidget* content);
    // Check marks of the two view commands follow the page in front.
    void SyncViewerChecks();

    // --- tool views (ToolViews.h)
    // Adds the view's tab and returns its page (objectName: the view's id), which holds the
    // content; null when the id is taken or empty.
    QWidget* AddToolView(const TToolView& view);
    // The page of a tool view; null if none has that id.
    QWidget* ToolView(const QString& id) const;
    // Puts the view in front of its area, showing the editor view and the bottom area as needed.
    void ShowToolView(const QString& id);
    // Hides the bottom area until a view of it is shown again.
    void HideBottomArea();
    // Hides the area right of the documents until a view of it is shown again.
    void HideRightArea();
    // The view's page is in front of its area and the area shows.
    bool ToolViewShown(const QString& id) const;
    QTabWidget* SidePanel() const { return m_widgets.SidePanel; }
    QTabWidget* BottomArea() const { return m_widgets.BottomArea; }
    QTabWidget* RightArea() const { return m_widgets.RightArea; }

    // --- the results pane's rows (Results.h), filled by publishing, checks and searches
    TResultsModel& Results() const;

    // --- work on worker threads with progress and cancel (BackgroundJobs.h)
    TBackgroundJobs& Jobs() const;

    // --- settings the user chooses, and the Preferences dialog's pages (Preferences.h)
    TPreferences& Preferences() const;

    // --- the document area
    TDocumentArea& Documents() const { return *m_documents; }

    // --- temporary files (previews), deleted when a project is opened or saved and at shut-down
    void RegisterTempFile(const QString& path);
    void DeleteTempFiles();
    QStringList TempFileList() const { return m_tempFiles; }

    // --- pop-up menus the window builds: "popSave", "popNew", "popNewFile", "popClose", "popMRU"
    QMenu* PopupMenu(const QString& name) const { return m_popups.value(name); }
    void AddPopupMenu(const QString& name, QMenu* menu) { m_popups.insert(name, menu); }

signals:
    // The save questions before the project or the program closes; a listener that holds unsaved
    // work asks about it and sets query->Cancelled to stop. Connect directly.
    void CloseQueried(TCloseQuery* query);
    void OpenProjectRequested(const QString& path);
    void AddToProjectRequested(const QStringList& paths);
    void LibraryChanged();
    void ProjectOpened(const QString& path);
    void ProjectSaved(const QString& path);
    void ProjectClosed();
    // Files dropped onto the window while a project is open.
    void FilesDropped(const QStringList& files);
    // The side panel's tab changed (the template and snippet lists refill then).
    void SidePanelChanged(int index);
    // The shut-down steps are done and the window is about to close.
    void ShuttingDown();

private:
    // The background jobs with their status bar, and the results model with its pane.
    void InstallJobsAndResults();

    TWorkbenchWidgets m_widgets;
    std::shared_ptr<TPrompter> m_prompter;
    std::shared_ptr<TLauncher> m_launcher;
    std::function<QDateTime()> m_clock;
    TProfileRecord m_profile;
    TDocumentArea* m_documents;
    QVector<QAction*> m_actions;
    QHash<int, std::function<void()>> m_commands;
    QHash<QString, QMenu*> m_popups;
    struct TAddedCommand {
        TCommandPlace Place;
        QPointer<QAction> Action;  // null once its feature deleted it
    };
    QVector<TAddedCommand> m_featureCommands;
    TCommandPlaces m_commandPlaces;
    // The command with a key that is key, begins it or begins with it, and that key in held; null
    // when none.
    // The name of the command that holds key or a key overlapping it (held), else empty.
    QString KeyHolder(const QKeySequence& key, QKeySequence& held) const;
    struct TReservedKey {
        QString Holder;
        QKeySequence Key;
    };
    QVector<TReservedKey> m_reservedKeys;
    // Puts the command into its places once the window has handed them over; says what is
    // missing.
    QString PlaceCommand(const TAddedCommand& command);
    QHash<QString, TRequestHandler> m_requests;
    struct TPlacedView {
        TToolView View;
        QWidget* Page;
    };
    QVector<TPlacedView> m_toolViews;
    QTabWidget* AreaOf(TToolArea area) const;
    TToolArea ViewAt(QWidget* page) const;
    TResultsModel* m_results = nullptr;
    TBackgroundJobs* m_jobs = nullptr;
    TPreferences* m_preferences = nullptr;

    QString m_programFolder;
    QString m_projectFile;
    bool m_projectModified = false;
    bool m_logEnabled = false;
    QString m_lastFile;
    QString m_browserRoot;
    QStringList m_tempFiles;
};
