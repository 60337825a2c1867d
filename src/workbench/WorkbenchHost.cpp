/*
 * Routes commands, requests and project events between features, and keeps the state they share. A
 * triggered action goes to DispatchCommand, which may bring the editor view forward and then looks
 * up the handler given to SetCommand. Handlers, named requests and the opening of a result run
 * inside RunCommand, which turns a thrown error into an error box. Project requests and
 * announcements go out as signals for the listeners to act on. The constructor creates the actions
 * first, then the jobs and results, then the preferences.
 */
#include "workbench/WorkbenchHost.h"

#include "core/IniFile.h"
#include "core/Platform.h"
#include "workbench/ActionTable.h"
#include "workbench/AppearancePreferences.h"
#include "workbench/BackgroundJobs.h"
#include "workbench/DocumentArea.h"
#include "workbench/JobStatusBar.h"
#include "workbench/LogList.h"
#include "workbench/Preferences.h"
#include "workbench/Results.h"
#include "workbench/ResultsPane.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>

#include <exception>

TWorkbenchHost::TWorkbenchHost(const TWorkbenchWidgets& widgets, std::shared_ptr<TPrompter> prompter,
                               std::function<QDateTime()> clock, std::shared_ptr<TLauncher> launcher, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_prompter(std::move(prompter)), m_launcher(std::move(launcher)),
      m_clock(std::move(clock)), m_documents(new TDocumentArea(widgets.Documents, this))
{
    setObjectName(QStringLiteral("WorkbenchHost"));
    if (!m_launcher) m_launcher = std::make_shared<TDesktopLauncher>();
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
    // Must precede the loop below, since Action() indexes this vector by the command's number.
    m_actions = CreateMainActions(m_widgets.Window);
    for (const TActionEntry& entry : MainActionTable()) {
        const TCommand command = entry.Id;
        // The lambda keeps only the command's id and the handler is looked up at each trigger, so
        // SetCommand may come later or replace a handler without reconnecting.
        connect(Action(command), &QAction::triggered, this, [this, command] { DispatchCommand(command); });
    }
    connect(m_widgets.SidePanel, &QTabWidget::currentChanged, this, &TWorkbenchHost::SidePanelChanged);
    connect(m_widgets.Documents, &QTabWidget::currentChanged, this, [this](int index) {
        // The active tab is part of the desktop stored with the project.
        if (index >= 0) m_projectModified = true;
    });
    // Connected before features can connect their own slots, so it runs ahead of them: a temporary
    // file that a listener registers during the same signal is kept until the next open or save.
    connect(this, &TWorkbenchHost::ProjectOpened, this, &TWorkbenchHost::DeleteTempFiles);
    connect(this, &TWorkbenchHost::ProjectSaved, this, &TWorkbenchHost::DeleteTempFiles);
    InstallJobsAndResults();
    m_preferences = new TPreferences(*this);
    InstallAppearancePreferences(*this);
}

TWorkbenchHost::~TWorkbenchHost()
{
    // No job may outlive the host's clock, prompter and documents, which go before the children.
    delete m_jobs;
    // Deleting a child takes it off its parent's list, so the QObject destructor does not delete
    // it a second time.
    m_jobs = nullptr;
}

void TWorkbenchHost::InstallJobsAndResults()
{
    m_jobs = new TBackgroundJobs([this](const QString& error) { m_prompter->ShowError(error); }, this);
    connect(this, &TWorkbenchHost::ShuttingDown, m_jobs, &TBackgroundJobs::CancelAllAndWait);
    // A window that is not a QMainWindow gets no status bar, but the jobs are there all the same.
    if (auto* window = qobject_cast<QMainWindow*>(m_widgets.Window))
        window->setStatusBar(new TJobStatusBar(*m_jobs, window));

    m_results = new TResultsModel(this);
    // The model exists even without a bottom area; PaneWanted then finds no "tsResults" page and
    // ShowToolView returns at once.
    if (m_widgets.BottomArea) {
        auto* pane = new TResultsPane(*m_results, [this](const QString& file, int line, int column) {
            ShowEditorView();
            RunCommand([&] { m_documents->OpenFile(file, line, column); });
        });
        // Order 0 against the default of 100 keeps this tab ahead of views that set no order.
        AddToolView({QStringLiteral("tsResults"), QStringLiteral("Results"), QStringLiteral("dialog-information"),
                     TToolArea::Bottom, 0, pane});
    }
    connect(m_results, &TResultsModel::PaneWanted, this, [this] { ShowToolView(QStringLiteral("tsResults")); });
}

TResultsModel& TWorkbenchHost::Results() const
{
    return *m_results;
}

TBackgroundJobs& TWorkbenchHost::Jobs() const
{
    return *m_jobs;
}

void TWorkbenchHost::SetProfile(const TProfileRecord& profile)
{
    // Stored before Load, so code that asks for Profile() while the preferences load gets the new
    // one.
    m_profile = profile;
    m_preferences->Load(profile.SettingsFile);
}

TPreferences& TWorkbenchHost::Preferences() const
{
    return *m_preferences;
}

void TWorkbenchHost::SetCommand(TCommand command, std::function<void()> handler)
{
    // Replaces an earlier handler; an empty function leaves the command without effect, as
    // DispatchCommand tests for it.
    m_commands.insert(int(command), std::move(handler));
}

void TWorkbenchHost::DispatchCommand(TCommand command)
{
    // The view switch happens even when no handler is set.
    if (ActionEntry(command).View == TViewSwitch::Editor) ShowEditorView();
    const auto handler = m_commands.constFind(int(command));
    if (handler != m_commands.constEnd() && *handler) RunCommand(*handler);
}

bool TWorkbenchHost::RunCommand(const std::function<void()>& body)
{
    // Only EInOutError and types derived from std::exception are caught; anything else thrown
    // passes on to the caller.
    try {
        body();
        return true;
    } catch (const EInOutError& error) {
        m_prompter->ShowError(error.Message());
    } catch (const std::exception& error) {
        m_prompter->ShowError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void TWorkbenchHost::ProvideRequest(const QString& name, TRequestHandler handler)
{
    m_requests.insert(name, std::move(handler));
}

bool TWorkbenchHost::Request(const QString& name, const QVariant& argument)
{
    const auto handler = m_requests.constFind(name);
    // An empty function registered under the name counts as no handler here.
    if (handler == m_requests.constEnd() || !*handler) return false;
    return RunCommand([&] { (*handler)(argument); });
}

bool TWorkbenchHost::QueryClose()
{
    // The query lives on the stack and is read right after the emit, so a listener has to answer
    // before it returns. With no listener the answer is true: go on.
    TCloseQuery query;
    emit CloseQueried(&query);
    return !query.Cancelled;
}

void TWorkbenchHost::RequestOpenProject(const QString& path)
{
    ShowEditorView();
    emit OpenProjectRequested(path);
}

void TWorkbenchHost::AnnounceProjectOpened(const QString& path)
{
    // Only tells the listeners: the file name and the modified flag are set separately, through
    // SetProjectFile and SetProjectModified.
    emit ProjectOpened(path);
}

void TWorkbenchHost::AnnounceProjectSaved(const QString& path)
{
    emit ProjectSaved(path);
}

void TWorkbenchHost::AnnounceProjectClosed()
{
    emit ProjectClosed();
}

void TWorkbenchHost::RequestAddToProject(const QStringList& paths)
{
    if (!m_projectFile.isEmpty()) emit AddToProjectRequested(paths);
}

void TWorkbenchHost::AnnounceLibraryChanged()
{
    emit LibraryChanged();
}

void TWorkbenchHost::SetLogEnabled(bool enabled)
{
    m_logEnabled = enabled;
    m_widgets.LogPane->setVisible(enabled);
}

void TWorkbenchHost::AddToLog(const QString& text)
{
    AddToLog(text, Now());
}

void TWorkbenchHost::AddToLog(const QString& text, const QDateTime& when)
{
    if (m_logEnabled) {
        QString oneLine = text;
        // Each character is replaced by itself, so "a\r\nb" becomes "a", two spaces, "b".
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The system locale is asked for on each line, so dates and times follow the user's
        // regional settings and not the application's default locale.
        const QLocale locale = QLocale::system();
        AppendLogLine(*m_widgets.Log, locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                          locale.toString(when.time(), QLocale::LongFormat) + QStringLiteral(" - ") +
                                          oneLine);
    }
    m_widgets.LogPane->setVisible(m_logEnabled);
}

QStringList TWorkbenchHost::LogLines() const
{
    QStringList lines;
    for (int i = 0; i < m_widgets.Log->count(); ++i) lines.append(m_widgets.Log->item(i)->text());
    return lines;
}

void TWorkbenchHost::SetLogLines(const QStringList& lines)
{
    // Works whatever the log switch says, and leaves the pane's visibility alone.
    SetLogListLines(*m_widgets.Log, lines);
}

void TWorkbenchHost::ShowEditorView()
{
    // The page changes first, because SyncViewerChecks reads the current index.
    m_widgets.Views->setCurrentIndex(PageMain);
    SyncViewerChecks();
}

void TWorkbenchHost::ShowIntroView()
{
    m_widgets.Views->setCurrentIndex(PageIntro);
    SyncViewerChecks();
}

void TWorkbenchHost::SetViewContent(int page, QWidget* content)
{
    QWidget* view = m_widgets.Views->widget(page);
    // A debug build stops on a page that is missing or has no layout; a release build skips it,
    // and content is then not taken over.
    Q_ASSERT(view && view->layout());
    if (view && view->layout()) view->layout()->addWidget(content);
}

void TWorkbenchHost::SyncViewerChecks()
{
    // Needed even when the page did not change: triggering a checkable action flips its mark, and
    // this sets it back. setChecked does not emit triggered, so no command is dispatched again.
    Action(TCommand::actViewerHelp)->setChecked(m_widgets.Views->currentIndex() == PageIntro);
    Action(TCommand::actViewerMain)->setChecked(m_widgets.Views->currentIndex() == PageMain);
}

void TWorkbenchHost::RegisterTempFile(const QString& path)
{
    // Register a file after writing it: a path that does not exist yet is ignored.
    if (!QFileInfo::exists(path)) return;
    // Compared with SamePath and not as plain text, so that a path already known is not listed
    // twice.
    for (const QString& known : std::as_const(m_tempFiles))
        if (SamePath(known, path)) return;
    m_tempFiles.append(path);
}

void TWorkbenchHost::DeleteTempFiles()
{
    // A file that is already gone is passed over, and the list starts empty again afterwards.
    for (const QString& path : std::as_const(m_tempFiles))
        if (QFileInfo::exists(path)) QFile::remove(path);
    m_tempFiles.clear();
}
