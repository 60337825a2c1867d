// The templates and snippets in the side panel and the new page and script commands, driven
// through the main window with the editors, the library and (where a project is needed) the
// project feature installed, and the scripted prompter answering.

#include "library/LibraryPanel.h"
#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/SourceEditor.h"
#include "library/LibraryFeature.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "project/ProjectTree.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>

// The tests here run the side panel's template and snippet lists and the new page and script
// commands inside a real main window. Each test calls MakeLibraryWindow first, because it sets
// Panel, Templates and Snippets, which the other steps read. A test then writes files into those
// folders, triggers a double-click or a command, and compares editor text, tab captions, log
// lines, bytes on disk and the calls the prompter recorded. The lists hold what was on disk at
// their last refill, so the order of writing, refreshing and showing a side tab decides which rows
// a test can click.
class LibraryPanelTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The current folder belongs to the whole process, so a change made by one test would
        // carry over into the next; TearDown puts this one back.
        m_cwd = QDir::currentPath();
    }

    void TearDown() override
    {
        // Restored before the base class tears down, and before m_files is destroyed with the
        // fixture, so the process no longer stands in a folder of this test.
        QDir::setCurrent(m_cwd);
        MainWindowTest::TearDown();
    }

    // Builds the window and installs the features on its host. Project stays null unless
    // withProject is true, so OpenProject and the tests that use it need MakeLibraryWindow(true).
    // The caller holds the window and must keep it for as long as it uses the lists.
    std::unique_ptr<TfrmMain> MakeLibraryWindow(bool withProject = false)
    {
        auto window = MakeWindow();
        if (withProject) Project = InstallProjectFeature(window->Host());
        InstallEditorsFeature(window->Host());
        Panel = InstallLibraryFeature(window->Host());
        // Both folder paths end in a separator: the tests append bare names, as in Templates +
        // "page.html", and expect the Filename column to show exactly that string.
        Templates = window->Host().Profile().TemplatesFolder;
        Snippets = window->Host().Profile().SnippetsFolder;
        return window;
    }

    // A project with its log on in the files folder, opened.
    QString OpenProject(TfrmMain* window)
    {
        const QString project = m_files.File(QStringLiteral("site/site.Vellumo"));
        WriteBytes(project, "[Header]\r\nName=Site\r\n");
        Project->OpenProject(project);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A failure here is recorded and the test carries on.
        EXPECT_EQ(window->Host().ProjectFile(), project);
        return project;
    }

    // Writes the bytes as given under the test's own folder and returns the full path. Tests call
    // it again with the same name to put a file back to its first content.
    QString File(const QString& name, const QByteArray& content)
    {
        const QString path = m_files.File(name);
        WriteBytes(path, content);
        return path;
    }

    // "Name|Filename" of each row.
    static QStringList Rows(const QTableWidget* list)
    {
        // A row reads like "menu.snp|" followed by the full path, so one string comparison checks
        // name, path and row order. Each row must have an item in both columns.
        QStringList rows;
        for (int row = 0; row < list->rowCount(); ++row)
            rows << list->item(row, 0)->text() + QLatin1Char('|') + list->item(row, 1)->text();
        return rows;
    }

    // Puts the side tab that shows list in front (which refills the lists).
    static void ShowList(TfrmMain* window, QTableWidget* list)
    {
        // The window is shown first and the events are processed last, so that the list has its
        // real size and position before DoubleClick works out where to click. Choosing the tab
        // that is already current emits no change signal, so in that case the lists are not
        // refilled.
        window->show();
        window->Host().SidePanel()->setCurrentWidget(list->parentWidget());
        QCoreApplication::processEvents();
    }

    // Double-clicks the row of the list whose name is name, as the user does it: on the side tab
    // that shows the list, put in front first when it is not.
    static void DoubleClick(TfrmMain* window, QTableWidget* list, const QString& name)
    {
        // The tab is switched only when needed, because switching refills the lists. Tests that
        // delete a file and then double-click its row rely on the stale row still being there.
        if (window->Host().SidePanel()->currentWidget() != list->parentWidget() || !window->isVisible())
            ShowList(window, list);
        const QList<QTableWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        // The search covers both columns, but the second holds full paths, so a bare name matches
        // only in the first. A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The item's rectangle is in viewport coordinates, so a row scrolled out of sight would
        // put the click outside the visible list.
        list->scrollToItem(found.first());
        const QPoint centre = list->visualItemRect(found.first()).center();
        // The single click makes this row the pressed one. A Qt item view takes a double-click on
        // a row that wasn't pressed before as a plain press, and would report no double-click. The
        // events go to the viewport, which is the widget that receives the mouse in an item view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }

    static TDocumentArea& Documents(TfrmMain* window) { return window->Host().Documents(); }
    static QTabWidget* Tabs(TfrmMain* window) { return Documents(window).Tabs(); }

    // The tab texts from left to right. A modified document shows a star, as in "a.html*", so
    // comparing captions also checks the modified state.
    static QStringList Captions(TfrmMain* window)
    {
        QStringList captions;
        for (int i = 0; i < Tabs(window)->count(); ++i) captions << Tabs(window)->tabText(i);
        return captions;
    }

    static QStringList LogTexts(TfrmMain* window)
    {
        QStringList lines;
        for (int i = 0; i < window->lbReport()->count(); ++i) lines << window->lbReport()->item(i)->text();
        return lines;
    }

    // Compares only the end of each line, after a " - ", so whatever the log puts in front of the
    // text doesn't matter.
    static bool LogHas(TfrmMain* window, const QString& text)
    {
        for (const QString& line : LogTexts(window))
            if (line.endsWith(QStringLiteral(" - ") + text)) return true;
        return false;
    }

    // The paths come out relative to the project's folder: site/new.html in a project kept in
    // site/ is listed as "new.html". The tree is used without a null check, so call this only on a
    // window made with the project feature.
    static QStringList ProjectFiles(TfrmMain* window)
    {
        QStringList files;
        for (const TMyTreeNode* node : window->findChild<TProjectTree*>(QStringLiteral("tvProject"))->FileNodes())
            files << node->FilePath();
        return files;
    }

    TProjectCommands* Project = nullptr;
    TLibraryPanel* Panel = nullptr;
    QString Templates;
    QString Snippets;
    // Folder for the documents and projects of a test, apart from the Templates and Snippets
    // folders of the profile.
    TTestDir m_files;
    QString m_cwd;
};

