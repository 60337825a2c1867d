// The document tabs' commands driven through the main window's actions, with the editors feature
// installed (and the project feature where a project is needed) and the scripted prompter
// answering.
#include "editors/DocumentCommands.h"
#include "core/InOutError.h"
#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/ImageViewer.h"
#include "editors/NonTextTab.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A prompter that also notes how many tabs are open when each question is asked.
class TTabCountingPrompter : public TScriptedPrompter {
public:
    // Takes the tab count before passing the question on, so the entry shows the tabs as they
    // stood when the question came up, whatever the answer then does to them.
    TModalResult AskQuestion(const QString& question) override
    {
        // An entry of -1 marks a question asked before MakeEditorsWindow has attached a document
        // area, which keeps it apart from a real count of 0.
        TabsAtQuestion.append(Documents ? Documents->Count() : -1);
        return TScriptedPrompter::AskQuestion(question);
    }

    // Not owned. MakeEditorsWindow points it at the document area of the window it has just made,
    // so with two windows the later one is counted. The windows are locals of the tests, so the
    // pointer must not be used once the window is gone.
    TDocumentArea* Documents = nullptr;
    // One entry per question, in the order asked. Nothing here clears it, so a test that compares
    // the whole list must account for the questions of its whole run.
    QList<int> TabsAtQuestion;
};

// A script tab whose file cannot be read.
class TUnreadableEditor : public QWidget, public TDocumentEditor {
public:
    TTabKind Kind() const override { return tkScript; }
    QString FileName() const override { return QString(); }
    bool Modified() const override { return false; }
    void SaveFile(const QString&) override {}
    // Throws for any name, so the failure comes while the file is loaded, after the file has been
    // found and the editor made. The message is "Cannot read " followed by the name as passed in,
    // which lets a test check which path reached the editor.
    void LoadFile(const QString& fileName) override { throw EInOutError(QStringLiteral("Cannot read ") + fileName); }
};

// The bytes of a small PNG picture, which the image viewer shows under any picture extension.
QByteArray PictureBytes()
{
    // The sides differ, 3 by 2, so a check for width 3 would not pass with width and height
    // swapped.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before the picture is saved into it. It writes straight
    // into bytes, and the format is named because a buffer has no file extension to take it from.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Builds the save question as the scripted prompter records it: its "Question: " mark, the path,
// then the text. The line break is LF CR, in that order, and the tests compare the whole string,
// so a change in the wording or the break fails them.
QString Question(const QString& path)
{
    return QStringLiteral("Question: ") + path + QStringLiteral("\n\rIs modified, save?");
}

}  // namespace

// Shares one prompter and one folder of files among the windows a test makes. After SetUp
// m_prompter and m_counting are the same object: answers and recorded calls go through the first,
// tab counts through the second.
class DocumentCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Replaces the prompter after the base set-up and before a test makes its first window.
        m_prompter = m_counting;
        // The current folder belongs to the whole process and some tests change it, so it is noted
        // here and put back in TearDown.
        m_cwd = QDir::currentPath();
    }

    void TearDown() override
    {
        // Put back first, while m_files still exists: a test may have made one of its folders
        // current, and the next test must not start there.
        QDir::setCurrent(m_cwd);
        MainWindowTest::TearDown();
    }

    // A window with the editors feature, and the project feature when asked.
    std::unique_ptr<TfrmMain> MakeEditorsWindow(bool withProject = false, const QStringList& arguments = {})
    {
        auto window = MakeWindow(arguments);
        // The project feature goes in before the editors feature. Project stays null for a window
        // made without it, so a test that uses Project has to ask for it.
        if (withProject) Project = InstallProjectFeature(window->Host());
        InstallEditorsFeature(window->Host());
        // Set for each new window, so the counts follow the window made last.
        m_counting->Documents = &window->Host().Documents();
        return window;
    }

    // Writes the content under the test's own folder and returns the full path. The name may hold
    // a subfolder, as in "sub/c.html". Calling it again with the same name overwrites the file,
    // which tests that loop over cases use to start from fresh content.
    QString File(const QString& name, const QByteArray& content = "<p>x</p>\r\n")
    {
        const QString path = m_files.File(name);
        WriteBytes(path, content);
        return path;
    }

    static TDocumentArea& Documents(TfrmMain* window) { return window->Host().Documents(); }
    static QTabWidget* Tabs(TfrmMain* window) { return Documents(window).Tabs(); }
    // Gives null when the tab at this index holds another kind of page. Callers use the result
    // unchecked, so they must pass the index of an HTML tab.
    static TframeHTMLEditor* Html(TfrmMain* window, int index)
    {
        return qobject_cast<TframeHTMLEditor*>(Documents(window).Page(index));
    }
    // The tool-bar pages of an HTML tab.
    static QTabWidget* ToolPages(TfrmMain* window, int index) { return Html(window, index)->Panel1()->PageControl1(); }
    static void Trigger(TfrmMain* window, TCommand command) { window->Action(command)->trigger(); }

    // Reads the lines from the window's report list, so it sees what the user would see there and
    // not the host's own record.
    static QStringList LogTexts(TfrmMain* window)
    {
        QStringList lines;
        for (int i = 0; i < window->lbReport()->count(); ++i) lines << window->lbReport()->item(i)->text();
        return lines;
    }

    // Captions are in tab order and include the trailing asterisk of a modified document, as in
    // "a.html*".
    static QStringList Captions(TfrmMain* window)
    {
        QStringList captions;
        for (int i = 0; i < Tabs(window)->count(); ++i) captions << Tabs(window)->tabText(i);
        return captions;
    }

    // Types text at the start of an HTML tab's page, which marks it modified.
    static void Edit(TfrmMain* window, int index, const QString& text)
    {
        // The text goes in front of what is there: "new " typed into "old" gives "new old". The
        // index must be that of an HTML tab.
        TSourceEditor* editor = Html(window, index)->SynEdit1();
        editor->setCursorPosition(0, 0);
        editor->insert(text);
        // A fatal failure here returns from Edit alone. The calling test runs on, so its later
        // checks may fail as well.
        ASSERT_TRUE(Html(window, index)->Modified());
    }

    // Made with the fixture, so it exists before SetUp hands it to m_prompter. Both hold a share
    // of it.
    std::shared_ptr<TTabCountingPrompter> m_counting = std::make_shared<TTabCountingPrompter>();
    // Null until MakeEditorsWindow is called with withProject. A later window made that way
    // replaces it.
    TProjectCommands* Project = nullptr;
    TTestDir m_files;
    QString m_cwd;
};

