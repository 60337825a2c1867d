/*
 * Drives a main window through its commands, menus, ribbon, side panel, log, pages, drops, start
 * arguments and recent projects. The tables and helpers at the top turn actions and menus into
 * plain strings, so that a whole layout is compared in one step, order included. The tests act
 * through the window's actions and its Host(), then look at the widgets, the Host's signals and
 * the messages collected in m_prompter. Periodic updates are run by calling tmrUpdateTimer()
 * directly, except where the timing itself is under test. Signal handlers have to be connected
 * before the first show, because that is when a start argument is opened.
 */
#include "support/MainWindowFixture.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "workbench/ActionTable.h"
#include "workbench/DocumentArea.h"
#include "workbench/Preferences.h"
#include "workbench/RibbonBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSet>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Counts the sizes a list asks of its lines: each layout of the list asks every line again.
class TCountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Counts the request and passes it on to the base class, so the list is laid out as it would
    // be without the counter.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++Asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint() is const; the test sets it back to zero between its two phases.
    mutable int Asked = 0;
};

// An action found by its objectName, as a user's script would find it.
QAction* ActionNamed(const TfrmMain& window, const QString& name)
{
    // Looks at the window's direct children alone, so an action of the same name deeper in the
    // tree is not taken for the command. The result is null when the name is unknown.
    return window.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// The objectNames of the commands in the command table's order.
QStringList CommandNames()
{
    // Taken from the program's own table, so comparing it with ExpectedActions also reveals
    // commands that are extra or out of order.
    QStringList names;
    for (const TActionEntry& entry : MainActionTable()) names << QString::fromLatin1(CommandName(entry.Id));
    return names;
}

// One expected row, as plain literals. The names are compared exactly, so odd spellings such as
// "actFIleOpen" have to stay as they are.
struct TExpectedAction {
    const char* Name;
    const char* Category;
    const char* Caption;
    // Key text as QKeySequence parses it; an empty string means the command has no key.
    const char* Key;
    // Expected as the status tip, and as the tool tip too unless it is empty.
    const char* Hint;
};

// The command table as the product defines it, transcribed independently of the program's table.
const TExpectedAction ExpectedActions[] = {
    {"actFileNew", "File", "New File", "Ctrl+N", "[CTRL+N] - Create a new file"},
    {"actFIleOpen", "File", "Open", "Ctrl+O", "[CTRL+O] - Opens a file from disk that is not part of the project"},
    {"actFileSave", "File", "Save", "Ctrl+S", "[CTRL+S] - Save's the current editor tab to disk, but not for images."},
    {"actFileSaveAs", "File", "Save As", "F12",
     "[F12] - Save the file to a filename other than the current filename, for editable types"},
    {"actFileExit", "File", "Exit", "Alt+F4",
     "[Alt+F4] - Exit's the application, if modified you'll be asked to save modified files/project"},
    {"actFileClose", "File", "Close File", "Ctrl+F4", "[CTRL+F4] - Closes the current editor tab"},
    {"actProjNew", "Project", "New Project", "Shift+Ctrl+N",
     "[SHIFT+CTRL+N] - Create's a new project file using a wizard."},
    {"actProjOpen", "Project", "Open", "Shift+Ctrl+O",
     "[SHIFT+CTRL+O] - Open's a previously created project from the computer"},
    {"actProjSave", "Project", "Save", "Shift+Ctrl+S", "[SHIFT+CTRL+S] - Saves the current project"},
    {"actProjClose", "Project", "Close", "Shift+Ctrl+F4", "[SHIFT+CTRL+F4] - Closes currently open project"},
    {"actProjProp", "Project", "Properties", "F11",
     "[F11] - Displays properties dialog where several options and settings can be set."},
    {"actProjNewSource", "Project", "New Source File", "Ctrl+F5", "[CTRL+F5] - Creates blank HTML File in new tab"},
    {"actHelpContents", "Help", "Contents", "F1", "[F1] - Displays help index file on the welcome screen"},
    {"actHelpAbout", "Help", "About", "Ctrl+F1",
     "[CTRL+F1] - Displays information box about the application, including build version etc"},
    {"actFileSaveAsTemplate", "File", "Save Template", "Alt+F12",
     "[ALT+F12] - Saves current editor file as a template to be used another time"},
    {"actFileSettings", "File", "Settings", "F10", "[F10] - Displays the application settings dialog"},
    {"actToolsZorvoTags", "Tools", "Zorvo Tags", "Ctrl+F6", "[CTRL+F6] - Displays the Global ZorvoTag Editor"},
    {"actFileSaveAll", "File", "Save All", "Ctrl+Alt+S", "[CTRL+ALT+S] - Saves all currently open editable files"},
    {"actFileCloseAll", "File", "Close All", "Shift+Ctrl+F4",
     "[SHIFT+CTRL+F4] - Closes all currently open editing tabs"},
    {"actProjNewScriptFile", "Project", "New Script File", "Shift+Ctrl+Alt+N",
     "[Shift+Ctrl+Alt+N] - Create's new blank script file in a new editing tab"},
    {"actProjAdd", "Project", "Add", "Shift+Ctrl+A", "[SHIFT+CTRL+A] - Add file to project by selecting from disk"},
    {"actProjDel", "Project", "Delete", "Ctrl+Del", "[CTRL+DEL] - Delete currently selected file on the project tree"},
    {"actProjEdit", "Project", "Edit", "Shift+Ctrl+E",
     "[SHIFT+CTRL+E] - Edits the currently selected file on project tree"},
    {"actProjRemoveDuplicates", "Project", "Remove Duplicates", "Shift+F10",
     "[SHIFT+F10] - Remove duplicated files from project"},
    {"actProjRemoveMissing", "Project", "Remove Missing", "Shift+Ctrl+F10",
     "[SHIFT+CTRL+F10] - Removes any files from the project if they aren't found on the disk"},
    {"actProjPublish", "Project", "Publish", "Ctrl+F5",
     "[CTRL+F5] - Displays the publising dialog to publish your project using the project files, and selected "
     "options"},
    {"actToolsClearLog", "Tools", "Clear Log", "", ""},
    {"actEditCut", "Edit", "Cut", "Ctrl+X", ""},
    {"actEditCopy", "Edit", "Copy", "Ctrl+C", ""},
    {"actEditPaste", "Edit", "Paste", "Ctrl+V", ""},
    {"actEditSaveAsSnip", "Edit", "Save as Snip", "", ""},
    {"actEditFind", "Edit", "Find", "Ctrl+F", ""},
    {"actEditReplace", "Edit", "Replace", "Ctrl+H", ""},
    {"actViewerHelp", "Viewers", "Welcome/Help", "F2", ""},
    {"actViewerMain", "Viewers", "Main Interface", "F3", ""},
};

// The entries of a menu: action names, "-" for separators, "[name]" for sub-menus.
QStringList Entries(const QList<QAction*>& actions)
{
    // For example, the start of mnuContent becomes "[mnuContentNew]", "-", "actFIleOpen". A
    // sub-menu is written under the menu's own object name, because the action standing for it is
    // not one of the commands.
    QStringList entries;
    for (const QAction* action : actions) {
        if (action->isSeparator()) entries << QStringLiteral("-");
        else if (action->menu()) entries << QLatin1Char('[') + action->menu()->objectName() + QLatin1Char(']');
        else entries << action->objectName();
    }
    return entries;
}

QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names) list << QString::fromLatin1(name);
    return list;
}

}  // namespace