// Checks the columns and the order of the lists, then the two ways they refill: a change of side
// tab, and a snippet saved through the command.
TEST_F(LibraryPanelTest, ListsShowPagesBeforeScriptsAndRefillOnSideTabChangeAndAfterASave)
{
    auto window = MakeLibraryWindow();
    // Written after the lists were first filled, in an order that mixes the kinds.
    for (const char* name : {"z.script", "Blank.html", "a.script", "page.html", "Blank.js"})
        WriteBytes(Templates + QLatin1String(name), "x\r\n");
    WriteBytes(Snippets + QStringLiteral("menu.snp"), "<ul></ul>\r\n");

    QTableWidget* templates = Panel->lvTemplates();
    QTableWidget* snips = Panel->lvSnips();
    EXPECT_EQ(templates->objectName(), QStringLiteral("lvTemplates"));
    EXPECT_EQ(window->Host().ToolView(QStringLiteral("tsTemplates"))->findChild<QTableWidget*>(), templates);
    EXPECT_EQ(window->Host().ToolView(QStringLiteral("tsSnips"))->findChild<QTableWidget*>(), snips);
    for (QTableWidget* list : {templates, snips}) {
        EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Filename"));
        EXPECT_EQ(list->columnWidth(0), 150);
        EXPECT_EQ(list->columnWidth(1), 255);
        EXPECT_TRUE(list->showGrid());
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The folders are read again when the side tab changes.
    window->Host().SidePanel()->setCurrentIndex(1);
    // Five files were written but four rows are expected: Blank.js gets no row, while Blank.html
    // does.
    ASSERT_EQ(templates->rowCount(), 4);
    QStringList pages, scripts;
    // Rows 0 and 1 must be pages and rows 2 and 3 scripts. The order inside each kind is left
    // open, which is why both name lists are sorted before they are compared.
    for (int row = 0; row < 4; ++row) {
        const QString name = templates->item(row, 0)->text();
        EXPECT_EQ(templates->item(row, 1)->text(), Templates + name);
        (row < 2 ? pages : scripts) << name;
        EXPECT_EQ(templates->item(row, 0)->icon().name(),
                  row < 2 ? QStringLiteral("text-html") : QStringLiteral("text-x-script"));
    }
    pages.sort();
    scripts.sort();
    EXPECT_EQ(pages, (QStringList{"Blank.html", "page.html"}));
    EXPECT_EQ(scripts, (QStringList{"a.script", "z.script"}));
    EXPECT_EQ(Rows(snips), QStringList{QStringLiteral("menu.snp|") + Snippets + QStringLiteral("menu.snp")});
    EXPECT_EQ(snips->item(0, 0)->icon().name(), QStringLiteral("code-context"));

    // Files removed outside the program go at the next change of the side tab.
    QFile::remove(Templates + QStringLiteral("page.html"));
    QFile::remove(Snippets + QStringLiteral("menu.snp"));
    // This has to be a different tab from the one chosen by index above, or no change would be
    // signalled and the removed files would stay listed.
    window->Host().SidePanel()->setCurrentWidget(window->Host().ToolView(QStringLiteral("tsTemplates")));
    EXPECT_EQ(templates->rowCount(), 3);
    EXPECT_EQ(snips->rowCount(), 0);

    // A snippet saved from a page shows at once, on the same side tab.
    auto* page = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).OpenFile(File("a.html", "<p>x</p>\r\n")));
    ASSERT_NE(page, nullptr);
    page->SynEdit1()->selectAll();
    // The answer is queued before the command runs, because the command asks for the name while it
    // is being triggered. "para" has no extension and becomes para.snp.
    m_prompter->Inputs << QStringLiteral("para");
    window->Action(TCommand::actEditSaveAsSnip)->trigger();
    EXPECT_EQ(Rows(snips), QStringList{QStringLiteral("para.snp|") + Snippets + QStringLiteral("para.snp")});
}

