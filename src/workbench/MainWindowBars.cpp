// The main window's layout: views, side panel, document area and log pane, and the places that
// show the commands (main menu, pop-up menus, tool bar, ribbon).

#include "workbench/AppIcons.h"
#include "workbench/MainWindow.h"
#include "workbench/RibbonBar.h"
#include "workbench/WorkbenchHost.h"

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

// The object name is more than a label: style sheet selectors such as #pnlOutputTitle match it,
// and findChild looks it up. The parent owns the widget.
QWidget* NamedWidget(const QString& name, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// The layout installs itself on owner and belongs to it. A widget can have one layout only, so
// call this once for each owner and keep the result if more is to be added.
QVBoxLayout* TightColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// One entry of a menu: a command or a separator.
struct TSeparator {};
constexpr TSeparator Sep;
// Both constructors are implicit on purpose of use: a braced list can mix TCommand values with
// Sep. For a separator, Command just keeps its default and means nothing, so test IsSeparator
// first.
struct TMenuEntry {
    TMenuEntry(TCommand command) : Command(command) {}
    TMenuEntry(TSeparator) : IsSeparator(true) {}
    TCommand Command = TCommand::actFileNew;
    bool IsSeparator = false;
};

// Puts the host's own QAction objects into the menu, not copies, so a command's text, enabled
// state and check mark change in every place that shows it. The menu does not own them. An empty
// list is fine and leaves the menu to be filled later.
void FillMenu(QMenu* menu, const TWorkbenchHost& host, const QList<TMenuEntry>& entries)
{
    // Qt menus show no tool tips by default. The recent projects in popMRU carry only the file
    // name as text and need the tip to show the full path.
    menu->setToolTipsVisible(true);
    for (const TMenuEntry& entry : entries) {
        if (entry.IsSeparator) menu->addSeparator();
        else menu->addAction(host.Action(entry.Command));
    }
}

}  // namespace