// Checks in both directions: the loop finds an action for each expected row, and the comparison of
// names after it fails on a command the rows do not hold or on a different order.
TEST_F(MainWindowTest, CommandTableHasEveryCommandWithItsCategoryCaptionKeyAndHint)
{
    auto window = MakeWindow();
    QStringList expectedNames;
    for (const TExpectedAction& expected : ExpectedActions) {
        const QString name = QString::fromLatin1(expected.Name);
        expectedNames << name;
        // Adds the command's name to failures inside the loop, which would otherwise all point at
        // the same few lines.
        SCOPED_TRACE(expected.Name);
        QAction* action = ActionNamed(*window, name);
        // Must stop the test here, since the checks below dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), name);
        EXPECT_EQ(action->property("category").toString(), QString::fromLatin1(expected.Category));
        EXPECT_EQ(action->text(), QString::fromLatin1(expected.Caption));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(expected.Hint));
        if (*expected.Hint) EXPECT_EQ(action->toolTip(), QString::fromLatin1(expected.Hint));
        EXPECT_FALSE(action->icon().isNull());
        // Every key is bound except the second holder of a key written twice.
        const QKeySequence key(QString::fromLatin1(expected.Key));
        // Ctrl+F5 is listed for actProjNewSource and actProjPublish, Shift+Ctrl+F4 for
        // actProjClose and actFileCloseAll. Qt treats a key held by two enabled actions in one
        // window as ambiguous and triggers neither, so one of each pair has to stay without a
        // shortcut.
        const bool losesClash = name == QLatin1String("actProjNewSource") || name == QLatin1String("actFileCloseAll");
        EXPECT_EQ(action->shortcut(), losesClash ? QKeySequence() : key);
    }
    EXPECT_EQ(CommandNames(), expectedNames);

    // The two action lists: the main list up to Clear Log, then the edit and view commands.
    for (const QString& name : expectedNames) {
        // The name's prefix decides the list: actEditCut and actViewerHelp belong to
        // actNewActions, actToolsClearLog to actMain.
        const bool second = name.startsWith(QLatin1String("actEdit")) || name.startsWith(QLatin1String("actViewer"));
        EXPECT_EQ(ActionNamed(*window, name)->property("actionList").toString(),
                  second ? QStringLiteral("actNewActions") : QStringLiteral("actMain"))
            << name.toStdString();
    }
    EXPECT_EQ(window->Action(TCommand::actViewerHelp)->data().toInt(), 0);
    EXPECT_EQ(window->Action(TCommand::actViewerMain)->data().toInt(), 1);
    EXPECT_TRUE(window->Action(TCommand::actFileSettings)->isVisible());
}