// Goes through pairs of document and library item: a page template fits a page, a script template
// fits a script, and a picture or a UTF-16 file takes nothing. A pair that doesn't fit must change
// nothing and say nothing.
TEST_F(LibraryPanelTest, DoubleClicksActOnlyOnTheTabKindsTheyFit)
{
    auto window = MakeLibraryWindow();
    const QByteArray pageTemplate = "<p>template</p>\r\n";
    const QByteArray scriptTemplate = "// template\r\n";
    const QByteArray snippet = "/* snip */\r\n";
    WriteBytes(Templates + QStringLiteral("page.html"), pageTemplate);
    WriteBytes(Templates + QStringLiteral("run.script"), scriptTemplate);
    WriteBytes(Snippets + QStringLiteral("menu.snp"), snippet);
    const QByteArray ownPage = "<p>own</p>\r\n";
    const QByteArray ownScript = "// own\r\n";
    // UTF-16 text opens in a tab that leaves the file alone, whatever is double-clicked.
    const QByteArray utf16Page("\xFF\xFE<\0p\0>\0", 8);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(m_files.File(QStringLiteral("i.png"))));
    // Read back from disk because the encoder decides the bytes; the cases compare the file with
    // exactly these.
    const QByteArray ownPicture = ReadBytes(m_files.File(QStringLiteral("i.png")));
    // Fills the lists explicitly, since DoubleClick refills them only if it has to change the side
    // tab.
    Panel->RefreshLibrary();

    // With no document open nothing happens.
    DoubleClick(window.get(), Panel->lvTemplates(), QStringLiteral("page.html"));
    DoubleClick(window.get(), Panel->lvSnips(), QStringLiteral("menu.snp"));
    EXPECT_EQ(Tabs(window.get())->count(), 0);

    const struct {
        const char* tab;
        bool snip;  // the item is a snippet, not a template
        const char* item;
        QByteArray own, saved;  // the file before, and after the double-click and a save
    } cases[] = {
        {"a.html", false, "page.html", ownPage, pageTemplate},
        {"a.html", false, "run.script", ownPage, ownPage},
        {"s.js", false, "run.script", ownScript, scriptTemplate},
        {"s.js", false, "page.html", ownScript, ownScript},
        {"s.js", true, "menu.snp", ownScript, snippet + ownScript},
        {"i.png", false, "page.html", ownPicture, ownPicture},
        {"i.png", true, "menu.snp", ownPicture, ownPicture},
        {"u.html", false, "page.html", utf16Page, utf16Page},
        {"u.html", true, "menu.snp", utf16Page, utf16Page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.item);
        // Each round starts without tabs, so Editor(0) is the document of this case. The round
        // before saved its text, so there are no changes left to ask about.
        Documents(window.get()).CloseAll();
        // The picture is already on disk under its name; the text files are written anew, because
        // an earlier case may have saved a template over them.
        const QString own =
            c.own == ownPicture ? m_files.File(QLatin1String(c.tab)) : File(QLatin1String(c.tab), c.own);
        ASSERT_NE(Documents(window.get()).OpenFile(own), nullptr);
        TDocumentEditor* editor = Documents(window.get()).Editor(0);
        DoubleClick(window.get(), c.snip ? Panel->lvSnips() : Panel->lvTemplates(), QLatin1String(c.item));
        // The document stays its own file, modified when a template or snippet changed its text.
        EXPECT_EQ(editor->FileName(), own);
        // The modified flag must agree with the text: set when the expected bytes differ from the
        // file's own, clear when the item was ignored.
        EXPECT_EQ(editor->Modified(), c.saved != c.own);
        // The save shows what would reach the disk, encoding and line ends included. A picture is
        // compared as it lies, without a save.
        if (editor->Kind() != tkImage) editor->SaveFile(editor->FileName());
        EXPECT_EQ(ReadBytes(own), c.saved);
        EXPECT_EQ(Tabs(window.get())->tabText(0), QLatin1String(c.tab));
        // Saving must write to the document's own file, so the templates must still hold their
        // first bytes after every case.
        EXPECT_EQ(ReadBytes(Templates + QStringLiteral("page.html")), pageTemplate);
        EXPECT_EQ(ReadBytes(Templates + QStringLiteral("run.script")), scriptTemplate);
    }
    // Checked once for the whole loop: neither an ignored double-click nor an applied template
    // brought up a prompt.
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('|')).toStdString();
}

