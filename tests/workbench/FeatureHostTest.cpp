// A feature written against the host alone: its command runs from its key, its menu entry, its
// ribbon button and its tool bar button; its panels show in the side panel and the bottom area.
// Keys and names are checked where a feature registers them.
#include "TestFeature.h"
#include "support/MainWindowFixture.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "workbench/BackgroundJobs.h"
#include "workbench/Preferences.h"
#include "workbench/PreferencesDialog.h"
#include "workbench/RibbonBar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Collects the program's warnings while it lives.
class TWarningCatcher {
public:
    // Qt hands back the handler that was in force, and the destructor restores it. Catchers that
    // overlap must therefore end in the reverse order of their start, or an old handler comes back
    // too early.
    TWarningCatcher() { m_previous = qInstallMessageHandler(&TWarningCatcher::Catch); }
    ~TWarningCatcher() { qInstallMessageHandler(m_previous); }
    TWarningCatcher(const TWarningCatcher&) = delete;
    TWarningCatcher& operator=(const TWarningCatcher&) = delete;
    // Static because a Qt message handler is a plain function without an object to write to. The
    // list outlives each catcher and is shared by all of them, so clear it before counting on its
    // contents.
    static inline QStringList Warnings;

private:
    static void Catch(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Other kinds of message are dropped here, since the previous handler is not called. Debug
        // output goes missing while a catcher lives.
        if (type == QtWarningMsg) Warnings << text;
    }
    QtMessageHandler m_previous = nullptr;
};

QAction* WindowAction(const TfrmMain& window, const QString& name)
{
    // Only the window's own children count, so an action of the same name deeper in the widget
    // tree is not mistaken for a command. The result is null when there is none.
    return window.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// Gives the least a command needs. Place, Handler and NeedsEditorView keep their defaults, so a
// test sets only what it is about; an empty key asks for no key.
TFeatureCommand Probe(const QString& name, const QString& key = QString())
{
    TFeatureCommand command;
    command.Name = name;
    command.Caption = QStringLiteral("Probe");
    command.Key = key;
    return command;
}

}  // namespace

class FeatureHostTest : public MainWindowTest {
protected:
    // The feature is installed before the window is shown, as at a program start. Key presses
    // depend on an active window, hence the wait at the end; when it fails, GoogleTest skips the
    // test body.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        m_feature = InstallTestFeature(m_window->Host());
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    TWorkbenchHost& Host() const { return m_window->Host(); }
    QMenu* MainMenu(const QString& name) const { return m_window->menuBar()->findChild<QMenu*>(name); }

    // Sends only the first combination of the key: for "Ctrl+Alt+K, Ctrl+D" that would be
    // Ctrl+Alt+K alone. The focus goes to the window itself first, so that no input field inside
    // it takes the key press.
    void PressKey(const QString& key)
    {
        m_window->setFocus();
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(m_window.get(), combination.key(), combination.keyboardModifiers());
    }

    std::unique_ptr<TfrmMain> m_window;
    // A plain pointer that goes with the window it was installed in. A test that makes a new
    // window must install the feature again and replace this pointer too.
    TTestFeature* m_feature = nullptr;
};