// Hooks a recorder to each command, presses the keys one after another and compares what ran. This
// catches a key that does nothing, runs the wrong command or runs two.
TEST_F(MainWindowTest, EveryKeyRunsExactlyOneCommand)
{
    auto window = MakeWindow();
    window->show();
    window->activateWindow();
    // Qt delivers shortcuts to the active window; without this wait the key presses could run
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QStringList ran;
    // The name is captured by copy because the loop variable is gone when the action fires; the
    // record is shared by reference.
    for (const QString& name : CommandNames())
        QObject::connect(ActionNamed(*window, name), &QAction::triggered, [&ran, name] { ran << name; });

    // Key -> the command it runs; Exit comes last because it closes the window.
    const QList<QPair<const char*, const char*>> keys = {
        {"Ctrl+N", "actFileNew"},
        {"Ctrl+O", "actFIleOpen"},
        {"Ctrl+S", "actFileSave"},
        {"F12", "actFileSaveAs"},
        {"Ctrl+F4", "actFileClose"},
        {"Shift+Ctrl+N", "actProjNew"},
        {"Shift+Ctrl+O", "actProjOpen"},
        {"Shift+Ctrl+S", "actProjSave"},
        {"Shift+Ctrl+F4", "actProjClose"},
        {"F11", "actProjProp"},
        {"Ctrl+F5", "actProjPublish"},
        {"F1", "actHelpContents"},
        {"Ctrl+F1", "actHelpAbout"},
        {"Alt+F12", "actFileSaveAsTemplate"},
        {"F10", "actFileSettings"},
        {"Ctrl+F6", "actToolsZorvoTags"},
        {"Ctrl+Alt+S", "actFileSaveAll"},
        {"Shift+Ctrl+Alt+N", "actProjNewScriptFile"},
        {"Shift+Ctrl+A", "actProjAdd"},
        {"Ctrl+Del", "actProjDel"},
        {"Shift+Ctrl+E", "actProjEdit"},
        {"Shift+F10", "actProjRemoveDuplicates"},
        {"Shift+Ctrl+F10", "actProjRemoveMissing"},
        {"Ctrl+X", "actEditCut"},
        {"Ctrl+C", "actEditCopy"},
        {"Ctrl+V", "actEditPaste"},
        {"Ctrl+F", "actEditFind"},
        {"Ctrl+H", "actEditReplace"},
        {"F2", "actViewerHelp"},
        {"F3", "actViewerMain"},
        {"Alt+F4", "actFileExit"},
    };
    // Every key of the table is pressed.
    QSet<QString> tableKeys;
    // Both sets pass through QKeySequence, so the order in which modifiers are written does not
    // matter. Of the 35 rows two have no key and two repeat another row's key, which leaves 31
    // different keys to press.
    for (const TExpectedAction& expected : ExpectedActions)
        if (*expected.Key) tableKeys << QKeySequence(QString::fromLatin1(expected.Key)).toString();
    QSet<QString> pressed;
    for (const auto& [key, command] : keys) pressed << QKeySequence(QString::fromLatin1(key)).toString();
    EXPECT_EQ(pressed, tableKeys);

    for (const auto& [key, command] : keys) {
        SCOPED_TRACE(key);
        // The previous command may have changed the page or moved the focus, so each round starts
        // again from the editor view with the window focused.
        window->Host().ShowEditorView();
        window->setFocus();
        ran.clear();
        // keyClick wants the key and its modifiers apart: "Shift+Ctrl+N" is split into the N key
        // with Shift and Control. The index takes the first combination, and these sequences have
        // just one.
        const QKeyCombination combination = QKeySequence(QString::fromLatin1(key))[0];
        QTest::keyClick(window.get(), combination.key(), combination.keyboardModifiers());
        // Compares the whole list, so a second command started by the same key fails as surely as
        // a missing one.
        EXPECT_EQ(ran, *command ? QStringList{QString::fromLatin1(command)} : QStringList());
        // The Preferences dialog F10 opens would take the next keys.
        if (QDialog* dialog = window->Host().Preferences().Dialog()) dialog->reject();
    }
    // The last key was Alt+F4, so the window must have closed through actFileExit.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, MenusAndToolBarShowTheCommandsInTheirPlaces)
{
    auto window = MakeWindow();
    QStringList titles;
    // Titles are compared with their "&" access-key marks, so moving or dropping a mark fails as
    // well.
    for (QAction* item : window->menuBar()->actions()) titles << item->text();
    EXPECT_EQ(titles, Names({"&File", "Edit", "&Content", "&Tools", "&Help"}));

    // A command may stand in more than one menu, as actProjRemoveMissing does in mnuContent and
    // mnuTools. popMRU is left out because its entries depend on the recent projects; it has a
    // test of its own.
    const QList<QPair<const char*, QStringList>> menus = {
        {"mnuFile", Names({"actProjNew", "-", "actProjOpen", "-", "actProjSave", "-", "actProjProp", "-",
                           "actProjClose", "-", "actFileExit"})},
        {"mnuEdit", Names({"actEditCut", "actEditCopy", "actEditPaste", "-", "actEditFind", "actEditReplace"})},
        {"mnuContent",
         Names({"[mnuContentNew]", "-", "actFIleOpen", "-", "actFileSave", "actFileSaveAs", "actFileSaveAll", "-",
                "actProjAdd", "actProjEdit", "actProjDel", "-", "actProjRemoveDuplicates", "actProjRemoveMissing"})},
        {"mnuContentNew", Names({"actProjNewSource", "actProjNewScriptFile"})},
        {"mnuTools", Names({"actToolsClearLog", "actProjRemoveMissing"})},
        {"mnuHelp", Names({"actHelpContents", "-", "actHelpAbout"})},
        {"popSave", Names({"actFileSave", "-", "actFileSaveAs", "-", "actFileSaveAll", "-", "actFileSaveAsTemplate"})},
        {"popNew", Names({"actProjNew", "-", "actProjNewSource"})},
        {"popNewFile", Names({"actProjNewSource", "-", "actProjNewScriptFile"})},
        {"popClose", Names({"actFileClose", "actFileCloseAll"})},
    };
    for (const auto& [name, entries] : menus) {
        auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
        // The name is streamed into the failure, since the same checks serve ten menus.
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(Entries(menu->actions()), entries) << name;
        EXPECT_TRUE(menu->toolTipsVisible()) << name;
    }
    // The "New" item shows Ctrl+N beside it without taking the key from New File.
    auto* newMenu = window->findChild<QMenu*>(QStringLiteral("mnuContentNew"));
    // A menu draws the text after a tab in its shortcut column, so Ctrl+N here is mere text. A
    // true shortcut on this action would compete with actFileNew for the key.
    EXPECT_EQ(newMenu->menuAction()->text(), QStringLiteral("&New\tCtrl+N"));
    EXPECT_TRUE(newMenu->menuAction()->shortcut().isEmpty());

    QToolBar* toolBar = window->ToolBar1();
    EXPECT_EQ(toolBar->iconSize(), QSize(22, 22));
    EXPECT_EQ(Entries(toolBar->actions()), Names({"actFileNew", "-", "actProjOpen", "actProjSave", "-", "actFIleOpen",
                                                  "actFileSave", "-", "actFileSaveAll", "-", "actFileClose",
                                                  "actFileCloseAll", "-", "actHelpContents", "actHelpAbout"}));
    // Asks the tool bar for the button it made for an action and gives the name of its menu. A
    // missing button and a button without a menu both give an empty string.
    const auto dropDownOf = [&](const char* action) {
        auto* button =
            qobject_cast<QToolButton*>(toolBar->widgetForAction(ActionNamed(*window, QLatin1String(action))));
        return button && button->menu() ? button->menu()->objectName() : QString();
    };
    EXPECT_EQ(dropDownOf("actFileNew"), QStringLiteral("popNew"));
    EXPECT_EQ(dropDownOf("actProjOpen"), QStringLiteral("popMRU"));
    EXPECT_EQ(dropDownOf("actProjSave"), QString());
}

TEST_F(MainWindowTest, RibbonShowsTabsPanesAndButtons)
{
    auto window = MakeWindow();
    TRibbonBar* ribbon = window->tbMain();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->objectName(), QStringLiteral("tbMain"));
    EXPECT_EQ(ribbon->MenuButton()->text(), QStringLiteral("Menu"));
    // Compares the number of entries alone; the titles of the menu bar are checked in the menu
    // test.
    EXPECT_EQ(ribbon->MenuButton()->menu()->actions().size(), window->menuBar()->actions().size());

    // "tab/pane" -> buttons as "caption=action", "L"arge or "S"mall, and the drop-down menu.
    const QList<QPair<const char*, QStringList>> expected = {
        {"Main/Application", Names({"Exit=actFileExit L", "Settings=actFileSettings L", "Welcome=actViewerHelp L",
                                    "Editor=actViewerMain L"})},
        {"Main/Project", Names({"New Project=actProjNew L", "Open=actProjOpen L popMRU", "Save=actProjSave L",
                                "Properties=actProjProp L", "Publish=actProjPublish L"})},
        {"Main/File", Names({"Open=actFIleOpen L", "Save=actFileSave L popSave", "Save All=actFileSaveAll L",
                             "Close File=actFileClose L popClose"})},
        {"Main/Contents",
         Names({"New=actProjNewSource L popNewFile", "Add=actProjAdd S", "Edit=actProjEdit S", "Delete=actProjDel S"})},
        {"Main/Clipboard",
         Names({"Cut=actEditCut S", "Copy=actEditCopy S", "Paste=actEditPaste S", "Save as Snip=actEditSaveAsSnip S",
                "Find=actEditFind S", "Replace=actEditReplace S"})},
        {"Main/Tools", Names({"ZorvoTags=actToolsZorvoTags L"})},
        {"Main/Help", Names({"Contents=actHelpContents L", "About=actHelpAbout L"})},
        {"Project/Project Files",
         Names({"New Project=actProjNew L", "Open=actProjOpen L popMRU", "Save=actProjSave L"})},
        {"Project/Settings", Names({"Properties=actProjProp L"})},
        {"Project/Tools",
         Names({"Remove Duplicates=actProjRemoveDuplicates L", "Remove Missing=actProjRemoveMissing L"})},
        {"Project/Publish", Names({"Publish=actProjPublish L"})},
        {"Tabs/Tabs", Names({"Save All=actFileSaveAll L", "Close File=actFileClose L", "Close All=actFileCloseAll L"})},
        {"Tools/Tools", Names({"Zorvo Tags=actToolsZorvoTags L", "Clear Log=actToolsClearLog L"})},
    };
    // The tabs, panes and buttons are flattened in ribbon order, so a pane or button that has
    // moved fails the comparison too.
    QList<QPair<QString, QStringList>> actual;
    QStringList tabs;
    for (TRibbonTab* tab : ribbon->Tabs()) {
        tabs << tab->Caption();
        for (TRibbonPane* pane : tab->Panes()) {
            QStringList buttons;
            for (TRibbonButton* button : pane->Buttons()) {
                // Builds the same text as the expected rows: "Open=actProjOpen L popMRU" is a
                // large button with the caption "Open" that runs actProjOpen and drops down
                // popMRU. The caption is the button's own and may differ from the action's text,
                // as "Welcome" does from "Welcome/Help".
                QString entry =
                    button->Caption() + QLatin1Char('=') + button->Action()->objectName() +
                    (button->Size() == TRibbonButton::TSize::Large ? QStringLiteral(" L") : QStringLiteral(" S"));
                if (button->menu()) entry += QLatin1Char(' ') + button->menu()->objectName();
                buttons << entry;
                // For a command without a hint, such as actEditCut, this expects an empty tool tip
                // rather than the caption.
                EXPECT_EQ(button->toolTip(), button->Action()->statusTip());
                EXPECT_EQ(button->iconSize().width(), button->Size() == TRibbonButton::TSize::Large ? 32 : 22);
                EXPECT_FALSE(button->icon().isNull()) << entry.toStdString();
            }
            actual.append({tab->Caption() + QLatin1Char('/') + pane->Caption(), buttons});
        }
    }
    EXPECT_EQ(tabs, Names({"Main", "Project", "Tabs", "Tools"}));
    // Has to stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first;
    }

    // A ribbon button runs its action; the settings command shows its button.
    window->show();
    // Tab 0 is Main, pane 0 is Application, button 3 is Editor; button 1, used further down, is
    // Settings. The rows checked above fix these positions.
    TRibbonButton* editor = ribbon->Tabs()[0]->Panes()[0]->Buttons()[3];
    editor->click();
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    EXPECT_TRUE(editor->isChecked());
    EXPECT_TRUE(ribbon->Tabs()[0]->Panes()[0]->Buttons()[1]->isVisible());
}