TEST_F(LibraryPanelTest, ATemplateThatHasGoneIsReportedAndTheDocumentStaysAsItWas)
{
    auto window = MakeLibraryWindow();
    WriteBytes(Templates + QStringLiteral("page.html"), "<p>template</p>\r\n");
    Panel->RefreshLibrary();
    const QString page = File(QStringLiteral("a.html"), "<p>own</p>\r\n");
    auto* frame = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).OpenFile(page));
    ASSERT_NE(frame, nullptr);
    // An unsaved edit makes a loss visible: if the page were cleared before the template was read,
    // this text would be gone.
    frame->SynEdit1()->insert(QStringLiteral("<!-- edit -->"));

    // The tab is put in front while the file still exists, so the list gets its row. DoubleClick
    // then finds the tab in front, refills nothing and clicks a row whose file is gone.
    ShowList(window.get(), Panel->lvTemplates());
    QFile::remove(Templates + QStringLiteral("page.html"));
    DoubleClick(window.get(), Panel->lvTemplates(), QStringLiteral("page.html"));
    // One call in all: the error. No question about the unsaved edit may come with it.
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QLatin1String("Error: "))) << m_prompter->Calls[0].toStdString();
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<!-- edit --><p>own</p>\r\n"));
    EXPECT_EQ(frame->FileName(), page);
    EXPECT_TRUE(frame->Modified());
}

TEST_F(LibraryPanelTest, ATemplateIsOneEditThatUndoTakesBackOnThePageInFront)
{
    auto window = MakeLibraryWindow();
    const QString templateText = QStringLiteral("<p>template</p>\r\n");
    WriteBytes(Templates + QStringLiteral("page.html"), templateText.toUtf8());
    WriteBytes(Templates + QStringLiteral("Blank.html"), "<html></html>\r\n");
    Panel->RefreshLibrary();
    // Mixed line ends and no final one: undo gives back exactly these characters.
    const QString own = QStringLiteral("<p>own</p>\n<p>caf\u00e9</p>\r\nend");
    const QString page = File(QStringLiteral("a.html"), own.toUtf8());
    auto* frame = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).OpenFile(page));
    ASSERT_NE(frame, nullptr);

    DoubleClick(window.get(), Panel->lvTemplates(), QStringLiteral("page.html"));
    EXPECT_EQ(frame->SynEdit1()->text(), templateText);
    EXPECT_TRUE(frame->Modified());
    EXPECT_EQ(Captions(window.get()), QStringList{"a.html*"});
    // A single Ctrl+Z has to bring everything back. If the template went in as a separate delete
    // and insert, one undo would leave the page empty. Undo also returns to the saved state, so
    // the star goes from the caption.
    QTest::keyClick(frame->SynEdit1(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->SynEdit1()->text(), own);
    EXPECT_FALSE(frame->Modified());
    EXPECT_EQ(Captions(window.get()), QStringList{"a.html"});

    // A new page comes to the front, so the template lands on the page the user sees.
    window->Action(TCommand::actFileNew)->trigger();
    ASSERT_EQ(Tabs(window.get())->count(), 2);
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 1);
    DoubleClick(window.get(), Panel->lvTemplates(), QStringLiteral("page.html"));
    // The first page is still open behind the new one and must keep its text: the template goes to
    // the current tab, not to the first or the last one used.
    EXPECT_EQ(frame->SynEdit1()->text(), own);
    auto* untitled = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).Page(1));
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->SynEdit1()->text(), templateText);
    EXPECT_EQ(Captions(window.get()), (QStringList{"a.html", "Untitled*"}));

    // Applied again, Close asks before the page's own text is thrown away.
    Documents(window.get()).Activate(0);
    DoubleClick(window.get(), Panel->lvTemplates(), QStringLiteral("page.html"));
    m_prompter->Answers = {TModalResult::No};
    window->Action(TCommand::actFileClose)->trigger();
    // This is the first prompt of the whole test, so applying templates over the page's text asked
    // nothing before; the question comes at Close. The answer No leaves the file as it was.
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QLatin1String("Question: "))) << m_prompter->Calls[0].toStdString();
    EXPECT_EQ(ReadBytes(page), own.toUtf8());
}