// Runs before the host exists, because the host's constructor takes the widgets made here; nothing
// in this method may use m_host. The ribbon stays above both pages, while the tool bar belongs to
// the editor page and disappears with it. Each widget is owned by its Qt parent, so the members
// are plain pointers.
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

    // Page 0: the welcome view; the help feature puts its viewer here.
    auto* pgIntro = NamedWidget(QStringLiteral("pgIntro"), m_nbMain);
    TightColumn(pgIntro);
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
    // Dragging a handle cannot squeeze a pane to nothing; a pane goes away only by being hidden.
    m_splitter->setChildrenCollapsible(false);
    mainLayout->addWidget(m_splitter, 1);

    // A widget created with a splitter as its parent joins the splitter at once, in order of
    // creation. That makes this pane 0, pnlDocuments pane 1 and pcRight pane 2, and the stretch
    // factors and sizes at the end of the method count on that order.
    m_pcTools = new QTabWidget(m_splitter);
    m_pcTools->setObjectName(QStringLiteral("pcTools"));
    m_pcTools->setDocumentMode(true);
    m_pcTools->setIconSize(QSize(22, 22));
    // The side panel's tabs are the side tool views the features add (the project tree, the
    // templates, the snippets and the file browser).

    auto* documents = NamedWidget(QStringLiteral("pnlDocuments"), m_splitter);
    auto* documentsLayout = TightColumn(documents);
    // The splitter gets this holder rather than the tab widget itself. The tab widget is hidden
    // while no document is open, and the holder then still keeps the upper pane's space.
    auto* mdiHolder = NamedWidget(QStringLiteral("pnlMDI"), documents);
    m_pcMDI = new QTabWidget(mdiHolder);
    m_pcMDI->setObjectName(QStringLiteral("pcMDI"));
    m_pcMDI->setDocumentMode(true);
    // Stays hidden until tmrUpdateTimer finds a tab in it, so a first document can take up to one
    // timer interval, 500 ms, to appear unless something else shows the area sooner.
    m_pcMDI->setVisible(false);
    TightColumn(mdiHolder)->addWidget(m_pcMDI);

    // The bottom tool views (the results pane, ...) share the column with the documents; the area
    // shows once a view of it is shown and hides with its "X".
    auto* documentsSplitter = new QSplitter(Qt::Vertical, documents);
    documentsSplitter->setObjectName(QStringLiteral("splDocuments"));
    documentsSplitter->setChildrenCollapsible(false);
    documentsSplitter->addWidget(mdiHolder);
    m_pcBottom = new QTabWidget(documentsSplitter);
    m_pcBottom->setObjectName(QStringLiteral("pcBottom"));
    m_pcBottom->setDocumentMode(true);
    m_pcBottom->setMinimumHeight(90);
    auto* closeBottom = new QToolButton(m_pcBottom);
    closeBottom->setObjectName(QStringLiteral("btnCloseBottom"));
    closeBottom->setText(QStringLiteral("X"));
    closeBottom->setAutoRaise(true);
    closeBottom->setToolTip(tr("Hide these panels"));
    // Only hides the area: the tabs and their views stay in it and are there again when it is next
    // shown.
    connect(closeBottom, &QToolButton::clicked, m_pcBottom, &QWidget::hide);
    m_pcBottom->setCornerWidget(closeBottom, Qt::TopRightCorner);
    documentsSplitter->addWidget(m_pcBottom);
    // Extra height goes to the documents, while the bottom area keeps its own when the window
    // grows.
    documentsSplitter->setStretchFactor(0, 1);
    documentsSplitter->setStretchFactor(1, 0);
    documentsSplitter->setSizes({500, 160});
    // The hide has to be explicit. A child that was never hidden would be shown by Qt together
    // with the window.
    m_pcBottom->setVisible(false);
    documentsLayout->addWidget(documentsSplitter, 1);

    // The log pane: a title bar with "Log" and "X", and the log lines.
    m_pnlOutput = NamedWidget(QStringLiteral("pnlOutput"), documents);
    // The pane sits below documentsSplitter, not in it, so its height cannot be dragged. Of the 97
    // pixels the title bar takes 23, which leaves 74 for the list with its frame.
    m_pnlOutput->setFixedHeight(97);
    auto* outputLayout = TightColumn(m_pnlOutput);
    auto* titleBar = NamedWidget(QStringLiteral("pnlOutputTitle"), m_pnlOutput);
    titleBar->setFixedHeight(23);
    titleBar->setAttribute(Qt::WA_StyledBackground);
    // The selectors match the object name set above, so renaming the widget loses the colours. The
    // styled background attribute lets the style sheet paint behind the label and the button.
    titleBar->setStyleSheet(
        QStringLiteral("#pnlOutputTitle { background: #3c3f44; }"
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

    // The right area holds tool views that sit beside the documents (a page's live preview); it
    // shows once a view of it is shown and hides with its "X".
    m_pcRight = new QTabWidget(m_splitter);
    m_pcRight->setObjectName(QStringLiteral("pcRight"));
    m_pcRight->setDocumentMode(true);
    m_pcRight->setMinimumWidth(160);
    auto* closeRight = new QToolButton(m_pcRight);
    closeRight->setObjectName(QStringLiteral("btnCloseRight"));
    closeRight->setText(QStringLiteral("X"));
    closeRight->setAutoRaise(true);
    closeRight->setToolTip(tr("Hide these panels"));
    connect(closeRight, &QToolButton::clicked, m_pcRight, &QWidget::hide);
    m_pcRight->setCornerWidget(closeRight, Qt::TopRightCorner);
    m_pcRight->setVisible(false);

    // The side panel keeps its width when the window is resized; the documents and the right area
    // share the difference equally.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 1);
    // Starting widths, which Qt fits to the space there is. The first two add up to 1023, close to
    // the 1024 the constructor gives the window; the right area is hidden at first and takes no
    // room until shown.
    m_splitter->setSizes({323, 700, 500});
    // Added second so that its index is PageMain (1), after pgIntro at PageIntro (0). Changing the
    // order of the two addWidget calls would make those constants select the wrong view.
    m_nbMain->addWidget(pgMain);
    m_nbMain->setCurrentIndex(PageIntro);
}

// Needs the host with its actions, and must run before BuildToolBar and BuildRibbon: they fetch
// the pop-up menus by name, and the ribbon also takes over the menus of the menu bar.
void TfrmMain::BuildMenus()
{
    const auto sub = [this](const QString& name, const QString& title, const QList<TMenuEntry>& entries) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        FillMenu(menu, *m_host, entries);
        return menu;
    };
    // Unlike sub, this leaves the menu out of the menu bar and registers it with the host under
    // its name, which is how PopupMenu finds it later. The window owns the menu.
    const auto popup = [this](const QString& name, const QList<TMenuEntry>& entries) {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        FillMenu(menu, *m_host, entries);
        m_host->AddPopupMenu(name, menu);
    };
    sub(QStringLiteral("mnuFile"), QStringLiteral("&File"),
        {TCommand::actProjNew, Sep, TCommand::actProjOpen, Sep, TCommand::actProjSave, Sep, TCommand::actProjProp, Sep,
         TCommand::actProjClose, Sep, TCommand::actFileExit});
    sub(QStringLiteral("mnuEdit"), QStringLiteral("Edit"),
        {TCommand::actEditCut, TCommand::actEditCopy, TCommand::actEditPaste, Sep, TCommand::actEditFind,
         TCommand::actEditReplace});
    // Created empty because the New submenu has to come first. The second FillMenu call appends
    // the rest, and its leading Sep divides the two. In the submenu's title, the text after the
    // tab is only displayed in the shortcut column and binds no key.
    QMenu* content = sub(QStringLiteral("mnuContent"), QStringLiteral("&Content"), {});
    // The "New" submenu shows Ctrl+N beside it, the key of its neighbour command New File.
    QMenu* newMenu = content->addMenu(QStringLiteral("&New\tCtrl+N"));
    newMenu->setObjectName(QStringLiteral("mnuContentNew"));
    FillMenu(newMenu, *m_host, {TCommand::actProjNewSource, TCommand::actProjNewScriptFile});
    FillMenu(content, *m_host,
             {Sep, TCommand::actFIleOpen, Sep, TCommand::actFileSave, TCommand::actFileSaveAs, TCommand::actFileSaveAll,
              Sep, TCommand::actProjAdd, TCommand::actProjEdit, TCommand::actProjDel, Sep,
              TCommand::actProjRemoveDuplicates, TCommand::actProjRemoveMissing});
    sub(QStringLiteral("mnuTools"), QStringLiteral("&Tools"),
        {TCommand::actToolsClearLog, TCommand::actProjRemoveMissing});
    sub(QStringLiteral("mnuHelp"), QStringLiteral("&Help"), {TCommand::actHelpContents, Sep, TCommand::actHelpAbout});

    popup(QStringLiteral("popSave"), {TCommand::actFileSave, Sep, TCommand::actFileSaveAs, Sep,
                                      TCommand::actFileSaveAll, Sep, TCommand::actFileSaveAsTemplate});
    popup(QStringLiteral("popNew"), {TCommand::actProjNew, Sep, TCommand::actProjNewSource});
    popup(QStringLiteral("popNewFile"), {TCommand::actProjNewSource, Sep, TCommand::actProjNewScriptFile});
    popup(QStringLiteral("popClose"), {TCommand::actFileClose, TCommand::actFileCloseAll});
    // Starts empty: popMRUPopup inserts the recent projects each time the menu is about to show.
    // It must still be registered here, since ConnectActions connects to its aboutToShow signal.
    popup(QStringLiteral("popMRU"), {});
}

