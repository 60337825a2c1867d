// The main window's layout: views, side panel, document area and log pane, and the places that
// show the commands (main menu, pop-up menus, tool bar, ribbon).

#include "project/ProjectTree.h"
#include "workbench/AppIcons.h"
#include "workbench/HelpViewer.h"
#include "workbench/MainWindow.h"
#include "workbench/RibbonBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Icons of the dark ribbon come from the dark variant of the theme.
const QString RibbonIconTheme = QStringLiteral("breeze-dark");

QWidget* NamedWidget(const QString& name, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

QVBoxLayout* TightColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

void TfrmMain::BuildViews()
{
    auto* central = NamedWidget(QStringLiteral("pnlMain"), this);
    auto* centralLayout = TightColumn(central);
    m_ribbon = new TRibbonBar(central);
    m_ribbon->setObjectName(QStringLiteral("tbMain"));
    m_nbMain = new QStackedWidget(central);
    m_nbMain->setObjectName(QStringLiteral("nbMain"));
    centralLayout->addWidget(m_ribbon);
    centralLayout->addWidget(m_nbMain, 1);
    setCentralWidget(central);

    // Page 0: the welcome and help viewer.
    auto* pgIntro = NamedWidget(QStringLiteral("pgIntro"), m_nbMain);
    m_viewer = new THelpViewer(pgIntro);
    TightColumn(pgIntro)->addWidget(m_viewer);
    m_nbMain->addWidget(pgIntro);

    // Page 1: the editor view.
    auto* pgMain = NamedWidget(QStringLiteral("pgMain"), m_nbMain);
    auto* mainLayout = TightColumn(pgMain);
    m_toolBar = new QToolBar(pgMain);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mainLayout->addWidget(m_toolBar);

    m_splitter = new QSplitter(Qt::Horizontal, pgMain);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    mainLayout->addWidget(m_splitter, 1);

    m_pcTools = new QTabWidget(m_splitter);
    m_pcTools->setObjectName(QStringLiteral("pcTools"));
    m_pcTools->setDocumentMode(true);
    m_pcTools->setIconSize(QSize(22, 22));
    auto addToolTab = [this](const QString& name, const QString& icon, const QString& hint, QWidget* content) {
        auto* page = NamedWidget(name, m_pcTools);
        TightColumn(page)->addWidget(content);
        const int index = m_pcTools->addTab(page, QIcon::fromTheme(icon), QString());
        m_pcTools->setTabToolTip(index, hint);
        return index;
    };
    m_tvProject = new TProjectTree;
    m_lvTemplates = new QListWidget;
    m_lvTemplates->setObjectName(QStringLiteral("lvTemplates"));
    m_lvSnips = new QListWidget;
    m_lvSnips->setObjectName(QStringLiteral("lvSnips"));
    auto* browser = NamedWidget(QStringLiteral("pnlBrowser"), nullptr);
    addToolTab(QStringLiteral("tsProject"), QStringLiteral("project-development"), tr("Project"), m_tvProject);
    addToolTab(QStringLiteral("tsTemplates"), QStringLiteral("document-new-from-template"), tr("Templates"),
               m_lvTemplates);
    addToolTab(QStringLiteral("tsSnips"), QStringLiteral("code-context"), tr("Snippets"), m_lvSnips);
    const int browserTab = addToolTab(QStringLiteral("tsBrowser"), QStringLiteral("folder"), tr("Files"), browser);
    m_pcTools->setTabVisible(browserTab, false);

    auto* documents = NamedWidget(QStringLiteral("pnlDocuments"), m_splitter);
    auto* documentsLayout = TightColumn(documents);
    auto* mdiHolder = NamedWidget(QStringLiteral("pnlMDI"), documents);
    m_pcMDI = new QTabWidget(mdiHolder);
    m_pcMDI->setObjectName(QStringLiteral("pcMDI"));
    m_pcMDI->setDocumentMode(true);
    m_pcMDI->setVisible(false);
    TightColumn(mdiHolder)->addWidget(m_pcMDI);
    documentsLayout->addWidget(mdiHolder, 1);

    // The log pane: a title bar with "Log" and "X", and the log lines.
    m_pnlOutput = NamedWidget(QStringLiteral("pnlOutput"), documents);
    m_pnlOutput->setFixedHeight(97);
    auto* outputLayout = TightColumn(m_pnlOutput);
    auto* titleBar = NamedWidget(QStringLiteral("pnlOutputTitle"), m_pnlOutput);
    titleBar->setFixedHeight(23);
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setStyleSheet(QStringLiteral(
        "#pnlOutputTitle { background: #3c3f44; }"
        "#pnlOutputTitle QLabel { color: white; font-weight: bold; }"
        "#pnlOutputTitle QToolButton { color: white; border: none; font-weight: bold; padding: 0 6px; }"
        "#pnlOutputTitle QToolButton:hover { background: #c0392b; }"));
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 0, 2, 0);
    auto* caption = new QLabel(QStringLiteral("Log"), titleBar);
    caption->setObjectName(QStringLiteral("lblOutput"));
    auto* closeLog = new QToolButton(titleBar);
    closeLog->setObjectName(QStringLiteral("btnCloseOutput"));
    closeLog->setText(QStringLiteral("X"));
    closeLog->setAutoRaise(true);
    connect(closeLog, &QToolButton::clicked, m_pnlOutput, &QWidget::hide);
    titleLayout->addWidget(caption);
    titleLayout->addStretch(1);
    titleLayout->addWidget(closeLog);
    m_lbReport = new QListWidget(m_pnlOutput);
    m_lbReport->setObjectName(QStringLiteral("lbReport"));
    outputLayout->addWidget(titleBar);
    outputLayout->addWidget(m_lbReport, 1);
    documentsLayout->addWidget(m_pnlOutput);
    m_pnlOutput->setVisible(false);

    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({323, 700});
    m_nbMain->addWidget(pgMain);
    m_nbMain->setCurrentIndex(PageIntro);
}