// Gives both save commands names that are blank or become blank, and checks that neither folder
// gains or loses a file.
TEST_F(LibraryPanelTest, ABlankNameSavesNoSnippetOrTemplate)
{
    auto window = MakeLibraryWindow();
    auto* frame = qobject_cast<TframeHTMLEditor*>(
        Documents(window.get()).OpenFile(File(QStringLiteral("a.html"), "<p>x</p>\r\n")));
    ASSERT_NE(frame, nullptr);
    // With text selected there is something to save, so a snippet that fails to appear is due to
    // the name and not to an empty selection.
    frame->SynEdit1()->selectAll();
    const QStringList snippets = QDir(Snippets).entryList(QDir::Files);
    const QStringList templates = QDir(Templates).entryList(QDir::Files);
    const struct {
        const char* answer;
        bool refused;  // a message says the name cannot be used; otherwise nothing is said
    } cases[] = {{"   ", false}, {"\t", false}, {" .txt", true}};
    for (const auto& c : cases) {
        for (const TCommand command : {TCommand::actEditSaveAsSnip, TCommand::actFileSaveAsTemplate}) {
            SCOPED_TRACE(std::string("'") + c.answer + "' " + CommandName(command));
            // Cleared for each command, so the count below covers one command only.
            m_prompter->Calls.clear();
            m_prompter->Inputs << QLatin1String(c.answer);
            window->Action(command)->trigger();
            // The first call is the input box. Spaces or a tab end there, with one call; " .txt"
            // has only a space before its extension and brings a second call, the message.
            EXPECT_EQ(m_prompter->Calls.size(), c.refused ? 2 : 1)
                << m_prompter->Calls.join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_EQ(QDir(Snippets).entryList(QDir::Files), snippets);
    EXPECT_EQ(QDir(Templates).entryList(QDir::Files), templates);
}

TEST_F(LibraryPanelTest, ASnippetOfTwoLinesIsStoredAndInsertedWithItsLastLineBreak)
{
    auto window = MakeLibraryWindow();
    const QString first = File(QStringLiteral("a.html"), "<b>one</b>\r\n<i>two</i>\r\n");
    auto* source = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).OpenFile(first));
    ASSERT_NE(source, nullptr);
    // Line and column count from 0. "<i>two</i>" has 10 characters, so the selection ends right
    // before the second line break, yet the stored snippet must end with one.
    source->SynEdit1()->setSelection(0, 0, 1, 10);  // both lines, without the last line break
    // The extension typed here is replaced: "pair.txt" is stored as pair.snp.
    m_prompter->Inputs << QStringLiteral("pair.txt");
    window->Action(TCommand::actEditSaveAsSnip)->trigger();
    EXPECT_EQ(ReadBytes(Snippets + QStringLiteral("pair.snp")), QByteArray("<b>one</b>\r\n<i>two</i>\r\n"));

    auto* target = qobject_cast<TframeHTMLEditor*>(
        Documents(window.get()).OpenFile(File(QStringLiteral("b.html"), "<p>x</p>\r\n")));
    ASSERT_NE(target, nullptr);
    DoubleClick(window.get(), Panel->lvSnips(), QStringLiteral("pair.snp"));
    EXPECT_EQ(target->SynEdit1()->text(), QStringLiteral("<b>one</b>\r\n<i>two</i>\r\n<p>x</p>\r\n"));
    int line = -1, index = -1;
    target->SynEdit1()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(target->Modified());

    // A snippet that has gone since the list was filled inserts nothing.
    QFile::remove(Snippets + QStringLiteral("pair.snp"));
    // The snippet tab is already in front from the double-click before, so the list is not
    // refilled and the row can still be clicked.
    DoubleClick(window.get(), Panel->lvSnips(), QStringLiteral("pair.snp"));
    EXPECT_EQ(target->SynEdit1()->text(), QStringLiteral("<b>one</b>\r\n<i>two</i>\r\n<p>x</p>\r\n"));
    // The only call of the whole test is the input box from the save. A missing snippet is passed
    // over in silence, whereas a missing template reports an error.
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Input: Tessarin | Enter Snipet Name no ext")});
}