TEST_F(DocumentCommandsTest, FilesOpenInTheTabKindOfTheirExtension)
{
    struct Case {
        const char* Name;
        TTabKind Kind;
    };
    // The table covers the edges of the choice by extension: "logo.GIF" shows that case is
    // ignored, "page.jp" counts as a picture, and a plain text file or a name without an
    // extension, such as "README", falls to the HTML editor.
    const Case cases[] = {
        {"logo.GIF", tkImage}, {"logo.jp2", tkImage}, {"page.jp", tkImage},   {"run.vb", tkScript},
        {"x.asp", tkScript},   {"x.cgi", tkScript},   {"x.css", tkHtml},      {"x.php", tkHtml},
        {"x.txt", tkHtml},     {"README", tkHtml},    {"index.html", tkHtml},
    };
    // One window serves all the cases, so the tabs pile up and each file opens beside those before
    // it.
    auto window = MakeEditorsWindow();
    // Starts on the intro page, so the check after the loop proves that opening files brings the
    // main page forward.
    window->nbMain()->setCurrentIndex(TfrmMain::PageIntro);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every picture case gets PNG bytes, whatever its extension. "logo.GIF" therefore also
        // shows that the viewer goes by the content when it reads the picture.
        const QString path = File(QLatin1String(c.Name), c.Kind == tkImage ? PictureBytes() : "<b>text</b>\r\n");
        QWidget* page = Documents(window.get()).OpenFile(path);
        ASSERT_NE(page, nullptr);
        // A new tab is expected at the end: the third case, "page.jp", must land at index 2 and be
        // the current tab.
        const int index = Tabs(window.get())->count() - 1;
        EXPECT_EQ(Tabs(window.get())->indexOf(page), index);
        EXPECT_EQ(Tabs(window.get())->currentIndex(), index);
        EXPECT_EQ(Tabs(window.get())->tabText(index), QLatin1String(c.Name));
        TDocumentEditor* editor = Documents(window.get()).Editor(index);
        EXPECT_EQ(editor->Kind(), c.Kind);
        // The editor must report the full path, while the caption checked above is the bare file
        // name.
        EXPECT_EQ(editor->FileName(), path);
        EXPECT_FALSE(editor->Modified());
        if (c.Kind == tkHtml) {
            EXPECT_EQ(Html(window.get(), index)->SynEdit1()->text(), QStringLiteral("<b>text</b>\r\n"));
        } else if (c.Kind == tkScript) {
            auto* script = qobject_cast<TframeScriptEditor*>(page);
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(script->SynEdit1()->text(), QStringLiteral("<b>text</b>\r\n"));
        } else {
            auto* viewer = qobject_cast<TframeImageViewer*>(page);
            ASSERT_NE(viewer, nullptr);
            // The width is that of the picture made by PictureBytes, so the file was really
            // decoded and not just given a tab of the right kind.
            EXPECT_EQ(viewer->ImageWidth(), 3);
        }
    }
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    // Opening readable files must raise no message and no question. The recorded calls are printed
    // when there are some.
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('|')).toStdString();
}

