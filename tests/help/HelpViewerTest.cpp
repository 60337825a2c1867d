// The welcome and help viewer in the main window: loading pages and their pictures, the links
// of a page (clicked with the mouse as a user would), and the commands that show the viewer.

#include "help/HelpViewer.h"
#include "help/HelpCommands.h"
#include "help/HelpFeature.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>

namespace {

// Runs the viewer inside a real main window and turns what a link does into text. Command handlers
// and host signals append to Happened, while messages and launched addresses gather in the
// fixture's prompter and launcher, so a test can compare the whole effect of a click. Help pages a
// test needs at the start must be written before MakeHelpWindow, because the welcome page is
// already loaded when that returns.
class HelpViewerTest : public MainWindowTest {
protected:
    // The window with the help feature; commands of the project side are recorded.
    std::unique_ptr<TfrmMain> MakeHelpWindow()
    {
        auto window = MakeWindow();
        Help = InstallHelpFeature(window->Host());
        // The command is captured by value because the loop variable is gone by the time a handler
        // runs. The handlers also hold this, so the window must not outlive the fixture; the tests
        // keep it in a local variable.
        for (TCommand command : {TCommand::actProjNew, TCommand::actProjOpen})
            window->Host().SetCommand(command, [this, command] {
                Happened << QStringLiteral("command ") + QLatin1String(CommandName(command));
            });
        // CancelClose is read when the question is asked, not when the connection is made, so a
        // test can change the answer between two clicks on the same window.
        QObject::connect(&window->Host(), &TWorkbenchHost::CloseQueried, [this](TCloseQuery* query) {
            Happened << QStringLiteral("close questions");
            query->Cancelled = CancelClose;
        });
        QObject::connect(&window->Host(), &TWorkbenchHost::OpenProjectRequested,
                         [this](const QString& path) { Happened << QStringLiteral("open project ") + path; });
        // Clicks are aimed with cursorRect and sent to the viewport, which needs a shown window
        // with its text laid out.
        window->show();
        return window;
    }

    // No separator is put before Help/, so Path() has to end with one. It needs no window, so
    // pages can be prepared before there is one.
    QString HelpFile(const QString& name) const { return m_program.Path() + QStringLiteral("Help/") + name; }
    QString PageText() const { return Help->htmWelcome()->toPlainText(); }