// Inserts snippets in UTF-8 and in one byte per character into pages and scripts of both kinds,
// and compares the saved bytes, since the editor's text alone would not show the encoding.
TEST_F(LibraryPanelTest, ASnippetKeepsItsCharactersInPagesOfEitherEncoding)
{
    auto window = MakeLibraryWindow();
    const QString cannotKeep = QStringLiteral(
        "Message: %1\n\rIs kept one byte per character (Windows-1252), which cannot hold every character of this text; "
        "nothing was inserted.");
    // The snippets have no final line break, and the inserted text gains one. For the references,
    // U+2264 is 8804 and U+1F35E is 127838 in decimal, while the é beside them fits in one byte
    // and is written as E9.
    const struct {
        const char* name;
        const char* extension;
        QByteArray page, snippet, saved;
        bool refused;
    } cases[] = {
        {"utf8", ".html", "<p>caf\xc3\xa9</p>\r\n", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9\r\n<p>caf\xc3\xa9</p>\r\n",
         false},
        {"latin1", ".html", "<p>caf\xe9</p>\r\n", "\xe9t\xe9", "\xe9t\xe9\r\n<p>caf\xe9</p>\r\n", false},
        // A snippet in one byte per character goes into a UTF-8 page as the same characters.
        {"mixed", ".html", "<p>caf\xc3\xa9</p>\r\n", "\xe9t\xe9", "\xc3\xa9t\xc3\xa9\r\n<p>caf\xc3\xa9</p>\r\n", false},
        // Characters a one-byte page cannot hold become character references, which the browser
        // shows as the same characters; a one-byte script is left alone with a message.
        {"lessequal", ".html", "<p>caf\xe9</p>\r\n", "\xe2\x89\xa4 \xf0\x9f\x8d\x9e \xc3\xa9",
         "&#8804; &#127838; \xe9\r\n<p>caf\xe9</p>\r\n", false},
        {"lessequal", ".js", "// caf\xe9\r\n", "\xe2\x89\xa4 5", "// caf\xe9\r\n", true},
        // The euro sign and the curly quotes have their byte in Windows-1252.
        {"euro", ".html", "<p>caf\xe9</p>\r\n", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d",
         "\x80 \x93q\x94\r\n<p>caf\xe9</p>\r\n", false},
        {"euro", ".js", "// caf\xe9\r\n", "\xe2\x82\xac 5", "\x80 5\r\n// caf\xe9\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + c.extension);
        Documents(window.get()).CloseAll();
        m_prompter->Calls.clear();
        const QString page = File(QLatin1String(c.name) + QLatin1String(c.extension), c.page);
        const QString snippetName = QLatin1String(c.name) + QStringLiteral(".snp");
        // Two names occur twice, once for .html and once for .js, and share one snippet file, so
        // it is written again for each case.
        WriteBytes(Snippets + snippetName, c.snippet);
        // From the second case on, the snippet tab is already in front and DoubleClick would not
        // refill the list, so the new file needs this call to get its row.
        Panel->RefreshLibrary();
        ASSERT_NE(Documents(window.get()).OpenFile(page), nullptr);
        DoubleClick(window.get(), Panel->lvSnips(), snippetName);
        EXPECT_EQ(m_prompter->Calls, c.refused ? QStringList{cannotKeep.arg(page)} : QStringList());
        // The refused case is saved as well: its bytes must come out unchanged, which shows that
        // no part of the snippet went in.
        Documents(window.get()).Editor(0)->SaveFile(page);
        EXPECT_EQ(ReadBytes(page), c.saved);
    }
}

TEST_F(LibraryPanelTest, NewSourceFileComesToTheFrontAndIsAddedToTheProject)
{
    auto window = MakeLibraryWindow(true);
    const QString project = OpenProject(window.get());
    // Written with bare line feeds and no final line break, so the check of the new file shows
    // that saving turns the breaks into CR LF and adds the last one.
    WriteBytes(Templates + QStringLiteral("Blank.html"), "<html>\n<body></body>\n</html>");
    const QString open = File(QStringLiteral("site/a.html"), "<p>a</p>\r\n");
    // With another tab already open, the new page has to be brought to the front; index 1 would
    // not be current by itself.
    ASSERT_NE(Documents(window.get()).OpenFile(open), nullptr);
    // Cleared so that the flag found set at the end can only come from adding the new file.
    window->Host().SetProjectModified(false);
    const QString path = m_files.File(QStringLiteral("site/new.html"));
    m_prompter->Files << QStringList{path};

    window->Action(TCommand::actProjNewSource)->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Save: New Source File")});
    EXPECT_EQ(m_prompter->Filters, QStringList{QStringLiteral("Html Files (*.html *.htm *.php)")});
    EXPECT_EQ(m_prompter->Suffixes, QStringList{QStringLiteral(".html")});
    // The dialog must start in the open project's folder.
    EXPECT_EQ(m_prompter->Folders, QStringList{m_files.File(QStringLiteral("site/"))});
    EXPECT_EQ(Captions(window.get()), (QStringList{"a.html", "new.html"}));
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 1);
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    ASSERT_EQ(Documents(window.get()).Editor(1)->Kind(), tkHtml);
    EXPECT_EQ(Documents(window.get()).Editor(1)->FileName(), path);
    EXPECT_FALSE(Documents(window.get()).Editor(1)->Modified());
    EXPECT_EQ(ReadBytes(path), QByteArray("<html>\r\n<body></body>\r\n</html>\r\n"));
    // Only the created page is listed. The page a.html is open and lies in the same folder, but
    // opening a file does not add it to the project.
    EXPECT_EQ(ProjectFiles(window.get()), QStringList{QStringLiteral("new.html")});
    EXPECT_TRUE(LogHas(window.get(), path + QStringLiteral(" - Created for project.")))
        << LogTexts(window.get()).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->Host().ProjectModified());
    EXPECT_EQ(window->Host().ProjectFile(), project);

    // As the only tab it comes to the front.
    Documents(window.get()).CloseAll();
    // The dialog takes its answers from this queue, so the path must be in it before the command
    // runs.
    m_prompter->Files << QStringList{m_files.File(QStringLiteral("site/second.html"))};
    window->Action(TCommand::actProjNewSource)->trigger();
    EXPECT_EQ(Captions(window.get()), QStringList{"second.html"});
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 0);
    EXPECT_EQ(ProjectFiles(window.get()), (QStringList{"new.html", "second.html"}));
}