TEST_F(MainWindowTest, LayoutHasTheNamedControls)
{
    auto window = MakeWindow();
    // Searches for QObject rather than QWidget, because tmrUpdate is a timer and not a widget.
    for (const char* name : {"tbMain", "nbMain", "pgIntro", "pgMain", "ToolBar1", "pcTools", "pcMDI", "pcBottom",
                             "pnlOutput", "lbReport", "tmrUpdate"})
        EXPECT_NE(window->findChild<QObject*>(QLatin1String(name)), nullptr) << name;

    // The side panel's tabs are the side views the features add, in the order of their numbers
    // whatever the order of adding; an id is taken once.
    TWorkbenchHost& host = window->Host();
    QTabWidget* tools = window->pcTools();
    EXPECT_EQ(tools->count(), 0);
    // Adds a side view whose content is a label showing the title, and hands back what AddToolView
    // returns: the view's widget, or null when the id is taken.
    const auto side = [&](const char* id, const char* title, const char* icon, int order) {
        return host.AddToolView({QLatin1String(id), QLatin1String(title), QLatin1String(icon), TToolArea::Side, order,
                                 new QLabel(QLatin1String(title))});
    };
    // Added with the orders 40, 10, 30, 20, so sorting is needed to reach project, templates,
    // snippets, browser. Templates, with 20, must then be at index 1.
    side("tsBrowser", "File Browser", "system-file-manager", 40);
    side("tsProject", "Project", "project-development", 10);
    side("tsSnips", "Snippets", "code-context", 30);
    QWidget* templates = side("tsTemplates", "Templates", "document-new-from-template", 20);
    // Order 5 would put this view first if it were accepted; the null result and the count of four
    // show that it was turned away.
    EXPECT_EQ(side("tsSnips", "Again", "code-context", 5), nullptr);
    ASSERT_EQ(tools->count(), 4);
    EXPECT_EQ(tools->widget(1), templates);
    EXPECT_EQ(host.ToolView(QStringLiteral("tsTemplates")), templates);
    // findChild looks below the object it is called on, so the returned widget is a container
    // around the label and not the label itself.
    EXPECT_EQ(templates->findChild<QLabel*>()->text(), QStringLiteral("Templates"));
    for (const char* name : {"tsProject", "tsTemplates", "tsSnips", "tsBrowser"})
        EXPECT_EQ(tools->widget(tools->indexOf(host.ToolView(QLatin1String(name)))),
                  window->findChild<QWidget*>(QLatin1String(name)));
    // Four tabs the user reaches, each known by its icon and tool tip.
    for (int i = 0; i < tools->count(); ++i) {
        EXPECT_TRUE(tools->tabText(i).isEmpty());
        EXPECT_FALSE(tools->tabIcon(i).isNull());
        EXPECT_TRUE(tools->isTabVisible(i));
    }
    // Index 3 is the browser with order 40. Its title appears as the tool tip, because the tab
    // itself carries no text.
    EXPECT_EQ(tools->tabToolTip(3), QStringLiteral("File Browser"));
    EXPECT_EQ(window->tmrUpdate()->interval(), 500);
    EXPECT_TRUE(window->tmrUpdate()->isActive());

    // The log pane's title bar: "Log" and a button "X" that hides the pane.
    window->show();
    window->Host().SetLogEnabled(true);
    // isHidden() tells whether the pane itself was hidden. isVisible() would also depend on the
    // widgets around it being on screen.
    EXPECT_FALSE(window->pnlOutput()->isHidden());
    // findChild returns a single match, so this relies on the close button being the one tool
    // button found in the pane; the text check below confirms it.
    auto* close = window->pnlOutput()->findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("X"));
    auto* caption = window->pnlOutput()->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Log"));
    close->click();
    EXPECT_TRUE(window->pnlOutput()->isHidden());
}