TEST_F(DocumentCommandsTest, AnOpenFileActivatesItsTabHoweverItsPathIsWritten)
{
    const QString first = File(QStringLiteral("a.html"));
    const QString picture = File(QStringLiteral("b.png"), PictureBytes());
    File(QStringLiteral("sub/c.html"));
    auto window = MakeEditorsWindow();
    Documents(window.get()).OpenFile(first);
    Documents(window.get()).OpenFile(picture);
    // With "sub" as the current folder and no project, "../a.html" leads back to the first file.
    // The folder exists because "sub/c.html" was written above.
    QDir::setCurrent(m_files.Path() + QStringLiteral("sub"));

    // Three spellings of one file: the full path used at first, a relative one, and a full path
    // with a ".." inside. Comparing the strings as given would match the first alone and open a
    // second tab for the others.
    const QString again[] = {first, QStringLiteral("../a.html"), m_files.Path() + QStringLiteral("sub/../a.html")};
    for (const QString& path : again) {
        SCOPED_TRACE(path.toStdString());
        // Moves to the other tab, and the next line moves the page off its first tool page.
        // Without both steps the checks on the current tab and the tool page would pass even if
        // OpenFile did nothing.
        Documents(window.get()).Activate(1);
        ToolPages(window.get(), 0)->setCurrentIndex(2);
        // The very same page object must come back, so the file was not loaded again into a new
        // one.
        EXPECT_EQ(Documents(window.get()).OpenFile(path), Documents(window.get()).Page(0));
        EXPECT_EQ(Tabs(window.get())->count(), 2);
        EXPECT_EQ(Tabs(window.get())->currentIndex(), 0);
        EXPECT_EQ(ToolPages(window.get(), 0)->currentIndex(), 0);
    }
    // Picture tabs are searched too, and a tab already in front still shows its first tool page.
    EXPECT_EQ(Documents(window.get()).OpenFile(QStringLiteral("../b.png")), Documents(window.get()).Page(1));
    ToolPages(window.get(), 0)->setCurrentIndex(1);
    Documents(window.get()).OpenFile(first);
    EXPECT_EQ(ToolPages(window.get(), 0)->currentIndex(), 0);
    // Another file of the same name is another document.
    Documents(window.get()).OpenFile(QStringLiteral("c.html"));
    EXPECT_EQ(Tabs(window.get())->count(), 3);
    // The name was given as "c.html" but the editor holds the full path, resolved in the current
    // folder. Later changes of the current folder then cannot make it point elsewhere.
    EXPECT_EQ(Documents(window.get()).Editor(2)->FileName(), m_files.Path() + QStringLiteral("sub/c.html"));
}

TEST_F(DocumentCommandsTest, AMissingFileOrAFolderGivesTheMissingFileMessageAndNoTab)
{
    // The folder carries a page's extension and does exist, so neither the extension nor a plain
    // existence check is enough to let it through.
    QDir().mkpath(m_files.Path() + QStringLiteral("folder.html"));
    auto window = MakeEditorsWindow();
    const QString paths[] = {m_files.Path() + QStringLiteral("nothere.html"),
                             m_files.Path() + QStringLiteral("folder.html")};
    for (const QString& path : paths) {
        // Cleared for each path, so the comparison below demands exactly one message per attempt.
        m_prompter->Calls.clear();
        EXPECT_EQ(Documents(window.get()).OpenFile(path), nullptr);
        EXPECT_EQ(m_prompter->Calls,
                  QStringList{QStringLiteral("Message: ") + path + QStringLiteral("\n\rMissing File!")});
    }
    EXPECT_EQ(Tabs(window.get())->count(), 0);
}

TEST_F(DocumentCommandsTest, NewFileAddsAnUntitledPageFromTheBlankTemplate)
{
    auto window = MakeEditorsWindow();
    const QString templates = window->Host().Profile().TemplatesFolder;
    // The template is written after the window is made, so it has to be read when the command
    // runs. The folder's path ends with its separator, which is why the name is simply appended.
    WriteBytes(templates + QStringLiteral("Blank.html"), "<html>blank</html>\r\n");

    // The only tab comes to the front.
    Trigger(window.get(), TCommand::actFileNew);
    ASSERT_EQ(Tabs(window.get())->count(), 1);
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 0);
    EXPECT_EQ(Html(window.get(), 0)->SynEdit1()->text(), QStringLiteral("<html>blank</html>\r\n"));
    EXPECT_EQ(Html(window.get(), 0)->FileName(), QString());
    // Filling the page from the template does not count as an edit, so closing it right away has
    // nothing to ask about.
    EXPECT_FALSE(Html(window.get(), 0)->Modified());

    // With other tabs open it goes at the end and comes to the front too.
    Documents(window.get()).OpenFile(File(QStringLiteral("a.html")));
    Documents(window.get()).Activate(1);
    Trigger(window.get(), TCommand::actFileNew);
    // Two untitled pages may be open side by side. Their captions are the same and neither takes
    // over the other.
    EXPECT_EQ(Captions(window.get()), (QStringList{"Untitled", "a.html", "Untitled"}));
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 2);
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    EXPECT_TRUE(m_prompter->Calls.isEmpty());

    // Without the template the error is reported and the new tab stays, empty.
    QFile::remove(templates + QStringLiteral("Blank.html"));
    Trigger(window.get(), TCommand::actFileNew);
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QLatin1String("Error: "))) << m_prompter->Calls[0].toStdString();
    // The three earlier tabs plus the one whose template could not be read, which sits at index 3.
    // It must be there before the next lines look into it.
    ASSERT_EQ(Tabs(window.get())->count(), 4);
    EXPECT_EQ(Tabs(window.get())->tabText(3), QStringLiteral("Untitled"));
    EXPECT_EQ(Html(window.get(), 3)->SynEdit1()->text(), QString());
}