TEST_F(LibraryPanelTest, NewSourceFileWithoutTheBlankTemplateReportsItAndLeavesAnEmptyUnsavedTab)
{
    auto window = MakeLibraryWindow(true);
    OpenProject(window.get());
    const QString path = m_files.File(QStringLiteral("site/new.html"));
    m_prompter->Files << QStringList{path};

    window->Action(TCommand::actProjNewSource)->trigger();
    // Call 0 is the save dialog and call 1 the error, which must name the full path of the absent
    // template.
    ASSERT_EQ(m_prompter->Calls.size(), 2);
    EXPECT_TRUE(m_prompter->Calls[1].startsWith(QLatin1String("Error: ")) &&
                m_prompter->Calls[1].contains(Templates + QStringLiteral("Blank.html")))
        << m_prompter->Calls[1].toStdString();
    EXPECT_EQ(Captions(window.get()), QStringList{"new.html"});
    auto* frame = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).Page(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SynEdit1()->text(), QString());
    // The caption already shows the chosen name, but the document has no file name yet. Nothing
    // was written, added to the project or logged.
    EXPECT_EQ(frame->FileName(), QString());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ProjectFiles(window.get()).isEmpty());
    EXPECT_FALSE(LogHas(window.get(), path + QStringLiteral(" - Created for project.")));
}