TEST_F(MainWindowTest, CaptionFollowsTheProjectAtEveryTick)
{
    auto window = MakeWindow();
    // Before the first tick the title is the bare application name; the longer caption comes from
    // the timer.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo"));
    // The first tick comes within half a second.
    QElapsedTimer clock;
    // The tick is due after 500 ms. The wait allows up to 1000 ms, so that a late tick is still
    // seen, and the limit of 700 ms then judges how late it was.
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("[Untitled] :  .:Vellumo:."), 1000);
    EXPECT_LT(clock.elapsed(), 700);
    EXPECT_EQ(window->ApplicationTitle(), QStringLiteral("Vellumo"));

    // Caption is the window title and Title the application title; both are expected to follow
    // from Project and Modified at a tick.
    struct Case {
        QString Project;
        bool Modified;
        QString Caption;
        QString Title;
    };
    // Without a project the modified flag leaves no trace in the caption. With one, the folder is
    // dropped, so "/sites/site.Vellumo" shows as "site.Vellumo", and the flag adds "Modified :"
    // after the name.
    const QList<Case> cases = {
        {QString(), true, QStringLiteral("[Untitled] :  .:Vellumo:."), QStringLiteral("Vellumo")},
        {QStringLiteral("/sites/site.Vellumo"), false, QStringLiteral("[site.Vellumo] :  .:Vellumo:."),
         QStringLiteral("site.Vellumo")},
        {QStringLiteral("/sites/site.Vellumo"), true, QStringLiteral("[site.Vellumo] : Modified :  .:Vellumo:."),
         QStringLiteral("site.Vellumo")},
    };
    for (const Case& c : cases) {
        window->Host().SetProjectFile(c.Project);
        window->Host().SetProjectModified(c.Modified);
        // Runs the tick by hand, so that the cases need not wait half a second each.
        window->tmrUpdateTimer();
        EXPECT_EQ(window->windowTitle(), c.Caption);
        EXPECT_EQ(window->ApplicationTitle(), c.Title);
    }
}

