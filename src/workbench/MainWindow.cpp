#include "workbench/MainWindow.h"

#include "core/IniFile.h"
#include "core/Platform.h"
#include "project/ProjectCommands.h"
#include "workbench/ActionTable.h"
#include "workbench/AppIcons.h"
#include "workbench/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <exception>

namespace {

const QString DesignCaption = QStringLiteral("Vellumo");
const QString CaptionSuffix = QStringLiteral(" .:Vellumo:.");
const QString ProjectExtension = QStringLiteral(".VELLUMO");
// The program's line break inside messages: LF CR.
const QString LineBreak = QStringLiteral("\n\r");

// Commands that work on documents or on the project put the editor view in front first; the
// edit, view, help and application commands leave the view as it is. Some project commands
// switch at their own moment instead: open, add and delete only once there is something to do
// (a project chosen, files chosen, a tree node selected); new and close after the
// save-before-close questions, which are asked over the view the user was looking at.
bool SwitchesToEditor(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("actFileNew"), QStringLiteral("actFIleOpen"), QStringLiteral("actFileSave"),
        QStringLiteral("actFileSaveAs"), QStringLiteral("actFileSaveAll"), QStringLiteral("actFileClose"),
        QStringLiteral("actFileCloseAll"), QStringLiteral("actFileSaveAsTemplate"),
        QStringLiteral("actToolsZorvoTags")};
    static const QStringList switchOnTheirOwn = {
        QStringLiteral("actProjOpen"), QStringLiteral("actProjAdd"), QStringLiteral("actProjDel"),
        QStringLiteral("actProjNew"), QStringLiteral("actProjClose")};
    return names.contains(name) ||
           (name.startsWith(QLatin1String("actProj")) && !switchOnTheirOwn.contains(name));
}

} // namespace

TfrmMain::TfrmMain(TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      m_programFolder(options.ProgramFolder),
      m_arguments(options.Arguments),
      m_prompter(std::move(options.Prompter)),
      m_clock(std::move(options.Clock))
{
    if (!m_prompter) m_prompter = std::make_shared<TDialogPrompter>([this] { return this; });
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
    if (!m_programFolder.isEmpty() && !m_programFolder.endsWith(QLatin1Char('/')) &&
        !m_programFolder.endsWith(QDir::separator()))
        m_programFolder += QDir::separator();

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(DesignCaption);
    setWindowIcon(VellumoIcon());
    setAcceptDrops(true);
    resize(1024, 720);

    m_actions = CreateMainActions(this);
    addActions(m_actions.values());
    BuildViews();
    BuildMenus();
    BuildToolBar();
    BuildRibbon();
    ConnectActions();

    m_tmrUpdate = new QTimer(this);
    m_tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
    m_tmrUpdate->setInterval(500);
    connect(m_tmrUpdate, &QTimer::timeout, this, &TfrmMain::tmrUpdateTimer);
    m_tmrUpdate->start();

    // Creation, in order: the temporary file list starts empty; the welcome page is shown; the
    // data folder is located (and seeded on the first start); the start settings are read and
    // the stored position applied.
    m_tempFiles.clear();
    ShowViewerPage(HelpFolder() + QStringLiteral("welcome.html"));
    m_profile = LocateAndSeed(m_programFolder);
    RunCommand([this] {
        const TStartSettings start = ReadStartSettings(m_profile.SettingsFile);
        m_options = start.Options;
        move(start.Left, start.Top);
        m_normalPos = QPoint(start.Left, start.Top);
    });
    m_firstShow = true;
    m_projectCommands = new TProjectCommands(this);
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::HelpFolder() const
{
    return m_programFolder + QStringLiteral("Help") + QDir::separator();
}

QDateTime TfrmMain::Now() const { return m_clock(); }

QAction* TfrmMain::Action(const QString& name) const { return m_actions.value(name); }

QStringList TfrmMain::ActionNames() const
{
    QStringList names;
    for (const TActionEntry& entry : MainActionTable()) names.append(QString::fromLatin1(entry.Name));
    return names;
}

QMenu* TfrmMain::PopupMenu(const QString& name) const { return m_popups.value(name); }

void TfrmMain::SetCommand(const QString& actionName, std::function<void()> handler)
{
    Q_ASSERT(m_actions.contains(actionName));
    m_commands.insert(actionName, std::move(handler));
}

bool TfrmMain::RunCommand(const std::function<void()>& body)
{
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

void TfrmMain::ConnectActions()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QAction::triggered, this, [this, name] { DispatchCommand(name); });
    }

    QAction* help = Action(QStringLiteral("actViewerHelp"));
    QAction* main = Action(QStringLiteral("actViewerMain"));
    help->setCheckable(true);
    main->setCheckable(true);
    SetCommand(help->objectName(), [this, help] { ViewerCommand(help->data().toInt()); });
    SetCommand(main->objectName(), [this, main] { ViewerCommand(main->data().toInt()); });
    SetCommand(QStringLiteral("actHelpContents"),
               [this] { ShowViewerPage(HelpFolder() + QStringLiteral("index.html")); });
    SetCommand(QStringLiteral("actFileExit"), [this] { close(); });
    // The settings command is kept for its key and hint but offers nothing yet.
    Action(QStringLiteral("actFileSettings"))->setVisible(false);

    connect(m_pcTools, &QTabWidget::currentChanged, this, [this] { RefreshLibrary(); });
    connect(m_pcMDI, &QTabWidget::currentChanged, this, [this](int index) {
        // The active tab is part of the desktop stored with the project.
        if (index >= 0) m_projectModified = true;
    });
    connect(PopupMenu(QStringLiteral("popMRU")), &QMenu::aboutToShow, this, &TfrmMain::popMRUPopup);
}