void TfrmMain::FillMenu(QMenu* menu, const QStringList& entries)
{
    menu->setToolTipsVisible(true);
    for (const QString& entry : entries) {
        if (entry == QLatin1String("-"))
            menu->addSeparator();
        else
            menu->addAction(Action(entry));
    }
}

QMenu* TfrmMain::NewPopup(const QString& name, const QStringList& entries)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    FillMenu(menu, entries);
    m_popups.insert(name, menu);
    return menu;
}

void TfrmMain::BuildMenus()
{
    const auto sub = [this](const QString& name, const QString& title, const QStringList& entries) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        FillMenu(menu, entries);
        return menu;
    };
    sub(QStringLiteral("mnuFile"), QStringLiteral("&File"),
        {"actProjNew", "-", "actProjOpen", "-", "actProjSave", "-", "actProjProp", "-", "actProjClose", "-",
         "actFileExit"});
    sub(QStringLiteral("mnuEdit"), QStringLiteral("Edit"),
        {"actEditCut", "actEditCopy", "actEditPaste", "-", "actEditFind", "actEditReplace"});
    QMenu* content = sub(QStringLiteral("mnuContent"), QStringLiteral("&Content"), {});
    // The "New" submenu shows Ctrl+N beside it, the key of its neighbour command New File.
    QMenu* newMenu = content->addMenu(QStringLiteral("&New\tCtrl+N"));
    newMenu->setObjectName(QStringLiteral("mnuContentNew"));
    FillMenu(newMenu, {"actProjNewSource", "actProjNewScriptFile"});
    FillMenu(content, {"-", "actFIleOpen", "-", "actFileSave", "actFileSaveAs", "actFileSaveAll", "-", "actProjAdd",
                       "actProjEdit", "actProjDel", "-", "actProjRemoveDuplicates", "actProjRemoveMissing"});
    sub(QStringLiteral("mnuTools"), QStringLiteral("&Tools"), {"actToolsClearLog", "actProjRemoveMissing"});
    sub(QStringLiteral("mnuHelp"), QStringLiteral("&Help"), {"actHelpContents", "-", "actHelpAbout"});

    NewPopup(QStringLiteral("popSave"),
             {"actFileSave", "-", "actFileSaveAs", "-", "actFileSaveAll", "-", "actFileSaveAsTemplate"});
    NewPopup(QStringLiteral("popNew"), {"actProjNew", "-", "actProjNewSource"});
    NewPopup(QStringLiteral("popNewFile"), {"actProjNewSource", "-", "actProjNewScriptFile"});
    NewPopup(QStringLiteral("popClose"), {"actFileClose", "actFileCloseAll"});
    NewPopup(QStringLiteral("popMRU"), {});
}

void TfrmMain::BuildToolBar()
{
    const auto dropDown = [this](const QString& action, const QString& menu) {
        m_toolBar->addAction(Action(action));
        auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(Action(action)));
        button->setMenu(PopupMenu(menu));
        button->setPopupMode(QToolButton::MenuButtonPopup);
    };
    dropDown(QStringLiteral("actFileNew"), QStringLiteral("popNew"));
    m_toolBar->addSeparator();
    dropDown(QStringLiteral("actProjOpen"), QStringLiteral("popMRU"));
    m_toolBar->addAction(Action(QStringLiteral("actProjSave")));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(QStringLiteral("actFIleOpen")));
    m_toolBar->addAction(Action(QStringLiteral("actFileSave")));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(QStringLiteral("actFileSaveAll")));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(QStringLiteral("actFileClose")));
    m_toolBar->addAction(Action(QStringLiteral("actFileCloseAll")));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(QStringLiteral("actHelpContents")));
    m_toolBar->addAction(Action(QStringLiteral("actHelpAbout")));
}