void TfrmMain::BuildToolBar()
{
    // The tool bar makes a button for an action only when the action is added, so addAction has to
    // come before widgetForAction. The cast expects the ordinary QToolButton that Qt makes for a
    // plain action. With MenuButtonPopup a click on the button runs the command, and only the
    // arrow beside it opens the menu.
    const auto dropDown = [this](TCommand action, const QString& menu) {
        m_toolBar->addAction(Action(action));
        auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(Action(action)));
        button->setMenu(PopupMenu(menu));
        button->setPopupMode(QToolButton::MenuButtonPopup);
    };
    dropDown(TCommand::actFileNew, QStringLiteral("popNew"));
    m_toolBar->addSeparator();
    // The ribbon's Open buttons use this same menu object, so the recent projects are refilled
    // whichever place opens it.
    dropDown(TCommand::actProjOpen, QStringLiteral("popMRU"));
    m_toolBar->addAction(Action(TCommand::actProjSave));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(TCommand::actFIleOpen));
    m_toolBar->addAction(Action(TCommand::actFileSave));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(TCommand::actFileSaveAll));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(TCommand::actFileClose));
    m_toolBar->addAction(Action(TCommand::actFileCloseAll));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(TCommand::actHelpContents));
    m_toolBar->addAction(Action(TCommand::actHelpAbout));
}