void TfrmMain::DispatchCommand(const QString& name)
{
    if (SwitchesToEditor(name)) ShowEditorView();
    const auto handler = m_commands.constFind(name);
    if (handler != m_commands.constEnd() && *handler) RunCommand(*handler);
}

void TfrmMain::ViewerCommand(int page)
{
    if (page == PageIntro) {
        ShowViewerPage(HelpFolder() + QStringLiteral("welcome.html"));
        return;
    }
    m_nbMain->setCurrentIndex(page);
    SyncViewerChecks();
}

void TfrmMain::ShowEditorView()
{
    m_nbMain->setCurrentIndex(PageMain);
    SyncViewerChecks();
}

void TfrmMain::SyncViewerChecks()
{
    Action(QStringLiteral("actViewerHelp"))->setChecked(m_nbMain->currentIndex() == PageIntro);
    Action(QStringLiteral("actViewerMain"))->setChecked(m_nbMain->currentIndex() == PageMain);
}

void TfrmMain::ShowViewerPage(const QString& path)
{
    m_nbMain->setCurrentIndex(PageIntro);
    SyncViewerChecks();
    if (!QFileInfo::exists(path)) {
        m_prompter->ShowMessage(QStringLiteral("Missing ") + path + LineBreak +
                                QStringLiteral("For Loading into HTML Viewer"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompter->ShowMessage(QStringLiteral("Unable to open HTML File") + LineBreak +
                                QFileInfo(path).fileName());
        return;
    }
    m_viewer->SetHelpFolder(HelpFolder());
    m_viewer->ShowPage(path, QString::fromUtf8(file.readAll()));
}

void TfrmMain::SetLogEnabled(bool enabled)
{
    m_logEnabled = enabled;
    m_pnlOutput->setVisible(enabled);
}

void TfrmMain::AddToLog(const QString& text)
{
    if (m_logEnabled) {
        const QDateTime now = Now();
        const QLocale locale = QLocale::system();
        const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral(" - ") + text;
        m_lbReport->addItem(line);
        m_lbReport->setCurrentRow(m_lbReport->count() - 1);
        m_lbReport->scrollToItem(m_lbReport->currentItem());
    }
    m_pnlOutput->setVisible(m_logEnabled);
}

void TfrmMain::RegisterTempFile(const QString& path)
{
    if (!QFileInfo::exists(path)) return;
    for (const QString& known : std::as_const(m_tempFiles))
        if (SamePath(known, path)) return;
    m_tempFiles.append(path);
}

void TfrmMain::DeleteTempFiles()
{
    for (const QString& path : std::as_const(m_tempFiles))
        if (QFileInfo::exists(path)) QFile::remove(path);
    m_tempFiles.clear();
}

void TfrmMain::RefreshLibrary()
{
    if (m_refreshLibrary) RunCommand(m_refreshLibrary);
}

void TfrmMain::OpenProjectFile(const QString& path)
{
    ShowEditorView();
    if (m_openProject) RunCommand([this, path] { m_openProject(path); });
}

void TfrmMain::OpenFileInTab(const QString& path)
{
    if (m_openFileInTab) m_openFileInTab(path);
}

void TfrmMain::tmrUpdateTimer()
{
    QString title;
    if (!m_projectFile.isEmpty()) {
        const QString name = QFileInfo(m_projectFile).fileName();
        title = QLatin1Char('[') + name + (m_projectModified ? QStringLiteral("] : Modified : ")
                                                             : QStringLiteral("] : "));
        m_applicationTitle = name;
    } else {
        title = QStringLiteral("[Untitled] : ");
        m_applicationTitle = DesignCaption;
    }
    setWindowTitle(title + CaptionSuffix);
    m_pcMDI->setVisible(m_pcMDI->count() > 0);
}

void TfrmMain::popMRUPopup()
{
    QMenu* menu = PopupMenu(QStringLiteral("popMRU"));
    menu->clear();
    QStringList projects;
    RunCommand([&] { projects = ReadRecentProjects(m_profile.SettingsFile); });
    for (const QString& project : std::as_const(projects)) {
        QAction* item = menu->addAction(QFileInfo(project).fileName());
        item->setToolTip(project);
        item->setStatusTip(project);
        connect(item, &QAction::triggered, this, [this, project] {
            // The open project's changes are offered for saving first; whatever the answers, the
            // project opens, unless a save that was asked for failed.
            if (m_closeQuestions && !RunCommand(m_closeQuestions)) return;
            OpenProjectFile(project);
        });
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        FirstShow();
    }
    // Every show ends maximized; the restored size is what the window returns to from there.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    QMainWindow::showEvent(event);
}

void TfrmMain::FirstShow()
{
    TWindowState current;
    current.Top = y();
    current.Left = x();
    current.Width = width();
    current.Height = height();
    TWindowState restored = current;
    RunCommand([&] { restored = RestoreWindowState(m_profile.SettingsFile, current); });
    if (restored.Show == TWindowShow::Maximized) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        resize(restored.Width, restored.Height);
    }

    if (!m_arguments.isEmpty()) {
        const QString path = m_arguments.first();
        const QString name = QFileInfo(path).fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        if (extension.toUpper() == ProjectExtension) {
            OpenProjectFile(path);
        } else {
            ShowEditorView();
            if (m_openFileInTab) RunCommand([this, path] { m_openFileInTab(path); });
        }
    }
    m_pcTools->setCurrentIndex(0);
}

TWindowState TfrmMain::CurrentWindowState() const
{
    TWindowState state;
    if (isMinimized())
        state.Show = TWindowShow::Minimized;
    else if (isMaximized() || isFullScreen())
        state.Show = TWindowShow::Maximized;
    if (state.Show == TWindowShow::Normal) {
        state.Top = y();
        state.Left = x();
        state.Width = width();
        state.Height = height();
    } else {
        // The place the window returns to when restored.
        state.Top = m_normalPos.y();
        state.Left = m_normalPos.x();
    }
    return state;
}

void TfrmMain::moveEvent(QMoveEvent* event)
{
    NoteNormalPlace();
    QMainWindow::moveEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    NoteNormalPlace();
    QMainWindow::resizeEvent(event);
}

void TfrmMain::NoteNormalPlace()
{
    // The window manager maximizes and restores on its own; the toolkit keeps no normal position
    // for those changes, so the window notes it while it is in the normal state.
    if (isVisible() && windowState() == Qt::WindowNoState) m_normalPos = pos();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!ShutDown()) {
        event->ignore();
        return;
    }
    event->accept();
    QMainWindow::closeEvent(event);
}

bool TfrmMain::ShutDown()
{
    // The save-before-close questions offer Yes and No only. A save the user asked for that
    // fails ends the shut-down there: its error has been shown, and the window stays open with
    // the unsaved work (temporary files, settings and all) so that it can be saved elsewhere.
    if (m_closeQuestions && !RunCommand(m_closeQuestions)) return false;
    DeleteTempFiles();
    const TWindowState state = CurrentWindowState();
    RunCommand([&] { WriteSettings(m_profile.SettingsFile, m_options, state); });
    emit ShutDownDone();
    return true;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    if (m_projectFile.isEmpty()) {
        m_prompter->ShowMessage(QStringLiteral("Please create a project first!"));
        return;
    }
    if (m_addDroppedFiles) RunCommand([this, files] { m_addDroppedFiles(files); });
}