void TfrmMain::BuildRibbon()
{
    m_ribbon->IconFor = [](QAction* action, int size) {
        return ThemedIcon(action->property("iconName").toString(), RibbonIconTheme, size);
    };
    QMenu* mainMenu = new QMenu(m_ribbon->MenuButton());
    mainMenu->setObjectName(QStringLiteral("popRibbonMenu"));
    for (QAction* item : menuBar()->actions()) mainMenu->addMenu(item->menu());
    m_ribbon->MenuButton()->setMenu(mainMenu);

    QMenu* popMRU = PopupMenu(QStringLiteral("popMRU"));
    const auto large = [this](TRibbonPane* pane, const char* caption, const char* action, QMenu* menu = nullptr) {
        pane->AddLargeButton(Action(QLatin1String(action)), QString::fromUtf8(caption), menu);
    };
    const auto small = [this](TRibbonPane* pane, const char* caption, const char* action) {
        pane->AddSmallButton(Action(QLatin1String(action)), QString::fromUtf8(caption));
    };

    TRibbonTab* mainTab = m_ribbon->AddTab(QStringLiteral("Main"));
    TRibbonPane* pane = mainTab->AddPane(QStringLiteral("Application"));
    large(pane, "Exit", "actFileExit");
    large(pane, "Settings", "actFileSettings");
    large(pane, "Welcome", "actViewerHelp");
    large(pane, "Editor", "actViewerMain");
    pane = mainTab->AddPane(QStringLiteral("Project"));
    large(pane, "New Project", "actProjNew");
    large(pane, "Open", "actProjOpen", popMRU);
    large(pane, "Save", "actProjSave");
    large(pane, "Properties", "actProjProp");
    large(pane, "Publish", "actProjPublish");
    pane = mainTab->AddPane(QStringLiteral("File"));
    large(pane, "Open", "actFIleOpen");
    large(pane, "Save", "actFileSave", PopupMenu(QStringLiteral("popSave")));
    large(pane, "Save All", "actFileSaveAll");
    large(pane, "Close File", "actFileClose", PopupMenu(QStringLiteral("popClose")));
    pane = mainTab->AddPane(QStringLiteral("Contents"));
    large(pane, "New", "actProjNewSource", PopupMenu(QStringLiteral("popNewFile")));
    small(pane, "Add", "actProjAdd");
    small(pane, "Edit", "actProjEdit");
    small(pane, "Delete", "actProjDel");
    pane = mainTab->AddPane(QStringLiteral("Clipboard"));
    small(pane, "Cut", "actEditCut");
    small(pane, "Copy", "actEditCopy");
    small(pane, "Paste", "actEditPaste");
    small(pane, "Save as Snip", "actEditSaveAsSnip");
    small(pane, "Find", "actEditFind");
    small(pane, "Replace", "actEditReplace");
    pane = mainTab->AddPane(QStringLiteral("Tools"));
    large(pane, "ZorvoTags", "actToolsZorvoTags");
    pane = mainTab->AddPane(QStringLiteral("Help"));
    large(pane, "Contents", "actHelpContents");
    large(pane, "About", "actHelpAbout");

    TRibbonTab* projectTab = m_ribbon->AddTab(QStringLiteral("Project"));
    pane = projectTab->AddPane(QStringLiteral("Project Files"));
    large(pane, "New Project", "actProjNew");
    large(pane, "Open", "actProjOpen", popMRU);
    large(pane, "Save", "actProjSave");
    pane = projectTab->AddPane(QStringLiteral("Settings"));
    large(pane, "Properties", "actProjProp");
    pane = projectTab->AddPane(QStringLiteral("Tools"));
    large(pane, "Remove Duplicates", "actProjRemoveDuplicates");
    large(pane, "Remove Missing", "actProjRemoveMissing");
    pane = projectTab->AddPane(QStringLiteral("Publish"));
    large(pane, "Publish", "actProjPublish");

    TRibbonTab* tabsTab = m_ribbon->AddTab(QStringLiteral("Tabs"));
    pane = tabsTab->AddPane(QStringLiteral("Tabs"));
    large(pane, "Save All", "actFileSaveAll");
    large(pane, "Close File", "actFileClose");
    large(pane, "Close All", "actFileCloseAll");

    TRibbonTab* toolsTab = m_ribbon->AddTab(QStringLiteral("Tools"));
    pane = toolsTab->AddPane(QStringLiteral("Tools"));
    large(pane, "Zorvo Tags", "actToolsZorvoTags");
    large(pane, "Clear Log", "actToolsClearLog");

    m_ribbon->SetCurrentTab(0);
}