TEST_F(MainWindowTest, TabAreaIsShownOnlyWhileItHoldsTabsAndTabChangeMarksProjectModified)
{
    auto window = MakeWindow();
    window->show();
    // The tick with no tabs open must leave the tab area hidden.
    window->tmrUpdateTimer();
    EXPECT_TRUE(window->pcMDI()->isHidden());
    window->pcMDI()->addTab(new QWidget, QStringLiteral("a.html"));
    window->pcMDI()->addTab(new QWidget, QStringLiteral("b.html"));
    EXPECT_TRUE(window->pcMDI()->isHidden());  // only the timer shows it
    window->tmrUpdateTimer();
    EXPECT_FALSE(window->pcMDI()->isHidden());

    // Cleared after the tabs were added, because adding the first one already moved the current
    // index from -1 to 0 and may have set the flag.
    window->Host().SetProjectModified(false);
    // The first tab is still current, so this is a true change; setting the index it already has
    // would emit nothing.
    window->pcMDI()->setCurrentIndex(1);
    EXPECT_TRUE(window->Host().ProjectModified());

    while (window->pcMDI()->count() > 0) delete window->pcMDI()->widget(0);
    // Deleting a page also removes its tab, so the count has reached 0 and this tick must hide the
    // area.
    window->tmrUpdateTimer();
    EXPECT_TRUE(window->pcMDI()->isHidden());
}

TEST_F(MainWindowTest, AddToLogRecordsOnlyWhileTheLogSwitchIsOn)
{
    auto window = MakeWindow();
    window->show();
    // Off at start: nothing is logged and the pane stays hidden.
    EXPECT_FALSE(window->Host().LogEnabled());
    // Sent while the switch is off, so the line is dropped and not kept for later: the count below
    // is 2 after two more lines, not 3.
    window->Host().AddToLog(QStringLiteral("saved a.html"));
    EXPECT_EQ(window->lbReport()->count(), 0);
    EXPECT_TRUE(window->pnlOutput()->isHidden());

    window->Host().SetLogEnabled(true);
    window->Host().AddToLog(QStringLiteral("first"));
    window->pnlOutput()->hide();  // the "X" button
    window->Host().AddToLog(QStringLiteral("second"));
    // Stops the test if a line is missing, because item() gives null for a row that does not
    // exist.
    ASSERT_EQ(window->lbReport()->count(), 2);
    const QLocale locale = QLocale::system();
    // The stamp is the short date, a space and the long time in the system's locale. The moment is
    // a fixed one, while its spelling changes with the machine, so the expected text is built here
    // and not written out.
    const QString stamp = locale.toString(QDate(2026, 3, 14), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(QTime(9, 26, 53), QLocale::LongFormat);
    EXPECT_EQ(window->lbReport()->item(0)->text(), stamp + QStringLiteral(" - first"));
    EXPECT_EQ(window->lbReport()->item(1)->text(), stamp + QStringLiteral(" - second"));
    EXPECT_EQ(window->lbReport()->currentRow(), 1);
    EXPECT_FALSE(window->pnlOutput()->isHidden());  // the next line shows the pane again

    // Switching off hides the pane and ignores the third line, but keeps the two lines already
    // there.
    window->Host().SetLogEnabled(false);
    window->Host().AddToLog(QStringLiteral("third"));
    EXPECT_EQ(window->lbReport()->count(), 2);
    EXPECT_TRUE(window->pnlOutput()->isHidden());
}

TEST_F(MainWindowTest, ARunOfLogLinesIsLaidOutOnceAndEndsOnItsLastLine)
{
    auto window = MakeWindow();
    // A hidden list puts off its layout, so the window is shown before anything is counted.
    window->show();
    window->Host().ShowEditorView();
    window->Host().SetLogEnabled(true);
    QListWidget* log = window->lbReport();
    // setItemDelegate() does not take ownership; the list as parent is what deletes the delegate.
    auto* sizes = new TCountingDelegate(log);
    log->setItemDelegate(sizes);
    // A publish run's lines arrive in one go; a layout for each of them made that quadratic.
    constexpr int Lines = 400;
    for (int i = 0; i < Lines; ++i) window->Host().AddToLog(QStringLiteral("line %1 of a long run").arg(i));
    // The current row is checked at once, but scrolling may wait for the event loop. The next
    // check therefore keeps processing events until the last line lies wholly inside the viewport.
    EXPECT_EQ(log->currentRow(), Lines - 1);
    QTRY_VERIFY(log->viewport()->rect().contains(log->visualItemRect(log->item(Lines - 1))));
    // 4 * 400 allows 1600 requests, a few passes over the list. A layout for each added line would
    // ask 1 + 2 + ... + 400 = 80200 times.
    EXPECT_LT(sizes->Asked, 4 * Lines);

    // A stored log replaced at once ends the same way.
    sizes->Asked = 0;
    QStringList stored;
    for (int i = 0; i < Lines; ++i) stored << QStringLiteral("stored %1").arg(i);
    // Replaces the lines in a single call, which takes another route than AddToLog but must meet
    // the same limit and end on the last line.
    window->Host().SetLogLines(stored);
    EXPECT_EQ(log->currentRow(), Lines - 1);
    QTRY_VERIFY(log->viewport()->rect().contains(log->visualItemRect(log->item(Lines - 1))));
    EXPECT_LT(sizes->Asked, 4 * Lines);
}

TEST_F(MainWindowTest, TemporaryFilesAreListedOnceAndDeleted)
{
    auto window = MakeWindow();
    TTestDir dir;
    const QString a = dir.File(QStringLiteral("a.preview.html"));
    const QString b = dir.File(QStringLiteral("b.preview.html"));
    WriteBytes(a, "a");
    WriteBytes(b, "b");
    window->Host().RegisterTempFile(a);
    window->Host().RegisterTempFile(a);
    window->Host().RegisterTempFile(dir.File(QStringLiteral("missing.html")));
    window->Host().RegisterTempFile(b);
    // Four registrations give two entries: the second "a" is a duplicate and missing.html does not
    // exist on disk. The order is that of registering.
    EXPECT_EQ(window->Host().TempFileList(), (QStringList{a, b}));

    QFile::remove(b);  // gone already: no complaint
    window->Host().DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(a));
    // The list is emptied as well, although b could no longer be deleted.
    EXPECT_TRUE(window->Host().TempFileList().isEmpty());
    EXPECT_TRUE(m_prompter->Calls.isEmpty());

    // Shut-down deletes what is left.
    WriteBytes(a, "a");
    // The file had to be written again first, because the deletion above removed it and a path
    // that does not exist is not listed.
    window->Host().RegisterTempFile(a);
    window->show();
    window->close();
    EXPECT_FALSE(QFileInfo::exists(a));
}