TEST_F(DocumentCommandsTest, OpenAsksForAFileWithOneFilter)
{
    const QString page = File(QStringLiteral("a.html"));
    auto window = MakeEditorsWindow();
    // The lists are used up in order, one per dialog. The empty list stands for a cancelled
    // dialog, so the first command opens nothing and the second opens the page.
    m_prompter->Files = {QStringList(), QStringList{page}};
    Trigger(window.get(), TCommand::actFIleOpen);
    EXPECT_EQ(Tabs(window.get())->count(), 0);
    Trigger(window.get(), TCommand::actFIleOpen);
    EXPECT_EQ(Documents(window.get()).FileNames(), QStringList{page});
    // Both dialogs are recorded, the cancelled one too, and opening the page adds no further call.
    EXPECT_EQ(m_prompter->Calls, (QStringList{"Open: Open a file for editing", "Open: Open a file for editing"}));
    EXPECT_EQ(
        m_prompter->Filters[0],
        QStringLiteral("Vellumo Editable Files (*.html *.htm *.xhtml *.tips *.jpg *.jpeg *.png *.css *.php *.bmp)"));
}

TEST_F(DocumentCommandsTest, SaveWritesPagesAndLogsButLeavesPicturesAlone)
{
    const QString page = File(QStringLiteral("a.html"), "old\r\n");
    const QString picture = File(QStringLiteral("b.png"), PictureBytes());
    auto window = MakeEditorsWindow();
    // Turned on before the files are opened, so the empty log checked further down also shows that
    // opening writes no line there.
    window->Host().SetLogEnabled(true);
    Documents(window.get()).OpenFile(page);
    // The picture is opened last and is therefore the active tab that Save and Save As act on
    // first.
    Documents(window.get()).OpenFile(picture);

    // A picture: no dialog, no write, no log line, whether saved or saved as.
    Trigger(window.get(), TCommand::actFileSave);
    Trigger(window.get(), TCommand::actFileSaveAs);
    EXPECT_EQ(ReadBytes(picture), PictureBytes());
    EXPECT_TRUE(LogTexts(window.get()).isEmpty());
    EXPECT_TRUE(m_prompter->Calls.isEmpty());

    // A page is saved under its name, and the save is logged once.
    Documents(window.get()).Activate(0);
    Edit(window.get(), 0, QStringLiteral("new "));
    Trigger(window.get(), TCommand::actFileSave);
    EXPECT_EQ(ReadBytes(page), QByteArray("new old\r\n"));
    EXPECT_FALSE(Html(window.get(), 0)->Modified());
    const QStringList log = LogTexts(window.get());
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    // Just the end of the line is compared, with the full path and the fixed text, so whatever the
    // log puts in front does not matter.
    EXPECT_TRUE(log[0].endsWith(page + QStringLiteral(" - File Saved."))) << log[0].toStdString();
}

TEST_F(DocumentCommandsTest, SavingAnUntitledPageAsksForANameAndCancellingKeepsItUntitled)
{
    auto window = MakeEditorsWindow();
    window->Host().SetLogEnabled(true);
    WriteBytes(window->Host().Profile().TemplatesFolder + QStringLiteral("Blank.html"), "blank\r\n");
    Trigger(window.get(), TCommand::actFileNew);
    // The page has no edits, yet a direct Save still asks for a name. Save All differs here: it
    // passes over an unedited untitled page.
    Trigger(window.get(), TCommand::actFileSave);
    // No file name was scripted, so the save dialog counts as cancelled. It must be the one call,
    // with no error or further question after it.
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QLatin1String("Save"))) << m_prompter->Calls[0].toStdString();
    EXPECT_EQ(Html(window.get(), 0)->FileName(), QString());
    EXPECT_EQ(Tabs(window.get())->tabText(0), QStringLiteral("Untitled"));
    // Nothing was saved, so nothing is logged.
    EXPECT_TRUE(LogTexts(window.get()).isEmpty());
}

TEST_F(DocumentCommandsTest, SaveAllSavesEveryPageAndSkipsPictures)
{
    const QString first = File(QStringLiteral("a.html"), "a\r\n");
    const QString picture = File(QStringLiteral("b.png"), PictureBytes());
    const QString second = File(QStringLiteral("c.css"), "c\r\n");
    auto window = MakeEditorsWindow();
    window->Host().SetLogEnabled(true);
    // The picture sits between the two pages, at index 1. Save All therefore has to go on past a
    // tab it skips to reach the last one.
    for (const QString& path : {first, picture, second}) Documents(window.get()).OpenFile(path);
    Edit(window.get(), 0, QStringLiteral("1"));
    Edit(window.get(), 2, QStringLiteral("3"));
    Trigger(window.get(), TCommand::actFileSaveAll);
    // The typed character stands in front of the old text: "a" becomes "1a" here and "c" becomes
    // "3c" in the style sheet, so each tab went to its own file.
    EXPECT_EQ(ReadBytes(first), QByteArray("1a\r\n"));
    EXPECT_EQ(ReadBytes(second), QByteArray("3c\r\n"));
    EXPECT_EQ(ReadBytes(picture), PictureBytes());
    EXPECT_FALSE(Html(window.get(), 0)->Modified());
    EXPECT_FALSE(Html(window.get(), 2)->Modified());
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
}