TEST_F(LibraryPanelTest, NewScriptFileTakesTheBlankScriptWhenThereIsOne)
{
    auto window = MakeLibraryWindow(true);
    OpenProject(window.get());
    WriteBytes(Templates + QStringLiteral("Blank.js"), "// blank\n");
    const QString first = m_files.File(QStringLiteral("site/first.js"));
    const QString second = m_files.File(QStringLiteral("site/second.pl"));
    // Two paths are queued at once; each run of the command takes the next one.
    m_prompter->Files << QStringList{first} << QStringList{second};

    window->Action(TCommand::actProjNewScriptFile)->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Save: New Script File")});
    EXPECT_EQ(m_prompter->Filters,
              QStringList{QStringLiteral("Script Files (*.js *.jScript *.pl *.pm *.cgi *.vb *.vbs *.vbscript)")});
    EXPECT_EQ(m_prompter->Suffixes, QStringList{QStringLiteral(".js")});
    EXPECT_EQ(Captions(window.get()), QStringList{"first.js"});
    EXPECT_EQ(Documents(window.get()).Editor(0)->Kind(), tkScript);
    EXPECT_EQ(Documents(window.get()).Editor(0)->FileName(), first);
    EXPECT_EQ(ReadBytes(first), QByteArray("// blank\r\n"));
    EXPECT_TRUE(LogHas(window.get(), first + QStringLiteral(" - Script created for project.")))
        << LogTexts(window.get()).join(QLatin1Char('|')).toStdString();

    // Without the blank script the new file is empty, and still saved, added and logged.
    QFile::remove(Templates + QStringLiteral("Blank.js"));
    window->Action(TCommand::actProjNewScriptFile)->trigger();
    EXPECT_EQ(Captions(window.get()), (QStringList{"first.js", "second.pl"}));
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 1);
    EXPECT_EQ(Documents(window.get()).Editor(1)->FileName(), second);
    // Checked apart from the content, because empty bytes alone would not prove that the file was
    // created.
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_EQ(ReadBytes(second), QByteArray());
    EXPECT_EQ(ProjectFiles(window.get()), (QStringList{"first.js", "second.pl"}));
    EXPECT_TRUE(LogHas(window.get(), second + QStringLiteral(" - Script created for project.")));
    // One dialog for each command and nothing else: the absent blank script is no error, unlike
    // the absent blank page.
    EXPECT_EQ(m_prompter->Calls.size(), 2);
}

TEST_F(LibraryPanelTest, NewFilesWithoutAProjectOrOverAFileOpenInATab)
{
    auto window = MakeLibraryWindow(true);
    WriteBytes(Templates + QStringLiteral("Blank.html"), "<html></html>\r\n");
    // There is no project here, so the log is turned on by hand. With the log off, the missing
    // "Created for project." line below would prove nothing.
    window->Host().SetLogEnabled(true);

    // Without a project the page is made and opened, but there is nothing to add it to.
    const QString path = m_files.File(QStringLiteral("new.html"));
    m_prompter->Files << QStringList{path};
    window->Action(TCommand::actProjNewSource)->trigger();
    EXPECT_EQ(Captions(window.get()), QStringList{"new.html"});
    EXPECT_EQ(ReadBytes(path), QByteArray("<html></html>\r\n"));
    EXPECT_TRUE(ProjectFiles(window.get()).isEmpty());
    EXPECT_FALSE(LogHas(window.get(), path + QStringLiteral(" - Created for project.")));

    // A file open in a tab is not made again under it: that tab would overwrite it, or the new one.
    auto* frame = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).Page(0));
    ASSERT_NE(frame, nullptr);
    // The edit makes the open tab differ from the disk, so the checks below would notice if the
    // command reloaded the tab, saved it or replaced its file.
    frame->SynEdit1()->insert(QStringLiteral("<!-- edit -->"));
    m_prompter->Files << QStringList{path};
    window->Action(TCommand::actProjNewSource)->trigger();
    EXPECT_EQ(m_prompter->Calls.last(),
              QStringLiteral("Message: ") + path +
                  QStringLiteral("\n\rIs open in a tab; close it there first to create a new file under its name."));
    EXPECT_EQ(Captions(window.get()), QStringList{"new.html*"});
    EXPECT_EQ(ReadBytes(path), QByteArray("<html></html>\r\n"));
    // The edit is still unsaved in the same tab: the refused command touched neither the tab nor
    // the file.
    EXPECT_TRUE(frame->Modified());

    // A cancelled dialog makes nothing.
    const int calls = int(m_prompter->Calls.size());
    // The two queued paths are used up, so the dialog has no answer and counts as cancelled. The
    // only new call is the dialog itself.
    window->Action(TCommand::actProjNewScriptFile)->trigger();
    EXPECT_EQ(m_prompter->Calls.size(), calls + 1);
    EXPECT_EQ(Tabs(window.get())->count(), 1);
}
