#include "workbench/MainWindow.h"

#include "core/IniFile.h"
#include "workbench/ActionTable.h"
#include "workbench/AppIcons.h"
#include "workbench/DocumentArea.h"
#include "workbench/Preferences.h"
#include "workbench/WorkbenchHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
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

}  // namespace

TfrmMain::TfrmMain(TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), m_programFolder(options.ProgramFolder), m_arguments(options.Arguments)
{
    if (!m_programFolder.isEmpty() && !m_programFolder.endsWith(QLatin1Char('/')) &&
        !m_programFolder.endsWith(QDir::separator()))
        m_programFolder += QDir::separator();

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(DesignCaption);
    setWindowIcon(VellumoIcon());
    setAcceptDrops(true);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(1024, 720);

    BuildViews();
    std::shared_ptr<TPrompter> prompter = std::move(options.Prompter);
    if (!prompter) prompter = std::make_shared<TDialogPrompter>([this] { return this; });
    m_host = new TWorkbenchHost({this, m_nbMain, m_pcTools, m_pcMDI, m_pcBottom, m_pnlOutput, m_lbReport, m_pcRight},
                                std::move(prompter), std::move(options.Clock), std::move(options.Launcher), this);
    m_host->SetProgramFolder(m_programFolder);
    for (const TActionEntry& entry : MainActionTable()) addAction(Action(entry.Id));
    BuildMenus();
    BuildToolBar();
    BuildRibbon();
    m_host->SetCommandPlaces({menuBar(), m_ribbon, m_toolBar});
    ConnectActions();

    m_tmrUpdate = new QTimer(this);
    m_tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
    m_tmrUpdate->setInterval(500);
    connect(m_tmrUpdate, &QTimer::timeout, this, &TfrmMain::tmrUpdateTimer);
    m_tmrUpdate->start();

    // Creation, in order: the temporary file list starts empty; the welcome view is in front (the
    // help feature loads the welcome page into it); the data folder is located (and seeded on the
    // first start); the start settings are read and the stored position applied.
    m_host->DeleteTempFiles();
    m_host->SyncViewerChecks();
    m_host->SetProfile(LocateAndSeed(m_programFolder));
    m_host->RunCommand([this] {
        const TStartSettings start = ReadStartSettings(m_host->Profile().SettingsFile);
        m_options = start.Options;
        m_host->SetLastFile(m_options.LastFile);
        move(start.Left, start.Top);
        m_normalPos = QPoint(start.Left, start.Top);
    });
    m_firstShow = true;
}

TfrmMain::~TfrmMain() = default;

QAction* TfrmMain::Action(TCommand command) const
{
    return m_host->Action(command);
}

QMenu* TfrmMain::PopupMenu(const QString& name) const
{
    return m_host->PopupMenu(name);
}

void TfrmMain::ConnectActions()
{
    QAction* help = Action(TCommand::actViewerHelp);
    QAction* main = Action(TCommand::actViewerMain);
    help->setCheckable(true);
    main->setCheckable(true);
    m_host->SetCommand(TCommand::actViewerHelp, [this, help] { ViewerCommand(help->data().toInt()); });
    m_host->SetCommand(TCommand::actViewerMain, [this, main] { ViewerCommand(main->data().toInt()); });
    m_host->SetCommand(TCommand::actFileExit, [this] { close(); });
    m_host->SetCommand(TCommand::actFileSettings, [this] { m_host->Preferences().ShowDialog(); });
    connect(PopupMenu(QStringLiteral("popMRU")), &QMenu::aboutToShow, this, &TfrmMain::popMRUPopup);
}

void TfrmMain::ViewerCommand(int page)
{
    // The help feature, when installed, makes the welcome command reload the welcome page too.
    m_nbMain->setCurrentIndex(page);
    m_host->SyncViewerChecks();
}

void TfrmMain::tmrUpdateTimer()
{
    QString title;
    const QString project = m_host->ProjectFile();
    if (!project.isEmpty()) {
        const QString name = QFileInfo(project).fileName();
        title = QLatin1Char('[') + name +
                (m_host->ProjectModified() ? QStringLiteral("] : Modified : ") : QStringLiteral("] : "));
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
    // The recent projects are made anew at each show; entries that features put into the menu
    // stay, after a separator.
    QMenu* menu = PopupMenu(QStringLiteral("popMRU"));
    for (QAction* entry : std::as_const(m_recentEntries)) delete entry;
    m_recentEntries.clear();
    QStringList projects;
    m_host->RunCommand([&] { projects = ReadRecentProjects(m_host->Profile().SettingsFile); });
    QAction* before = menu->actions().value(0);
    for (const QString& project : std::as_const(projects)) {
        auto* item = new QAction(QFileInfo(project).fileName(), menu);
        item->setToolTip(project);
        item->setStatusTip(project);
        connect(item, &QAction::triggered, this, [this, project] {
            // The open project's changes are offered for saving first; the project opens unless
            // the user cancelled or a save that was asked for failed.
            if (!m_host->QueryClose()) return;
            m_host->RequestOpenProject(project);
        });
        menu->insertAction(before, item);
        m_recentEntries.append(item);
    }
    if (before && !projects.isEmpty()) m_recentEntries.append(menu->insertSeparator(before));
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
    m_host->RunCommand([&] { restored = RestoreWindowState(m_host->Profile().SettingsFile, current); });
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
            m_host->RequestOpenProject(path);
        } else {
            m_host->ShowEditorView();
            m_host->RunCommand([this, path] { m_host->Documents().OpenFile(path); });
        }
    }
    m_pcTools->setCurrentIndex(0);
}

TWindowState TfrmMain::CurrentWindowState() const
{
    TWindowState state;
    if (isMinimized()) state.Show = TWindowShow::Minimized;
    else if (isMaximized() || isFullScreen()) state.Show = TWindowShow::Maximized;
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
    // The save questions come first. Cancel ends the shut-down there, and so does a save the user
    // asked for that fails (its error has been shown): the window stays open with the unsaved
    // work (temporary files, settings and all).
    if (!m_host->QueryClose()) return false;
    m_host->DeleteTempFiles();
    const TWindowState state = CurrentWindowState();
    m_options.LastFile = m_host->LastFile();
    m_host->RunCommand([&] { WriteSettings(m_host->Profile().SettingsFile, m_options, state); });
    emit m_host->ShuttingDown();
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
    if (m_host->ProjectFile().isEmpty()) {
        m_host->Prompter().ShowMessage(QStringLiteral("Please create a project first!"));
        return;
    }
    emit m_host->FilesDropped(files);
}