// Save All (also the save before publishing) writes the modified documents only: a document
// nobody edited keeps its file untouched, and an unedited untitled page asks for no name.
TEST_F(DocumentCommandsTest, SaveAllLeavesUneditedDocumentsAlone)
{
    const QString edited = File(QStringLiteral("a.html"), "<p>a</p>\n");
    const QString page = File(QStringLiteral("about.html"), "<p>about</p>\n");
    const QString sheet = File(QStringLiteral("site.css"), "p { }\n");
    const QString script = File(QStringLiteral("app.js"), "var a;\n");
    // Three days back, 3 * 86400 = 259200 seconds, so that any write would visibly move the time.
    // Whole seconds are used so that the later comparison is exact and does not hang on the
    // fractions a file system keeps.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3 * 86400, Qt::UTC);
    for (const QString& path : {page, sheet, script}) {
        QFile file(path);
        // Setting the time needs an open file. ReadWrite is used because it keeps the content,
        // where opening with WriteOnly alone would empty the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    auto window = MakeEditorsWindow();
    window->Host().SetLogEnabled(true);
    WriteBytes(window->Host().Profile().TemplatesFolder + QStringLiteral("Blank.html"), "blank\r\n");
    // The edited page comes first, at index 0. The untitled page made next lands at index 4, so
    // Save All meets it after the others.
    for (const QString& path : {edited, page, sheet, script}) Documents(window.get()).OpenFile(path);
    Trigger(window.get(), TCommand::actFileNew);
    Edit(window.get(), 0, QStringLiteral("1"));

    Trigger(window.get(), TCommand::actFileSaveAll);
    // The line still ends in a bare LF: saving keeps the line ends the file had.
    EXPECT_EQ(ReadBytes(edited), QByteArray("1<p>a</p>\n"));
    EXPECT_FALSE(Html(window.get(), 0)->Modified());
    for (const QString& path : {page, sheet, script})
        EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), past) << path.toStdString();
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    // One line for the one document written. A line for a skipped document would show up here even
    // if its file time had not moved.
    EXPECT_EQ(LogTexts(window.get()).size(), 1) << LogTexts(window.get()).join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentCommandsTest, FilesThatAreNotTextOpenInATabThatLeavesThemAlone)
{
    // Saved as a page (Save All saves every page), their bytes would get CR LF lines.
    const QByteArray utf16("\xFF\xFE<\0p\0>\0\n\0", 10);
    // The length is given because the bytes contain a zero, at which a plain string constructor
    // would stop.
    const QByteArray binary("PK\x03\x04\0\n\r\x01", 8);
    // One name has a page's extension and the other an unknown one. Both would get an HTML tab by
    // extension, so it is the content that leads to the other kind of tab.
    const QString files[] = {File(QStringLiteral("unicode.html"), utf16), File(QStringLiteral("fonts.woff"), binary)};
    auto window = MakeEditorsWindow();
    for (const QString& file : files) Documents(window.get()).OpenFile(file);
    ASSERT_EQ(Tabs(window.get())->count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* tab = qobject_cast<TNonTextTab*>(Documents(window.get()).Page(i));
        ASSERT_NE(tab, nullptr) << i;
        EXPECT_EQ(tab->FileName(), files[i]);
        EXPECT_TRUE(tab->Text().contains(QStringLiteral("not text"))) << tab->Text().toStdString();
    }
    Trigger(window.get(), TCommand::actFileSaveAll);
    // Save on such a tab writes nothing, so it logs nothing either.
    window->Host().SetLogEnabled(true);
    // Compared before and after the command, since the log may already hold lines from earlier
    // steps.
    const QStringList logBefore = window->Host().LogLines();
    Trigger(window.get(), TCommand::actFileSave);
    EXPECT_EQ(window->Host().LogLines(), logBefore);
    // Checked after both Save All and Save, so neither command may have changed a byte.
    EXPECT_EQ(ReadBytes(files[0]), utf16);
    EXPECT_EQ(ReadBytes(files[1]), binary);
}