    // Clicks the link whose text is label, as the mouse would.
    void ClickLink(const QString& label)
    {
        // The text is searched from the start of the document and the first match wins: link1
        // finds the second link although link10 to link12 contain it too, because those come
        // later. The click goes to the middle character, since a position at either end could fall
        // outside the link. A failed assertion here leaves only this helper, and the calling test
        // goes on.
        THelpViewer* viewer = Help->htmWelcome();
        const QTextCursor found = viewer->document()->find(label);
        ASSERT_FALSE(found.isNull()) << label.toStdString();
        QTextCursor middle(viewer->document());
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint at = viewer->cursorRect(middle).center();
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Null until MakeHelpWindow has run, so PageText and ClickLink must not be used before it.
    THelpCommands* Help = nullptr;
    // Entries stand in the order they happened, which lets a test check that the close questions
    // come before the project is opened.
    QStringList Happened;
    bool CancelClose = false;
};

TEST_F(HelpViewerTest, LinksLoadHelpPagesOpenTheBrowserOrRunCommands)
{
    // The file has to exist, or the lastfile link would do nothing and its case would fail.
    const QString project = m_data.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Header]\r\n");
    // Two files share a name but differ in text, so the text shown tells which folder was read.
    // The file name alone could not.
    WriteBytes(HelpFile(QStringLiteral("page2.html")), "<html><body>Second help page</body></html>");
    WriteBytes(HelpFile(QStringLiteral("docs/page2.html")), "<html><body>Page of the docs folder</body></html>");
    struct TCase {
        QString Link;
        QStringList Happened;  // what the click does, besides the page shown
        QString Page;          // the page shown afterwards
    };
    const QString links = QStringLiteral("links.html");
    // The message carries the full path in the help folder, although the link gives just a file
    // name.
    const QString missing = QStringLiteral("Message: Missing ") + HelpFile(QStringLiteral("nowhere.html")) +
                            QStringLiteral("\n\rFor Loading into HTML Viewer");
    // Cases with an empty list expect no record at all: no command, no launch and no message. The
    // last case also expects links.html to stay, since a page that cannot be found does not
    // replace the current one.
    const QList<TCase> cases = {
        {QStringLiteral("action://new"), {"command actProjNew"}, links},
        {QStringLiteral("action://Open"), {"command actProjOpen"}, links},
        {QStringLiteral("action://lastfile"), {"close questions", "open project " + project}, links},
        // The address splitting takes a scheme in lower case only: the host is then "ACTION".
        {QStringLiteral("ACTION://LASTFILE"), {}, links},
        {QStringLiteral("action:new"), {}, links},
        {QStringLiteral("action://publish"), {}, links},
        {QStringLiteral("https://example.org/Help.html"), {"launch https://example.org/Help.html"}, links},
        {QStringLiteral("ftp://files.example.org/a.zip"), {"launch ftp://files.example.org/a.zip"}, links},
        {QStringLiteral("mailto:someone@example.org"), {}, links},
        // Help pages come from the help folder whatever folders the link names.
        {QStringLiteral("page2.html"), {}, QStringLiteral("page2.html")},
        {QStringLiteral("docs/page2.html"), {}, QStringLiteral("page2.html")},
        {QStringLiteral("file:///usr/share/doc/page2.html"), {}, QStringLiteral("page2.html")},
        {QStringLiteral("nowhere.html"), {missing}, links},
    };
    // The label holds the case's index, so the loop below finds the link of case 3 as link3.
    QByteArray html = "<html><body>";
    for (int i = 0; i < cases.size(); ++i)
        html += "<p><a href=\"" + cases[i].Link.toUtf8() + "\">link" + QByteArray::number(i) + "</a></p>";
    WriteBytes(HelpFile(links), html + "</body></html>");

    auto window = MakeHelpWindow();
    window->Host().SetLastFile(project);
    for (int i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Link.toStdString());
        // Loading comes before the three lists are cleared, so that whatever loading records is
        // not counted as an effect of the click.
        Help->ShowViewerPage(HelpFile(links));
        Happened.clear();
        m_prompter->Calls.clear();
        m_launcher->Opened.clear();
        ClickLink(QStringLiteral("link%1").arg(i));
        // Launches and messages are added after the recorded commands, so the joined text has a
        // fixed order by kind: commands and signals, then launches, then messages.
        for (const QUrl& url : std::as_const(m_launcher->Opened))
            Happened << QStringLiteral("launch ") + url.toString();
        Happened << m_prompter->Calls;
        EXPECT_EQ(Happened.join(QStringLiteral(" | ")).toStdString(),
                  c.Happened.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(QFileInfo(Help->htmWelcome()->PagePath()).fileName(), c.Page);
        // This holds for docs/page2.html and the file address as well: all three must show the
        // copy directly in the help folder.
        if (c.Page == QLatin1String("page2.html")) EXPECT_EQ(PageText(), QStringLiteral("Second help page"));
        window->Host().ShowIntroView();
    }
}

TEST_F(HelpViewerTest, LastFileLinkOpensOnlyAnExistingProjectAndStopsWhenTheQuestionsAreCancelled)
{
    const QString project = m_data.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Header]\r\n");
    WriteBytes(HelpFile(QStringLiteral("welcome.html")),
               "<html><body><a href=\"action://lastfile\">last</a></body></html>");
    auto window = MakeHelpWindow();

    window->Host().SetLastFile(project);
    // With the questions cancelled, the record must end after them; an open project entry would
    // mean that the answer was ignored.
    CancelClose = true;
    ClickLink(QStringLiteral("last"));
    EXPECT_EQ(Happened, QStringList{QStringLiteral("close questions")});