TEST_F(FeatureHostTest, FeatureCommandRunsFromItsKeyMenuRibbonAndToolBar)
{
    const TCommandRegistration& registration = m_feature->Registration();
    QAction* action = registration.Action;
    ASSERT_NE(action, nullptr);
    // An empty refusal means that the host turned nothing down. Qt compares a null and an empty
    // string as equal, so either passes.
    EXPECT_EQ(registration.Refusal, QString());
    EXPECT_EQ(WindowAction(*m_window, TestFeatureNames::Command), action);
    EXPECT_EQ(Host().CommandAction(TestFeatureNames::Command), action);
    EXPECT_EQ(action->text(), QStringLiteral("Count Runs"));
    // The tool tip is put together from the key in capitals and the command's hint. The status tip
    // repeats it, key included.
    EXPECT_EQ(action->toolTip(), QStringLiteral("[SHIFT+CTRL+T] - Counts how often it ran"));
    EXPECT_EQ(action->statusTip(), action->toolTip());
    EXPECT_EQ(action->property("iconName").toString(), QStringLiteral("accessories-calculator"));
    EXPECT_EQ(action->shortcut(), QKeySequence(TestFeatureNames::Key));

    // The key works from the welcome view and brings the editor view to the front first.
    ASSERT_EQ(m_window->nbMain()->currentIndex(), TfrmMain::PageIntro);
    PressKey(TestFeatureNames::Key);
    // The run count goes up by one for each way in: 1 after the key, 2 after the ribbon button, 3
    // after the tool bar button. A trigger that fired twice would show at once.
    EXPECT_EQ(m_feature->Runs(), 1);
    EXPECT_EQ(m_window->nbMain()->currentIndex(), TfrmMain::PageMain);
    EXPECT_EQ(m_feature->SideLabel()->text(), QStringLiteral("1"));

    // The menu entry stands at its position, separators counted, in the main menu and in the
    // ribbon's menu, which shows the same menus.
    QMenu* tools = MainMenu(TestFeatureNames::Menu);
    ASSERT_NE(tools, nullptr);
    // Must be greater, not equal: the last valid index is size minus one, and at() does not allow
    // an index beyond it.
    ASSERT_GT(tools->actions().size(), TestFeatureNames::MenuPosition);
    EXPECT_EQ(tools->actions().at(TestFeatureNames::MenuPosition), action);
    EXPECT_EQ(tools->actions().first(), m_window->Action(TCommand::actToolsClearLog));
    QMenu* ribbonMenu = m_window->tbMain()->MenuButton()->menu();
    // Both places show the same QMenu object, recognised by its menuAction, so one insertion
    // serves the main menu and the ribbon's menu.
    EXPECT_TRUE(ribbonMenu->actions().contains(tools->menuAction()));

    // A new pane on the existing tab, after the tab's own panes, with a large button.
    TRibbonTab* tab = m_window->tbMain()->Tab(TestFeatureNames::RibbonTab);
    ASSERT_NE(tab, nullptr);
    const QList<TRibbonTab*> tabs = m_window->tbMain()->Tabs();
    // Looking the tab up by its caption would succeed even if the feature had made a second tab of
    // that name. Counting the captions proves that the existing one was used.
    EXPECT_EQ(std::count_if(tabs.cbegin(), tabs.cend(),
                            [](const TRibbonTab* each) { return each->Caption() == TestFeatureNames::RibbonTab; }),
              1);
    TRibbonPane* pane = tab->Pane(TestFeatureNames::RibbonPane);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(tab->Panes().last(), pane);
    auto* button =
        m_window->tbMain()->findChild<TRibbonButton*>(QStringLiteral("btnRibbon_") + TestFeatureNames::Command);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), pane);
    EXPECT_EQ(button->Size(), TRibbonButton::TSize::Large);
    EXPECT_EQ(button->Caption(), QStringLiteral("Count Runs"));
    EXPECT_EQ(button->toolTip(), action->toolTip());
    // Only the buttons of the tab in front are visible, so the feature's tab has to come forward
    // before its button can be clicked.
    m_window->tbMain()->SetCurrentTab(m_window->tbMain()->Tabs().indexOf(tab));
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_feature->Runs(), 2);

    // Last on the editor view's tool bar.
    EXPECT_EQ(m_window->ToolBar1()->actions().last(), action);
    // The tool bar makes its own button for an action, and this finds it. It is null when the
    // action is not on the bar.
    QWidget* toolButton = m_window->ToolBar1()->widgetForAction(action);
    ASSERT_NE(toolButton, nullptr);
    QTRY_VERIFY(toolButton->isVisible());
    QTest::mouseClick(toolButton, Qt::LeftButton);
    EXPECT_EQ(m_feature->Runs(), 3);
    // The prompter records the dialogs the program asked for. An empty list shows that none of the
    // three runs ended in an error box or a question.
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FeatureHostTest, ErrorOfAFeatureCommandIsShownInAnErrorBox)
{
    TFeatureCommand command = Probe(QStringLiteral("actProbeFails"));
    // The exception must be caught before it leaves the triggered signal, since Qt does not
    // support exceptions that pass through its event handling. The text of what() is what the user
    // gets to see.
    command.Handler = [] { throw std::runtime_error("Disk on fire"); };
    QAction* action = Host().AddCommand(command).Action;
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Error: Disk on fire")});
    // Without NeedsEditorView the view stays as it was.
    EXPECT_EQ(m_window->nbMain()->currentIndex(), TfrmMain::PageIntro);
}