TEST_F(DocumentCommandsTest, CloseAsksAboutAModifiedPageAndSavesOnYes)
{
    struct Case {
        TModalResult Answer;
        QByteArray Content;
    };
    // Yes must leave the edited text on disk and No the old text. In both cases the tab goes.
    const Case cases[] = {{TModalResult::Yes, "edited text\r\n"}, {TModalResult::No, "text\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Answer));
        // Written anew in each round, because the Yes round has changed the file and the No round
        // must start from the old text again.
        const QString page = File(QStringLiteral("a.html"), "text\r\n");
        auto window = MakeEditorsWindow();
        Documents(window.get()).OpenFile(page);
        Documents(window.get()).OpenFile(File(QStringLiteral("b.png"), PictureBytes()));
        // Close acts on the active tab, and opening the picture has just brought that one to the
        // front.
        Documents(window.get()).Activate(0);
        Edit(window.get(), 0, QStringLiteral("edited "));
        m_prompter->Calls.clear();
        m_prompter->Answers = {c.Answer};
        Trigger(window.get(), TCommand::actFileClose);
        EXPECT_EQ(m_prompter->Calls, QStringList{Question(page)});
        EXPECT_EQ(ReadBytes(page), c.Content);
        EXPECT_EQ(Captions(window.get()), QStringList{"b.png"});
        // A picture closes without a question; with no tab the command does nothing.
        Trigger(window.get(), TCommand::actFileClose);
        // The trigger before this one closed the picture, the last tab. This one runs with no tab
        // open and must neither fail nor ask.
        Trigger(window.get(), TCommand::actFileClose);
        EXPECT_EQ(Tabs(window.get())->count(), 0);
        EXPECT_EQ(m_prompter->Calls.size(), 1);
    }
}

// Escape or the close box on the save question answers neither Yes nor No: the page stays open
// with its changes, for Close and Close All alike.
TEST_F(DocumentCommandsTest, CloseQuestionDismissedKeepsThePageAndItsChanges)
{
    for (const TCommand command : {TCommand::actFileClose, TCommand::actFileCloseAll}) {
        SCOPED_TRACE(int(command));
        const QString page = File(QStringLiteral("a.html"), "text\r\n");
        auto window = MakeEditorsWindow();
        Documents(window.get()).OpenFile(page);
        Edit(window.get(), 0, QStringLiteral("edited "));
        m_prompter->Calls.clear();
        // None is what the prompter returns for a question left without a button. The code must
        // not take it for No, which would drop the edit.
        m_prompter->Answers = {TModalResult::None};
        Trigger(window.get(), command);
        EXPECT_EQ(m_prompter->Calls, QStringList{Question(page)});
        // The asterisk shows that the page is still marked as modified, not merely still open.
        EXPECT_EQ(Captions(window.get()), QStringList{"a.html*"});
        EXPECT_EQ(ReadBytes(page), QByteArray("text\r\n"));
    }
}

TEST_F(DocumentCommandsTest, CloseAllAsksEveryQuestionInTabOrderBeforeAnyTabGoes)
{
    const QString pages[] = {File(QStringLiteral("a.html"), "a\r\n"), File(QStringLiteral("b.html"), "b\r\n"),
                             File(QStringLiteral("c.html"), "c\r\n")};
    auto window = MakeEditorsWindow();
    Documents(window.get()).OpenFile(pages[0]);
    Documents(window.get()).OpenFile(File(QStringLiteral("logo.png"), PictureBytes()));
    Documents(window.get()).OpenFile(pages[1]);
    Documents(window.get()).OpenFile(File(QStringLiteral("same.html")));
    Documents(window.get()).OpenFile(pages[2]);
    // The tabs are a, logo, b, same and c, at 0 to 4. Editing 0, 2 and 4 leaves a picture and an
    // unedited page between the modified ones, and neither may cause a question.
    for (int index : {0, 2, 4}) Edit(window.get(), index, QStringLiteral("x"));
    // Answers are taken in the order of the questions, so a is saved, b is dropped and c is saved.
    // Another order would put the wrong content on disk.
    m_prompter->Answers = {TModalResult::Yes, TModalResult::No, TModalResult::Yes};
    Trigger(window.get(), TCommand::actFileCloseAll);
    EXPECT_EQ(m_prompter->Calls, (QStringList{Question(pages[0]), Question(pages[1]), Question(pages[2])}));
    // All five tabs are still there at each question. If a tab were freed as soon as its answer
    // came, the second question would already see fewer than five.
    EXPECT_EQ(m_counting->TabsAtQuestion, (QList<int>{5, 5, 5}));
    EXPECT_EQ(Tabs(window.get())->count(), 0);
    EXPECT_EQ(ReadBytes(pages[0]), QByteArray("xa\r\n"));
    EXPECT_EQ(ReadBytes(pages[1]), QByteArray("b\r\n"));
    EXPECT_EQ(ReadBytes(pages[2]), QByteArray("xc\r\n"));
}

TEST_F(DocumentCommandsTest, AnUntitledPageWhoseSaveDialogIsCancelledStaysOpen)
{
    // Yes to the save question, then Cancel in the save dialog: the user turned back, and freeing
    // the tab would lose the page.
    auto window = MakeEditorsWindow(true);
    WriteBytes(window->Host().Profile().TemplatesFolder + QStringLiteral("Blank.html"), "blank\r\n");
    Trigger(window.get(), TCommand::actFileNew);
    Edit(window.get(), 0, QStringLiteral("new "));
    // Both commands run on the same window, so the page has to survive Close to be there for Close
    // All.
    for (TCommand command : {TCommand::actFileClose, TCommand::actFileCloseAll}) {
        SCOPED_TRACE(int(command));
        m_prompter->Answers = {TModalResult::Yes};  // the save dialog gets no name: cancelled
        Trigger(window.get(), command);
        ASSERT_EQ(Tabs(window.get())->count(), 1);
        EXPECT_TRUE(Html(window.get(), 0)->Modified());
    }
    // The same when the program closes: the close is called off.
    m_prompter->Answers = {TModalResult::Yes};
    // A false result means the program must stay open. Here it comes from the cancelled save
    // dialog, not from the answer to the question itself, which was Yes.
    EXPECT_FALSE(window->Host().QueryClose());
    EXPECT_EQ(Tabs(window.get())->count(), 1);
}

TEST_F(DocumentCommandsTest, APageWhoseSaveFailsStaysOpenWithItsChanges)
{
    // The page's folder is replaced by a regular file, so writing the page fails (as root too).
    const QString page = File(QStringLiteral("site/a.html"), "a\r\n");
    const QString other = File(QStringLiteral("b.html"), "b\r\n");
    auto window = MakeEditorsWindow();
    Documents(window.get()).OpenFile(page);
    Documents(window.get()).OpenFile(other);
    Edit(window.get(), 0, QStringLiteral("x"));
    // The folder has to be gone before a file can take its name. If it stayed, the save would
    // succeed and the rest would prove nothing.
    ASSERT_TRUE(QDir(m_files.Path() + QStringLiteral("site")).removeRecursively());
    WriteBytes(m_files.Path() + QStringLiteral("site"), "a file");

    const TCommand commands[] = {TCommand::actFileClose, TCommand::actFileCloseAll};
    for (TCommand command : commands) {
        SCOPED_TRACE(int(command));
        // Close works on the active tab, so the page that cannot be saved is brought to the front.
        Documents(window.get()).Activate(0);
        m_prompter->Calls.clear();
        m_prompter->Answers = {TModalResult::Yes};
        Trigger(window.get(), command);
        // First the save question, then the error of the failed write. The count is asserted
        // because the next lines read both entries.
        ASSERT_EQ(m_prompter->Calls.size(), 2);
        EXPECT_EQ(m_prompter->Calls[0], Question(page));
        EXPECT_TRUE(m_prompter->Calls[1].startsWith(QLatin1String("Error: "))) << m_prompter->Calls[1].toStdString();
        // Two tabs remain after Close and one after Close All, so the loop just requires that the
        // failing page is still at index 0.
        ASSERT_GE(Tabs(window.get())->count(), 1);
        EXPECT_EQ(Html(window.get(), 0)->FileName(), page);
        EXPECT_TRUE(Html(window.get(), 0)->Modified());
    }
    // Close All has freed the other tab all the same.
    EXPECT_EQ(Tabs(window.get())->count(), 1);
}

TEST_F(DocumentCommandsTest, EditCommandsGoToTheActiveTabByItsKind)
{
    // A size of its own, 7 by 5, lets the last check tell this picture from anything else on the
    // clipboard.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString logo = m_files.File(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(logo));
    auto window = MakeEditorsWindow();
    QClipboard* clipboard = QApplication::clipboard();

    // Without a tab nothing happens.
    clipboard->setText(QStringLiteral("kept"));
    for (TCommand command : {TCommand::actEditCut, TCommand::actEditCopy, TCommand::actEditPaste})
        Trigger(window.get(), command);
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));

    // A page: cut and paste work on its text.
    Documents(window.get()).OpenFile(File(QStringLiteral("a.html"), "cut me\r\n"));
    // Selects columns 0 to 4 of the first line, the text "cut " with its blank, which leaves "me"
    // on the page.
    Html(window.get(), 0)->SynEdit1()->setSelection(0, 0, 0, 4);
    Trigger(window.get(), TCommand::actEditCut);
    EXPECT_EQ(clipboard->text(), QStringLiteral("cut "));
    EXPECT_EQ(Html(window.get(), 0)->SynEdit1()->text(), QStringLiteral("me\r\n"));

    // A picture: cut, paste, find and replace do nothing; copy takes the picture.
    Documents(window.get()).OpenFile(logo);
    // Opening the picture has brought the main page forward, so the intro page is set again. The
    // commands still go to the active tab while another page shows.
    window->nbMain()->setCurrentIndex(TfrmMain::PageIntro);
    for (TCommand command : {TCommand::actEditCut, TCommand::actEditPaste, TCommand::actEditFind,
                             TCommand::actEditReplace, TCommand::actEditSaveAsSnip})
        Trigger(window.get(), command);
    EXPECT_EQ(clipboard->text(), QStringLiteral("cut "));
    // The page is in the background now. It must not receive a paste meant for the picture tab in
    // front.
    EXPECT_EQ(Html(window.get(), 0)->SynEdit1()->text(), QStringLiteral("me\r\n"));
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
    // Edit commands leave the view as it is.
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageIntro);
    // Comes last because it replaces the clipboard text that the checks above rely on.
    Trigger(window.get(), TCommand::actEditCopy);
    EXPECT_EQ(clipboard->image().size(), QSize(7, 5));
}