    // A project deleted since, or no last project at all: nothing is asked or opened.
    Happened.clear();
    CancelClose = false;
    // Not even the close questions may appear, so the project's existence has to be checked before
    // they are asked.
    for (const QString& last : {m_data.File(QStringLiteral("site/gone.Vellumo")), QString()}) {
        window->Host().SetLastFile(last);
        ClickLink(QStringLiteral("last"));
    }
    EXPECT_TRUE(Happened.isEmpty()) << Happened.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
}

TEST_F(HelpViewerTest, LinksActivatedFromTheKeyboardAreTakenAsThePageWritesThem)
{
    const QString project = m_data.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Header]\r\n");
    WriteBytes(HelpFile(QStringLiteral("welcome.html")), "<html><body><p><a href=\"ACTION://LASTFILE\">upper</a></p>"
                                                         "<p><a href=\"action://new\">lower</a></p></body></html>");
    auto window = MakeHelpWindow();
    // With a last project that exists, the upper-case link would leave close questions and open
    // project entries if it were taken in lower case. Without one, the test could not tell the
    // difference.
    window->Host().SetLastFile(project);
    window->activateWindow();
    // Keyboard focus takes effect only in the active window, so the keys wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    THelpViewer* viewer = Help->htmWelcome();
    viewer->setFocus();
    // Tab selects the next link and Return follows it. Happened is not cleared between the rounds,
    // so the single entry expected at the end proves that the first link did nothing.
    for (int link = 0; link < 2; ++link) {
        QTest::keyClick(viewer, Qt::Key_Tab);
        ASSERT_TRUE(viewer->textCursor().hasSelection()) << link;
        QTest::keyClick(viewer, Qt::Key_Return);
    }
    EXPECT_EQ(Happened.join(QStringLiteral(" | ")).toStdString(), "command actProjNew");
}

TEST_F(HelpViewerTest, RecentProjectsLinkPopsUpTheRecentProjectsMenu)
{
    WriteBytes(HelpFile(QStringLiteral("welcome.html")),
               "<html><body><a href=\"action://mru\">recent</a></body></html>");
    auto window = MakeHelpWindow();
    QMenu* menu = window->PopupMenu(QStringLiteral("popMRU"));
    ASSERT_FALSE(menu->isVisible());
    ClickLink(QStringLiteral("recent"));
    // The menu is checked right after the click returns, so it must be popped up without waiting
    // for a choice; a menu run modally would hold the test here.
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_TRUE(Happened.isEmpty());
}