TEST_F(FeatureHostTest, FeaturePanelsShowInTheSidePanelAndTheBottomArea)
{
    QTabWidget* side = m_window->pcTools();
    QTabWidget* bottom = m_window->pcBottom();
    // The pages are looked up by object name, which is the name the feature registered the view
    // under. The search starts at each tab widget, so a panel in the wrong area is not found.
    auto* sidePage = side->findChild<QWidget*>(TestFeatureNames::SideView);
    auto* bottomPage = bottom->findChild<QWidget*>(TestFeatureNames::BottomView);
    ASSERT_NE(sidePage, nullptr);
    ASSERT_NE(bottomPage, nullptr);
    EXPECT_EQ(Host().ToolView(TestFeatureNames::SideView), sidePage);
    EXPECT_EQ(Host().ToolView(TestFeatureNames::BottomView), bottomPage);
    EXPECT_TRUE(sidePage->isAncestorOf(m_feature->SideLabel()));
    EXPECT_TRUE(bottomPage->isAncestorOf(m_feature->BottomLabel()));
    // The side panel shows only the icon, the title as the tool tip; the bottom area shows both.
    const int sideIndex = side->indexOf(sidePage);
    EXPECT_EQ(side->tabText(sideIndex), QString());
    EXPECT_EQ(side->tabToolTip(sideIndex), QStringLiteral("Test Side"));
    EXPECT_EQ(bottom->tabText(bottom->indexOf(bottomPage)), QStringLiteral("Test Bottom"));

    // The bottom area stays hidden until a view of it is shown; its "X" hides it again.
    m_window->Host().ShowEditorView();
    QApplication::processEvents();
    EXPECT_FALSE(bottom->isVisible());
    // Back to the welcome view, so that ShowToolView has to bring the editor view forward by
    // itself.
    Host().ShowIntroView();
    Host().ShowToolView(TestFeatureNames::BottomView);
    EXPECT_EQ(m_window->nbMain()->currentIndex(), TfrmMain::PageMain);
    QTRY_VERIFY(bottomPage->isVisible());
    EXPECT_EQ(bottom->currentWidget(), bottomPage);
    auto* close = bottom->findChild<QToolButton*>(QStringLiteral("btnCloseBottom"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // No waiting is needed here: the click is delivered at once, and hiding a widget takes effect
    // at once. Showing is given time with QTRY_VERIFY.
    EXPECT_FALSE(bottom->isVisible());
    Host().ShowToolView(TestFeatureNames::BottomView);
    QTRY_VERIFY(bottom->isVisible());
    // The call does the same as the "X", and a view hidden either way can be shown again.
    Host().HideBottomArea();
    EXPECT_FALSE(bottom->isVisible());

    Host().ShowToolView(TestFeatureNames::SideView);
    EXPECT_EQ(side->currentWidget(), sidePage);

    // The panels show what the feature's command did.
    m_window->Host().CommandAction(TestFeatureNames::Command)->trigger();
    // The fixture makes a new window and feature for each test, so the count starts at zero and
    // one trigger gives "1".
    EXPECT_EQ(m_feature->BottomLabel()->text(), QStringLiteral("1"));
}

TEST_F(FeatureHostTest, KeyHeldByAnotherCommandIsRefusedAndTheCommandAddedWithoutIt)
{
    struct TCase {
        const char* Name;
        // Written as a feature might write it, in any letter case; the refusal is compared with
        // Qt's own spelling of it.
        const char* Key;
        const char* Holder;  // the command that holds the key already; empty: the key is free
    };
    // In order: an accepted key holds it for the cases after it.
    const TCase cases[] = {
        {"actProbeFind", "ctrl+f", "actEditFind"},  // letter case does not matter
        {"actProbeFindAgain", "Ctrl+F", "actEditFind"},
        {"actProbePublish", "Ctrl+F5", "actProjPublish"},     // the table's second Ctrl+F5 holds no key
        {"actProbeSettings", "F10", "actFileSettings"},       // a hidden command keeps its key
        {"actProbeFeature", "Ctrl+Shift+T", "actTestCount"},  // an earlier feature command
        {"actProbeFree", "Ctrl+Alt+K", ""},
        {"actProbeLonger", "Ctrl+Alt+K, Ctrl+D", "actProbeFree"},  // the first key would run the other
        {"actProbeZorvo", "Ctrl+F6", "actToolsZorvoTags"},
        {"actProbePrefix", "Ctrl+Alt+J, Ctrl+J", ""},
        {"actProbeStart", "Ctrl+Alt+J", "actProbePrefix"},  // would leave the longer key unreachable
        {"actProbeBold", "Ctrl+Alt+B", "actEditorBold"},    // a key an editor holds itself
    };
    // This key is held by a name alone, and the last case expects that name in its refusal. It
    // must be reserved before the loop, or actProbeBold would simply get the key.
    Host().ReserveKey(QStringLiteral("actEditorBold"), QStringLiteral("Ctrl+Alt+B"));
    // Lives to the end of the test, so the warning about the second key further down is caught as
    // well and stays out of the test output.
    TWarningCatcher warnings;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // The list is static and still holds the warnings of the case before; without this the
        // comparison with a single warning would fail from the second refusal on.
        TWarningCatcher::Warnings.clear();
        const QString name = QString::fromLatin1(test.Name);
        const QString holder = QString::fromLatin1(test.Holder);
        // The commands stay registered from one case to the next. The free case gets Ctrl+Alt+K,
        // and so the next one, Ctrl+Alt+K followed by Ctrl+D, is refused with actProbeFree as the
        // holder.
        const TCommandRegistration registration = Host().AddCommand(Probe(name, QString::fromLatin1(test.Key)));
        ASSERT_NE(registration.Action, nullptr);
        EXPECT_EQ(WindowAction(*m_window, name), registration.Action);
        if (holder.isEmpty()) {
            EXPECT_EQ(registration.Refusal, QString());
            EXPECT_EQ(registration.Action->shortcut(), QKeySequence(QString::fromLatin1(test.Key)));
            EXPECT_TRUE(TWarningCatcher::Warnings.isEmpty());
            continue;
        }
        // A refused key costs the command only its key. The action exists and sits in the window
        // under its name, so menus and buttons can still run it.
        EXPECT_TRUE(registration.Action->shortcut().isEmpty());
        // Brings the key into Qt's spelling before comparing: "ctrl+f" becomes "Ctrl+F", and that
        // is the form the refusal must contain.
        const QString key = QKeySequence(QString::fromLatin1(test.Key)).toString();
        EXPECT_TRUE(registration.Refusal.contains(key)) << registration.Refusal.toStdString();
        EXPECT_TRUE(registration.Refusal.contains(name)) << registration.Refusal.toStdString();
        EXPECT_TRUE(registration.Refusal.contains(holder)) << registration.Refusal.toStdString();
        // The refusal goes out as exactly one warning with the same text, so a feature that
        // ignores the returned registration still leaves a trace.
        EXPECT_EQ(TWarningCatcher::Warnings, QStringList{registration.Refusal});
    }
    // Every key of a command counts, not only its first.
    QAction* replace = m_window->Action(TCommand::actEditReplace);
    // shortcut() returns the first key, so the command keeps it and gains Ctrl+Alt+H as its
    // second. The change comes after the window was built, so the host has to look at the keys the
    // action holds now.
    replace->setShortcuts({replace->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+H"))});
    const TCommandRegistration second =
        Host().AddCommand(Probe(QStringLiteral("actProbeSecondKey"), QStringLiteral("Ctrl+Alt+H")));
    EXPECT_TRUE(second.Refusal.contains(QStringLiteral("actEditReplace"))) << second.Refusal.toStdString();

    // The refused key still runs the command that holds it, and only that one.
    QStringList ran;
    // Each name is captured by value, because the loop variable is gone by the time the key is
    // pressed.
    for (const QString name : {QStringLiteral("actEditFind"), QStringLiteral("actProbeFind")})
        QObject::connect(Host().CommandAction(name), &QAction::triggered, [&ran, name] { ran << name; });
    Host().ShowEditorView();
    PressKey(QStringLiteral("Ctrl+F"));
    // If both actions held Ctrl+F, Qt would treat the key as ambiguous and trigger neither,
    // leaving the list empty. One entry proves that the refused command really has no key.
    EXPECT_EQ(ran, QStringList{QStringLiteral("actEditFind")});
}

TEST_F(FeatureHostTest, KeyThatIsNoKeyIsRefused)
{
    const TCommandRegistration registration =
        Host().AddCommand(Probe(QStringLiteral("actProbeNonsense"), QStringLiteral("Ctrl+Nonsense")));
    ASSERT_NE(registration.Action, nullptr);
    EXPECT_TRUE(registration.Action->shortcut().isEmpty());
    // Text that is no key has no proper spelling of its own, so the refusal quotes it as the
    // feature wrote it.
    EXPECT_TRUE(registration.Refusal.contains(QStringLiteral("Ctrl+Nonsense"))) << registration.Refusal.toStdString();
}

TEST_F(FeatureHostTest, CommandWithoutANameOrWithATakenNameIsNotAdded)
{
    // Taken after the fixture installed its feature, so the feature's own action is already in the
    // count.
    const int actionsBefore = m_window->findChildren<QAction*>(Qt::FindDirectChildrenOnly).size();
    const QAction* find = Host().CommandAction(QStringLiteral("actEditFind"));
    ASSERT_NE(find, nullptr);
    // Three ways to fail: no name, the name of a built-in command, and the name of another
    // feature's command.
    for (const QString& name : {QString(), QStringLiteral("actEditFind"), TestFeatureNames::Command}) {
        SCOPED_TRACE(name.toStdString());
        // The key is free and the menu exists, so the name is the only reason left for a refusal.
        TFeatureCommand command = Probe(name, QStringLiteral("Ctrl+Alt+Q"));
        command.Place.Menu = QStringLiteral("mnuTools");
        const TCommandRegistration registration = Host().AddCommand(command);
        EXPECT_EQ(registration.Action, nullptr);
        EXPECT_FALSE(registration.Refusal.isEmpty());
        // Every string contains the empty string, so the check would say nothing for the command
        // without a name.
        if (!name.isEmpty()) EXPECT_TRUE(registration.Refusal.contains(name)) << registration.Refusal.toStdString();
    }
    // A rejected command leaves no action behind in the window, not even one without a name, and
    // the names still lead to the actions that had them first.
    EXPECT_EQ(m_window->findChildren<QAction*>(Qt::FindDirectChildrenOnly).size(), actionsBefore);
    EXPECT_EQ(Host().CommandAction(QStringLiteral("actEditFind")), find);
    EXPECT_EQ(Host().CommandAction(TestFeatureNames::Command), m_feature->Registration().Action);
    // Three is the count without an entry from the rejected commands, each of which asked for a
    // place in this menu.
    EXPECT_EQ(MainMenu(QStringLiteral("mnuTools"))->actions().size(), 3);
    EXPECT_EQ(Host().CommandAction(QStringLiteral("actNoSuchCommand")), nullptr);
}

TEST_F(FeatureHostTest, CommandDeletedByItsFeatureGivesUpItsNameAndKey)
{
    QAction* action = Host().AddCommand(Probe(QStringLiteral("actProbeGone"), QStringLiteral("Ctrl+Alt+G"))).Action;
    ASSERT_NE(action, nullptr);
    // The feature may delete its action without telling the host. The lookup afterwards must give
    // null and not a pointer to the deleted action.
    delete action;
    EXPECT_EQ(Host().CommandAction(QStringLiteral("actProbeGone")), nullptr);
    const TCommandRegistration again =
        Host().AddCommand(Probe(QStringLiteral("actProbeGone"), QStringLiteral("Ctrl+Alt+G")));
    ASSERT_NE(again.Action, nullptr);
    // Both parts have to be free again: a name still taken would give no action, and a key still
    // held would give a refusal.
    EXPECT_EQ(again.Refusal, QString());
    EXPECT_EQ(again.Action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+G")));
}

TEST_F(FeatureHostTest, PlacesAreFoundOrMadeOnDemand)
{
    TRibbonBar* ribbon = m_window->tbMain();
    // The old number of tabs is also the index of the next one: with five tabs at 0 to 4, the new
    // tab is at 5. The check of the tab's text below relies on this.
    const int tabs = ribbon->Tabs().size();
    const int current = ribbon->CurrentTab();

    // A pop-up menu at the front; a main menu's position between its entries and separators.
    TFeatureCommand first = Probe(QStringLiteral("actProbeFirst"));
    first.Place.Menu = QStringLiteral("popSave");
    first.Place.MenuPosition = 0;
    first.Place.RibbonTab = QStringLiteral("Extras");
    // Has to be asked for: the second command leaves RibbonLarge alone and gets a large button.
    first.Place.RibbonLarge = false;
    QAction* firstAction = Host().AddCommand(first).Action;
    TFeatureCommand second = Probe(QStringLiteral("actProbeSecond"));
    second.Place.Menu = QStringLiteral("mnuFile");
    // Position 1 puts the entry after the first one: actProjNew stays at 0, the new entry is at 1,
    // and the separator that followed actProjNew moves to 2.
    second.Place.MenuPosition = 1;
    second.Place.RibbonTab = QStringLiteral("Extras");
    second.Place.RibbonPane = QStringLiteral("More");
    TFeatureCommand beyond = Probe(QStringLiteral("actProbeBeyond"));
    beyond.Place.Menu = QStringLiteral("mnuHelp");
    // Far more than the menu has entries. A position past the end means the last place and is no
    // error.
    beyond.Place.MenuPosition = 99;
    // The first command must be added before this one, since panes stand in the order in which
    // they were first needed: "Extras", then "More".
    QAction* secondAction = Host().AddCommand(second).Action;
    QAction* beyondAction = Host().AddCommand(beyond).Action;

    EXPECT_EQ(Host().PopupMenu(QStringLiteral("popSave"))->actions().first(), firstAction);
    const QList<QAction*> file = MainMenu(QStringLiteral("mnuFile"))->actions();
    EXPECT_EQ(file.at(0), m_window->Action(TCommand::actProjNew));
    EXPECT_EQ(file.at(1), secondAction);
    EXPECT_TRUE(file.at(2)->isSeparator());
    EXPECT_EQ(MainMenu(QStringLiteral("mnuHelp"))->actions().last(), beyondAction);

    // One new tab for both, after the others; the tab in front stays in front. An empty pane
    // caption is the tab's caption.
    ASSERT_EQ(ribbon->Tabs().size(), tabs + 1);
    TRibbonTab* extras = ribbon->Tabs().last();
    EXPECT_EQ(extras, ribbon->Tab(QStringLiteral("Extras")));
    EXPECT_EQ(ribbon->TabBar()->tabText(tabs), QStringLiteral("Extras"));
    EXPECT_EQ(ribbon->CurrentTab(), current);
    ASSERT_EQ(extras->Panes().size(), 2);
    EXPECT_EQ(extras->Panes().at(0)->Caption(), QStringLiteral("Extras"));
    EXPECT_EQ(extras->Panes().at(1)->Caption(), QStringLiteral("More"));
    ASSERT_EQ(extras->Panes().at(0)->Buttons().size(), 1);
    EXPECT_EQ(extras->Panes().at(0)->Buttons().first()->Action(), firstAction);
    EXPECT_EQ(extras->Panes().at(0)->Buttons().first()->Size(), TRibbonButton::TSize::Small);
    EXPECT_EQ(extras->Panes().at(1)->Buttons().first()->Size(), TRibbonButton::TSize::Large);
    // The ribbon and the tool bar are separate choices; this command never set Place.ToolBar.
    EXPECT_FALSE(m_window->ToolBar1()->actions().contains(firstAction));

    // A menu that does not exist: the command is added, outside menus, and the refusal says so.
    TFeatureCommand lost = Probe(QStringLiteral("actProbeLost"));
    lost.Place.Menu = QStringLiteral("mnuNowhere");
    const TCommandRegistration registration = Host().AddCommand(lost);
    ASSERT_NE(registration.Action, nullptr);
    EXPECT_TRUE(registration.Refusal.contains(QStringLiteral("mnuNowhere"))) << registration.Refusal.toStdString();
}

TEST_F(FeatureHostTest, CommandInTheRecentProjectsMenuStaysWhenTheMenuRefills)
{
    TTestDir sites;
    const QString site = sites.File(QStringLiteral("site.Vellumo"));
    // The file must exist on disk, because the menu leaves out recent projects whose file is gone,
    // as the end of this test shows.
    WriteBytes(site, "[Project]\r\n");
    AddToRecent(Host().Profile().SettingsFile, site);
    TFeatureCommand command = Probe(QStringLiteral("actProbeForget"));
    command.Place.Menu = QStringLiteral("popMRU");
    QAction* action = Host().AddCommand(command).Action;
    ASSERT_NE(action, nullptr);

    // The recent projects first, then a separator and the feature's entries; each show rebuilds
    // the list, never adding to it.
    QMenu* menu = Host().PopupMenu(QStringLiteral("popMRU"));
    for (int shown = 0; shown < 2; ++shown) {
        // Sends only the signal that refills the menu, without opening a pop-up that would hold
        // the mouse and keyboard.
        emit menu->aboutToShow();
        const QList<QAction*> entries = menu->actions();
        // One project, one separator and the feature's entry. If a refill added to the list
        // without clearing its own entries first, the second round would find more than three.
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries.at(0)->statusTip(), site);
        EXPECT_TRUE(entries.at(1)->isSeparator());
        EXPECT_EQ(entries.at(2), action);
    }
    // Without recent projects, no separator stands alone at the top.
    QFile::remove(site);
    emit menu->aboutToShow();
    // With no project left, the separator goes too, while the feature's action survives the refill
    // as the same object.
    EXPECT_EQ(menu->actions(), QList<QAction*>{action});
}

// The host exists before the window's menus, ribbon and tool bar: commands added before they are
// handed over are placed then.
TEST(FeatureHostPlaces, CommandsAddedBeforeThePlacesExistArePlacedWhenTheyArrive)
{
    QWidget window;
    auto* views = new QStackedWidget(&window);
    // Two empty pages, for the welcome view and the editor view between which the host switches.
    views->addWidget(new QWidget);
    views->addWidget(new QWidget);
    TWorkbenchWidgets widgets;
    widgets.Window = &window;
    widgets.Views = views;
    widgets.SidePanel = new QTabWidget(&window);
    widgets.Documents = new QTabWidget(&window);
    widgets.BottomArea = new QTabWidget(&window);
    widgets.LogPane = new QWidget(&window);
    widgets.Log = new QListWidget(&window);
    TWorkbenchHost host(widgets, std::make_shared<TScriptedPrompter>(), nullptr);
    TFeatureCommand command = Probe(QStringLiteral("actProbeEarly"));
    command.Place.Menu = QStringLiteral("mnuTools");
    command.Place.RibbonTab = QStringLiteral("Tools");
    command.Place.ToolBar = true;
    const TCommandRegistration registration = host.AddCommand(command);
    ASSERT_NE(registration.Action, nullptr);

    // Declared after the window, so it is destroyed first and takes itself off the window's list
    // of children; the window then does not delete it a second time.
    QMenuBar menuBar(&window);
    QMenu* tools = menuBar.addMenu(QStringLiteral("Tools"));
    // The host finds the menu by its object name, not by its title, so the name must be set before
    // the places are handed over.
    tools->setObjectName(QStringLiteral("mnuTools"));
    auto* ribbon = new TRibbonBar(&window);
    auto* toolBar = new QToolBar(&window);
    // From here on the waiting command can be placed. It must turn up once in each of the three
    // places.
    host.SetCommandPlaces({&menuBar, ribbon, toolBar});
    EXPECT_EQ(tools->actions(), QList<QAction*>{registration.Action});
    ASSERT_NE(ribbon->Tab(QStringLiteral("Tools")), nullptr);
    EXPECT_EQ(ribbon->Tab(QStringLiteral("Tools"))->Panes().size(), 1);
    EXPECT_EQ(toolBar->actions(), QList<QAction*>{registration.Action});
}

TEST_F(FeatureHostTest, FeatureSettingHasAPreferencesPageTheFeatureFollowsAndARestartKeeps)
{
    EXPECT_EQ(m_feature->GreetingLabel()->text(), QStringLiteral("Hello"));
    // A key of that name is declared once.
    EXPECT_FALSE(Host().Preferences().DeclareKey(TestGreetingKey));

    // F10, the feature's page, a new greeting, OK.
    PressKey(QStringLiteral("F10"));
    // The cast gives null both when no dialog is open and when it is of another class, so the
    // check below covers either case.
    auto* dialog = qobject_cast<TPreferencesDialog*>(Host().Preferences().Dialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->ShowPage(TestFeatureNames::PreferencesPage));
    auto* greeting = dialog->findChild<QLineEdit*>(QStringLiteral("edtTestGreeting"));
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->text(), QStringLiteral("Hello"));
    greeting->setText(QStringLiteral("Good morning"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    // The feature takes over the new value as soon as OK is clicked, without a restart.
    EXPECT_EQ(m_feature->GreetingLabel()->text(), QStringLiteral("Good morning"));
    // Reads the file afresh, so the value is known to be on disk and not only in the host's
    // memory.
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("TestFeature", "Greeting", ""), QByteArray("Good morning"));

    // The next start reads it back.
    m_window.reset();
    m_window = MakeWindow();
    // The earlier feature went with the old window, so the pointer has to be replaced before it is
    // used again.
    m_feature = InstallTestFeature(m_window->Host());
    EXPECT_EQ(m_feature->GreetingLabel()->text(), QStringLiteral("Good morning"));
}

TEST_F(FeatureHostTest, FeatureJobRunsOnAWorkerAndStopsWhenCancelled)
{
    TJobHandle* job = m_feature->StartCountingJob(2000);
    // The spy is attached after the start, so the test relies on Finished arriving only once
    // wait() runs the event loop; a signal sent earlier would be missed.
    QSignalSpy finished(job, &TJobHandle::Finished);
    ASSERT_TRUE(finished.wait(10000));
    // The signal's argument tells whether the job was cancelled: false for a job that counted to
    // its end, true for the one stopped below.
    EXPECT_EQ(finished.at(0).at(0).toBool(), false);
    EXPECT_EQ(m_feature->BottomLabel()->text(), QStringLiteral("2000"));

    // A job that would run for ages stops when the status bar's cancel button is clicked.
    job = m_feature->StartCountingJob(std::numeric_limits<qint64>::max());
    QSignalSpy stopped(job, &TJobHandle::Finished);
    auto* cancel = m_window->findChild<QAbstractButton*>(QStringLiteral("btnJobCancel"));
    ASSERT_NE(cancel, nullptr);
    QTRY_VERIFY(cancel->isVisible());
    cancel->click();
    ASSERT_TRUE(stopped.wait(10000));
    EXPECT_EQ(stopped.at(0).at(0).toBool(), true);
    // How far the job had counted depends on the machine, so only the end of the text is compared.
    EXPECT_TRUE(m_feature->BottomLabel()->text().endsWith(QStringLiteral(" cancelled")));
}

TEST_F(FeatureHostTest, AKeyDeclaredWhileThePreferencesAreOpenKeepsItsStoredValue)
{
    // Static because the key below stores the address of this section, and a constexpr object may
    // only point to something with static storage.
    static constexpr TSettingsSection section{"LateFeature", TSettingsSection::Keys};
    static constexpr TSettingKey level{&section, "Level", TSettingKey::Integer, "1", 1, 9, ""};
    // The stored 7 differs from the "1" in the key's declaration, so falling back to that value
    // would be noticed.
    TBigIniFile ini(SettingsFile());
    ini.WriteString("LateFeature", "Level", "7");
    ini.UpdateFile();

    // The dialog has to open before the section and key are declared; that order is the point of
    // the test. The values it starts with cannot include Level.
    Host().Action(TCommand::actFileSettings)->trigger();
    QDialog* dialog = Host().Preferences().Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(DeclareSettingsSection(section));
    ASSERT_TRUE(Host().Preferences().DeclareKey(level));
    // Declaring the key is enough to pick up its stored value, even while the dialog is open.
    EXPECT_EQ(Host().Preferences().Values().Integer(level), 7);

    // OK hands on only what the pages changed, not what the dialog did not know when it opened.
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_EQ(Host().Preferences().Values().Integer(level), 7);
    // Checked in the file as well, since OK could keep the value in memory and still write another
    // one.
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("LateFeature", "Level", ""), QByteArray("7"));
}