TEST_F(DocumentCommandsTest, ReactivatingAPageShowsItsFirstToolPage)
{
    auto window = MakeEditorsWindow();
    Documents(window.get()).OpenFile(File(QStringLiteral("a.html")));
    Documents(window.get()).OpenFile(File(QStringLiteral("b.html")));
    QTabWidget* pages = ToolPages(window.get(), 0);
    pages->setCurrentIndex(3);
    // Put on the last page, so that a wrongly widened reset to the first page would show in the
    // final check.
    Html(window.get(), 0)->pcEditor()->setCurrentIndex(Html(window.get(), 0)->pcEditor()->count() - 1);
    const int editorPage = Html(window.get(), 0)->pcEditor()->currentIndex();
    // The tabs are switched through the tab widget and not through Activate, so the reset has to
    // follow from the change of tab itself, as when the user clicks one.
    Tabs(window.get())->setCurrentIndex(1);
    Tabs(window.get())->setCurrentIndex(0);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The editor and preview pages stay as they were.
    EXPECT_EQ(Html(window.get(), 0)->pcEditor()->currentIndex(), editorPage);
}

TEST_F(DocumentCommandsTest, TheProjectDesktopRoundTrips)
{
    const QString project = m_files.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Header]\r\nName=Site\r\n");
    const QString first = File(QStringLiteral("site/index.html"));
    const QString second = File(QStringLiteral("site/pages/about.html"));
    auto window = MakeEditorsWindow(true);
    // The project must be open before the relative name below is used, since its folder is what
    // the name is resolved in.
    Project->OpenProject(project);
    // A relative path is taken in the project's folder, whatever folder is current.
    QDir::setCurrent(QDir::tempPath());
    Documents(window.get()).OpenFile(QStringLiteral("index.html"));
    Documents(window.get()).OpenFile(second);
    Documents(window.get()).Activate(1);
    // The order matters: saving the project records the open tabs, so it has to come while they
    // are still open. The tabs are then closed, so that what appears later can come from the
    // project file alone.
    Trigger(window.get(), TCommand::actProjSave);
    Trigger(window.get(), TCommand::actProjClose);
    Trigger(window.get(), TCommand::actFileCloseAll);
    ASSERT_EQ(Tabs(window.get())->count(), 0);

    Project->OpenProject(project);
    // The tabs come back in their old order and with full paths, although the first was opened by
    // a relative name.
    EXPECT_EQ(Documents(window.get()).FileNames(), (QStringList{first, second}));
    EXPECT_EQ(Tabs(window.get())->currentIndex(), 1);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('|')).toStdString();
}