TEST_F(HelpViewerTest, ViewCommandsReloadTheWelcomePageAndShowTheContentsFromTheEditorView)
{
    auto window = MakeHelpWindow();
    QAction* help = window->Action(TCommand::actViewerHelp);
    QAction* main = window->Action(TCommand::actViewerMain);
    // Checks the page together with both actions, as exactly the one belonging to the shown page
    // may be checked.
    const auto expectPage = [&](int page) {
        EXPECT_EQ(window->nbMain()->currentIndex(), page);
        EXPECT_EQ(help->isChecked(), page == TfrmMain::PageIntro);
        EXPECT_EQ(main->isChecked(), page == TfrmMain::PageMain);
    };
    EXPECT_EQ(Help->htmWelcome()->parentWidget()->objectName(), QStringLiteral("pgIntro"));
    expectPage(TfrmMain::PageIntro);
    EXPECT_EQ(PageText(), QStringLiteral("Welcome page"));

    // Window shortcuts such as F1 to F3 are matched only while their window is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Welcome/Help (F2) from the editor view reloads the page from disk.
    main->trigger();
    expectPage(TfrmMain::PageMain);
    // The file changes after its first loading, so the new text can appear only if F2 reads it
    // again.
    WriteBytes(HelpFile(QStringLiteral("welcome.html")), "<html><body>Changed welcome</body></html>");
    QTest::keyClick(window.get(), Qt::Key_F2);
    expectPage(TfrmMain::PageIntro);
    EXPECT_EQ(PageText(), QStringLiteral("Changed welcome"));

    // Contents (F1) shows the help index, even from the editor view.
    QTest::keyClick(window.get(), Qt::Key_F3);
    expectPage(TfrmMain::PageMain);
    QTest::keyClick(window.get(), Qt::Key_F1);
    expectPage(TfrmMain::PageIntro);
    EXPECT_EQ(PageText(), QStringLiteral("Help contents"));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HelpViewerTest, MissingOrUnreadablePagesAreReportedAndThePageStays)
{
    // Removed before the window is made, so the message comes from the first loading; the intro
    // page is shown all the same.
    QFile::remove(HelpFile(QStringLiteral("welcome.html")));
    auto window = MakeHelpWindow();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: Missing ") + HelpFile("welcome.html") +
                                             QStringLiteral("\n\rFor Loading into HTML Viewer")});
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageIntro);

    // Loads a known page first, so that the end of the test can show it is still there after the
    // failure.
    window->Action(TCommand::actHelpContents)->trigger();
    ASSERT_EQ(PageText(), QStringLiteral("Help contents"));
    // A folder where the page should be cannot be read.
    QFile::remove(HelpFile(QStringLiteral("index.html")));
    // The folder exists under the page's name, so the result is the message about opening, with
    // the bare file name, and not the one about a missing file.
    ASSERT_TRUE(QDir().mkpath(HelpFile(QStringLiteral("index.html"))));
    m_prompter->Calls.clear();
    // Starting from the editor view shows that the command switches to the intro page even when
    // loading fails.
    window->Host().ShowEditorView();
    window->Action(TCommand::actHelpContents)->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: Unable to open HTML File\n\rindex.html")});
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageIntro);
    EXPECT_EQ(PageText(), QStringLiteral("Help contents"));
}

TEST_F(HelpViewerTest, PicturesComeFromTheHelpFolderWhateverFolderThePageIsIn)
{
    // The image's memory is uninitialised until it is filled, and save does not create folders,
    // hence the mkpath.
    const auto savePicture = [](const QString& path, QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(picture.save(path));
    };
    savePicture(HelpFile(QStringLiteral("pics/logo.png")), QSize(16, 8));
    // A page elsewhere with a picture of the same name beside it.
    TTestDir elsewhere;
    // The sizes tell the two pictures apart: 16 by 8 is the help folder's, 5 by 5 the one beside
    // the page.
    savePicture(elsewhere.File(QStringLiteral("pics/logo.png")), QSize(5, 5));
    const QString page = elsewhere.File(QStringLiteral("page.html"));
    WriteBytes(page, "<html><body><img src=\"pics/logo.png\"><img src=\"pics/missing.png\"></body></html>");

    auto window = MakeHelpWindow();
    // A page given by its full path is loaded from where it is; just its pictures are looked up in
    // the help folder.
    Help->ShowViewerPage(page);
    QTextDocument* document = Help->htmWelcome()->document();
    const QImage shown =
        document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics/logo.png"))).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(16, 8));
    // A missing picture gives an invalid resource and, unlike a missing page, no message.
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics/missing.png"))).isValid());
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
}

TEST_F(HelpViewerTest, StyleSheetsAreReadOnlyFromRegularFiles)
{
    WriteBytes(HelpFile(QStringLiteral("help.css")), "p { color: navy; }");
    // A FIFO would block the window for as long as no one writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(HelpFile(QStringLiteral("pipe.css"))).constData(), 0600), 0);
    auto window = MakeHelpWindow();
    QTextDocument* document = Help->htmWelcome()->document();
    // Asking the document for the resource loads the sheet through the viewer, so no page has to
    // link to it.
    const auto styleSheet = [&](const char* name) {
        return document->resource(QTextDocument::StyleSheetResource, QUrl(QLatin1String(name)));
    };
    EXPECT_EQ(styleSheet("help.css").toString(), QStringLiteral("p { color: navy; }"));
    // If the pipe were opened for reading, this call would hang instead of failing.
    EXPECT_FALSE(styleSheet("pipe.css").isValid());
}

}  // namespace