TEST_F(MainWindowTest, ViewCommandsSwitchPagesAndCheckMarksFollow)
{
    auto window = MakeWindow();
    QAction* help = window->Action(TCommand::actViewerHelp);
    QAction* main = window->Action(TCommand::actViewerMain);
    // Checks the page and both marks together, so a mark left behind on the other command is
    // noticed too.
    const auto expectPage = [&](int page) {
        EXPECT_EQ(window->nbMain()->currentIndex(), page);
        EXPECT_EQ(help->isChecked(), page == TfrmMain::PageIntro);
        EXPECT_EQ(main->isChecked(), page == TfrmMain::PageMain);
    };
    // The welcome view is in front at start.
    expectPage(TfrmMain::PageIntro);

    main->trigger();
    expectPage(TfrmMain::PageMain);
    // Triggering a checkable action normally flips its mark, so a second trigger could clear it
    // while the page stays.
    main->trigger();  // again: stays, keeps its mark
    expectPage(TfrmMain::PageMain);

    help->trigger();
    expectPage(TfrmMain::PageIntro);

    // Document and project commands put the editor view in front; edit commands do not.
    window->Action(TCommand::actEditCopy)->trigger();
    expectPage(TfrmMain::PageIntro);
    // One command from each of several groups. The welcome view is put back before each, so the
    // command has to make the switch itself and cannot profit from the one before.
    for (const char* name : {"actFileSave", "actProjPublish", "actToolsZorvoTags", "actFileNew"}) {
        help->trigger();
        ActionNamed(*window, QLatin1String(name))->trigger();
        SCOPED_TRACE(name);
        expectPage(TfrmMain::PageMain);
    }
    // This test gives these commands no handler, and running them that way must not raise a
    // message.
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
}