void TfrmMain::BuildRibbon()
{
    // Looks the picture up by the action's iconName property in the dark theme. The action's own
    // icon is left alone, so menus and the tool bar keep theirs.
    m_ribbon->IconFor = [](QAction* action, int size) {
        return ThemedIcon(action->property("iconName").toString(), RibbonIconTheme, size);
    };
    QMenu* mainMenu = new QMenu(m_ribbon->MenuButton());
    mainMenu->setObjectName(QStringLiteral("popRibbonMenu"));
    // The menus are shared with the menu bar, not copied, so a later change inside one of them
    // shows in both places. The list itself is taken once: a menu added to the bar after this does
    // not appear here. Each entry of the bar must have a menu, which holds for what BuildMenus
    // adds.
    for (QAction* item : menuBar()->actions()) mainMenu->addMenu(item->menu());
    m_ribbon->MenuButton()->setMenu(mainMenu);

    QMenu* popMRU = PopupMenu(QStringLiteral("popMRU"));
    // The caption is passed separately from the action, so a button can say just "Open" for both
    // the project and the file command.
    const auto large = [this](TRibbonPane* pane, const char* caption, TCommand action, QMenu* menu = nullptr) {
        pane->AddLargeButton(Action(action), QString::fromUtf8(caption), menu);
    };
    const auto small = [this](TRibbonPane* pane, const char* caption, TCommand action) {
        pane->AddSmallButton(Action(action), QString::fromUtf8(caption));
    };

    TRibbonTab* mainTab = m_ribbon->AddTab(QStringLiteral("Main"));
    TRibbonPane* pane = mainTab->AddPane(QStringLiteral("Application"));
    large(pane, "Exit", TCommand::actFileExit);
    large(pane, "Settings", TCommand::actFileSettings);
    // This and the Editor button switch the pages of nbMain. ConnectActions makes the two actions
    // checkable later and takes the page number from each action's data.
    large(pane, "Welcome", TCommand::actViewerHelp);
    large(pane, "Editor", TCommand::actViewerMain);
    pane = mainTab->AddPane(QStringLiteral("Project"));
    large(pane, "New Project", TCommand::actProjNew);
    large(pane, "Open", TCommand::actProjOpen, popMRU);
    large(pane, "Save", TCommand::actProjSave);
    large(pane, "Properties", TCommand::actProjProp);
    large(pane, "Publish", TCommand::actProjPublish);
    pane = mainTab->AddPane(QStringLiteral("File"));
    large(pane, "Open", TCommand::actFIleOpen);
    large(pane, "Save", TCommand::actFileSave, PopupMenu(QStringLiteral("popSave")));
    large(pane, "Save All", TCommand::actFileSaveAll);
    large(pane, "Close File", TCommand::actFileClose, PopupMenu(QStringLiteral("popClose")));
    pane = mainTab->AddPane(QStringLiteral("Contents"));
    large(pane, "New", TCommand::actProjNewSource, PopupMenu(QStringLiteral("popNewFile")));
    small(pane, "Add", TCommand::actProjAdd);
    small(pane, "Edit", TCommand::actProjEdit);
    small(pane, "Delete", TCommand::actProjDel);
    pane = mainTab->AddPane(QStringLiteral("Clipboard"));
    small(pane, "Cut", TCommand::actEditCut);
    small(pane, "Copy", TCommand::actEditCopy);
    small(pane, "Paste", TCommand::actEditPaste);
    small(pane, "Save as Snip", TCommand::actEditSaveAsSnip);
    small(pane, "Find", TCommand::actEditFind);
    small(pane, "Replace", TCommand::actEditReplace);
    pane = mainTab->AddPane(QStringLiteral("Tools"));
    large(pane, "ZorvoTags", TCommand::actToolsZorvoTags);
    pane = mainTab->AddPane(QStringLiteral("Help"));
    large(pane, "Contents", TCommand::actHelpContents);
    large(pane, "About", TCommand::actHelpAbout);

    // Several commands of the Main tab come again on the tabs from here on. They use the same
    // actions, so a handler set once with SetCommand serves all their buttons.
    TRibbonTab* projectTab = m_ribbon->AddTab(QStringLiteral("Project"));
    pane = projectTab->AddPane(QStringLiteral("Project Files"));
    large(pane, "New Project", TCommand::actProjNew);
    large(pane, "Open", TCommand::actProjOpen, popMRU);
    large(pane, "Save", TCommand::actProjSave);
    pane = projectTab->AddPane(QStringLiteral("Settings"));
    large(pane, "Properties", TCommand::actProjProp);
    pane = projectTab->AddPane(QStringLiteral("Tools"));
    large(pane, "Remove Duplicates", TCommand::actProjRemoveDuplicates);
    large(pane, "Remove Missing", TCommand::actProjRemoveMissing);
    pane = projectTab->AddPane(QStringLiteral("Publish"));
    large(pane, "Publish", TCommand::actProjPublish);

    TRibbonTab* tabsTab = m_ribbon->AddTab(QStringLiteral("Tabs"));
    pane = tabsTab->AddPane(QStringLiteral("Tabs"));
    large(pane, "Save All", TCommand::actFileSaveAll);
    // Has no popClose menu here, unlike on the Main tab; Close All has its own button next to it.
    large(pane, "Close File", TCommand::actFileClose);
    large(pane, "Close All", TCommand::actFileCloseAll);

    TRibbonTab* toolsTab = m_ribbon->AddTab(QStringLiteral("Tools"));
    pane = toolsTab->AddPane(QStringLiteral("Tools"));
    large(pane, "Zorvo Tags", TCommand::actToolsZorvoTags);
    large(pane, "Clear Log", TCommand::actToolsClearLog);

    // The number is a position: 0 means Main as long as that tab is added first.
    m_ribbon->SetCurrentTab(0);
}