TEST_F(DocumentCommandsTest, AFileThatCannotBeReadIsReportedAndAProjectListingItStillOpens)
{
    const QString project = m_files.File(QStringLiteral("site/site.Vellumo"));
    const QString page = File(QStringLiteral("site/index.html"));
    const QString script = File(QStringLiteral("site/run.js"));
    // The desktop lists two files by names relative to the project's folder. The unreadable one
    // comes first and is also the current one, so the list has to be carried on past the failure
    // to reach the page.
    WriteBytes(project, "[Header]\r\nName=Site\r\n[Desktop]\r\nCurrent=0\r\nCount=2\r\n1=run.js\r\n2=index.html\r\n");
    auto window = MakeEditorsWindow(true);
    // The maker for script tabs is replaced before the project is opened, so "run.js" gets the
    // editor that throws while "index.html" gets the usual one.
    window->Host()
        .findChild<TDocumentCommands*>(QStringLiteral("DocumentCommands"))
        ->SetEditorMaker(tkScript, [](TWorkbenchHost&) -> QWidget* { return new TUnreadableEditor; });
    window->Host().RequestOpenProject(project);
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Error: Cannot read ") + script});
    // The failed file leaves no empty tab behind, unlike a new page whose template is missing,
    // which stays.
    EXPECT_EQ(Captions(window.get()), QStringList{"index.html"});
    EXPECT_EQ(window->Host().ProjectFile(), project);
    // Fewer tabs are open than the project lists, but that alone must not mark the project as
    // changed.
    EXPECT_FALSE(window->Host().ProjectModified());
}

TEST_F(DocumentCommandsTest, AFileNamedOnTheCommandLineOpensInATab)
{
    const QString page = File(QStringLiteral("a.html"), "<p>hello</p>\r\n");
    // The file name is handed over when the window is made, before the editors feature is
    // installed. The tab is therefore looked for after show and not earlier.
    auto window = MakeEditorsWindow(true, {page});
    window->show();
    ASSERT_EQ(Tabs(window.get())->count(), 1);
    EXPECT_EQ(Html(window.get(), 0)->FileName(), page);
    EXPECT_EQ(Html(window.get(), 0)->SynEdit1()->text(), QStringLiteral("<p>hello</p>\r\n"));
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);

    // A missing one gives the missing-file message.
    const QString missing = m_files.File(QStringLiteral("gone.html"));
    // The first window is still open. Both report to the same prompter, and the tab counts now
    // follow this second one.
    auto second = MakeEditorsWindow(true, {missing});
    second->show();
    EXPECT_EQ(Tabs(second.get())->count(), 0);
    // The whole list is compared, so the first window's successful opening must have recorded no
    // call either.
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral("Message: ") + missing + QStringLiteral("\n\rMissing File!")});
}