TEST_F(MainWindowTest, CommandErrorsAreReportedWithTheSystemsMessage)
{
    auto window = MakeWindow();
    bool after = false;
    // The exception is thrown inside a slot, and Qt does not support exceptions passing through
    // its signal delivery. It has to be caught around the command and turned into a message.
    window->Host().SetCommand(TCommand::actProjSave, [&] {
        throw EInOutError(QStringLiteral("/sites/site.Vellumo: No space left on device"));
        after = true;
    });
    window->Action(TCommand::actProjSave)->trigger();
    EXPECT_FALSE(after);
    // The text is "Error: " followed by the exception's message unchanged, and it is reported
    // once.
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Error: /sites/site.Vellumo: No space left on device")});

    // A command that works runs once.
    int runs = 0;
    // Replaces the handler set above; if that one were still in place, it would throw again and
    // runs would not tell the whole story.
    window->Host().SetCommand(TCommand::actProjSave, [&] { ++runs; });
    window->Action(TCommand::actProjSave)->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, DroppedFilesNeedAProject)
{
    auto window = MakeWindow();
    QStringList added;
    // Assigns instead of appending, so the list holds the files of the latest drop.
    QObject::connect(&window->Host(), &TWorkbenchHost::FilesDropped, [&](const QStringList& files) { added = files; });
    // Plays a drop by sending the two events straight to the window. The events keep a pointer to
    // the mime data, which therefore has to outlive both; sendEvent returns after delivery, so a
    // local object is enough.
    const auto drop = [&] {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/sites/a.html")),
                      QUrl::fromLocalFile(QStringLiteral("/sites/b.css"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // The drag is accepted even without a project; the refusal comes at the drop, where the
        // user can be told why.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    };
    drop();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: Please create a project first!")});
    EXPECT_TRUE(added.isEmpty());

    // Cleared so that the check after the second drop covers that drop alone.
    m_prompter->Calls.clear();
    window->Host().SetProjectFile(QStringLiteral("/sites/site.Vellumo"));
    drop();
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
    EXPECT_EQ(added, (QStringList{QStringLiteral("/sites/a.html"), QStringLiteral("/sites/b.css")}));
}

TEST_F(MainWindowTest, FirstArgumentOpensAProjectOrADocument)
{
    // Project tells which way the argument must go: true for OpenProjectRequested, false for the
    // document area.
    struct Case {
        QString Argument;
        bool Project;
    };
    // The last part of the path must end in ".vellumo" in any mixture of cases. "site.Vellumo.bak"
    // ends differently, "folder.vellumo/page" has it on the folder, and "Vellumo" lacks the dot,
    // so these three are documents.
    const QList<Case> cases = {
        {QStringLiteral("/sites/site.Vellumo"), true},      {QStringLiteral("/sites/SITE.VELLUMO"), true},
        {QStringLiteral("relative.vellumo"), true},         {QStringLiteral("/sites/index.html"), false},
        {QStringLiteral("/sites/site.Vellumo.bak"), false}, {QStringLiteral("/sites/folder.vellumo/page"), false},
        {QStringLiteral("/sites/Vellumo"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Argument.toStdString());
        // The second argument is there to be ignored; opening it would add another path to the
        // lists below.
        auto window = MakeWindow({c.Argument, QStringLiteral("/ignored/second.html")});
        QStringList projects, files;
        // This connection and the default kind below must be in place before show(), since the
        // first show opens the argument.
        QObject::connect(&window->Host(), &TWorkbenchHost::OpenProjectRequested,
                         [&](const QString& path) { projects << path; });
        // Records the path and returns null, so no document widget is needed to see which way the
        // argument went.
        window->Host().Documents().RegisterDefaultKind([&](const QString& path) -> QWidget* {
            files << path;
            return nullptr;
        });
        for (const char* id : {"tsProject", "tsTemplates", "tsSnips"})
            window->Host().AddToolView({QLatin1String(id), QString(), QString(), TToolArea::Side, 0, nullptr});
        // Selects the last of the three tabs, so that the expected index 0 after show() can come
        // only from opening the argument.
        window->pcTools()->setCurrentIndex(2);
        window->show();
        EXPECT_EQ(projects, c.Project ? QStringList{c.Argument} : QStringList());
        EXPECT_EQ(files, c.Project ? QStringList() : QStringList{c.Argument});
        EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
        EXPECT_TRUE(window->Action(TCommand::actViewerMain)->isChecked());
        EXPECT_EQ(window->pcTools()->currentIndex(), 0);
        // Only the first show opens it.
        window->hide();
        window->show();
        // Counts both lists together: one opening in total after two shows, whichever way it went.
        EXPECT_EQ(projects.size() + files.size(), 1);
    }

    // Without arguments nothing opens and the welcome view stays in front.
    auto window = MakeWindow();
    int opened = 0;
    QObject::connect(&window->Host(), &TWorkbenchHost::OpenProjectRequested, [&] { ++opened; });
    // Both ways of opening raise the same counter, so zero rules out a project as well as a
    // document.
    window->Host().Documents().RegisterDefaultKind([&](const QString&) -> QWidget* {
        ++opened;
        return nullptr;
    });
    window->show();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageIntro);
}

TEST_F(MainWindowTest, RecentProjectsMenuListsExistingProjects)
{
    TTestDir sites;
    const QString first = sites.File(QStringLiteral("first.Vellumo"));
    const QString second = sites.File(QStringLiteral("second.Vellumo"));
    // Both files have to exist when they are added; one is deleted afterwards, which leaves a
    // recorded project without a file.
    WriteBytes(first, "[Project]\r\n");
    WriteBytes(second, "[Project]\r\n");
    auto window = MakeWindow();
    AddToRecent(window->Host().Profile().SettingsFile, first);
    AddToRecent(window->Host().Profile().SettingsFile, second);
    QFile::remove(first);

    QStringList opened;
    QObject::connect(&window->Host(), &TWorkbenchHost::OpenProjectRequested,
                     [&](const QString& path) { opened << path; });
    QMenu* menu = window->PopupMenu(QStringLiteral("popMRU"));
    // The menu fills itself on this signal, so sending it by hand builds the entries without a
    // popup on screen.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    // The entry shows the file name, while the full path goes to the status tip and to
    // OpenProjectRequested.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("second.Vellumo"));
    EXPECT_EQ(menu->actions()[0]->statusTip(), second);
    // Building the menu also cleans the stored list: the deleted project is gone from the settings
    // and not just from view.
    EXPECT_EQ(ReadRecentProjects(window->Host().Profile().SettingsFile), QStringList{second});
    emit menu->aboutToShow();  // rebuilt, not added to
    ASSERT_EQ(menu->actions().size(), 1);
    // The action is fetched again after the rebuild, because a pointer kept from before it might
    // no longer be valid.
    menu->actions()[0]->trigger();
    EXPECT_EQ(opened, QStringList{second});
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
}
