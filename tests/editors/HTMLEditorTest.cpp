// The HTML editor frame in a document tab of the main window: saving and captions, the preview
// with its expanded copy, pictures and links inside the preview, Browse and the image command.
#include "editors/HTMLEditor.h"

#include "core/FileIO.h"
#include "core/InOutError.h"
#include "core/Platform.h"
#include "editors/HtmlPreview.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "support/FifoWatchdog.h"
#include "support/FileFaults.h"
#include "support/KeyTyping.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// SITE becomes "Alpha". NESTED holds GREETING, which is not defined in the project, so expanding
// it needs the global tags as well.
const QByteArray ProjectTags = "[ZorvoTags]\r\nCount=2\r\n1=Site\r\n2=Nested\r\n"
                               "[Site_Define]\r\nCount=1\r\n1=Alpha\r\n"
                               "[Nested_Define]\r\nCount=1\r\n1=[#GREETING#]\r\n";
// The global tag refers back to the project's SITE: #NESTED# gives "[#GREETING#]", then "[Hello
// #SITE#]", then "[Hello Alpha]", apart from the line breaks that values end with.
const QByteArray GlobalTags = "[GlobalZorvoTags]\r\nCount=1\r\n1=Greeting\r\n"
                              "[Greeting_GlobalDefine]\r\nCount=1\r\n1=Hello #SITE#\r\n";

// Writes a square picture, creating its folders first. Tests tell pictures at different places
// apart by the width passed here.
void WritePicture(const QString& path, int size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Sets the process's current folder for the lifetime of the object.
class TScopedCurrentFolder {
public:
    // The old folder is read in the initializer list, before the body changes it. The setting
    // holds for the whole process, so every relative path is affected while the object lives.
    explicit TScopedCurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TScopedCurrentFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

}  // namespace

// Fixture for a real main window with temporary folders for the site and for TMPDIR. A test writes
// its files and project, opens a frame with NewFrame, triggers the frame's actions or switches its
// pages, and then compares the bytes on disk, the tab caption, the status line and the calls
// recorded by the base fixture's prompter and launcher. Answers for dialogs must be queued in the
// prompter before the action that asks. The window is destroyed before the environment and the
// folders it worked with.
class HtmlEditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // TMPDIR has to be set before the window is made, so that temporary files of the program
        // land in this test's own folder.
        m_tmpEnv = std::make_unique<TScopedEnv>("TMPDIR", m_tmp.Path());
        m_window = MakeWindow();
        m_page = m_site.File(QStringLiteral("index.html"));
        m_project = m_site.File(QStringLiteral("site.Vellumo"));
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window goes while TMPDIR still points to the test's folder,
        // and the base fixture is taken down last.
        m_window.reset();
        m_tmpEnv.reset();
        MainWindowTest::TearDown();
    }

    // Valid while m_window exists, that is, from the end of SetUp to the start of TearDown.
    TWorkbenchHost& Host() const { return m_window->Host(); }

    // A frame in a new document tab, with the file loaded when one is named.
    TframeHTMLEditor* NewFrame(const QString& file = QString())
    {
        // The tab is added before the file is loaded, so the caption "new" is replaced by loading.
        // Without a file the frame stays empty; tests wanting an untitled page with text call
        // LoadUntitled themselves.
        auto* frame = new TframeHTMLEditor(Host());
        Host().Documents().AddTab(frame, QStringLiteral("new"));
        if (!file.isEmpty()) frame->LoadFile(file);
        return frame;
    }

    QString Caption(TframeHTMLEditor* frame) const
    {
        // The index is looked up afresh because it shifts when other tabs are closed. For a frame
        // without a tab it is -1 and the caption comes out empty.
        return Host().Documents().Tabs()->tabText(Host().Documents().Tabs()->indexOf(frame));
    }

    TTestDir m_tmp;
    // Kept apart from the temporary folder, so a test can check that nothing at all was written to
    // the site.
    TTestDir m_site;
    std::unique_ptr<TScopedEnv> m_tmpEnv;
    std::unique_ptr<TfrmMain> m_window;
    // Just paths: neither the page nor the project exists until a test writes it.
    QString m_page;
    QString m_project;
};

// ---- saving and the caption ----------------------------------------------------------------------

TEST_F(HtmlEditorTest, SaveWritesFileLogsAndCaptionFollowsModifiedFlag)
{
    WriteBytes(m_page, "<p>one</p>\n");
    Host().SetLogEnabled(true);
    TframeHTMLEditor* frame = NewFrame(m_page);
    EXPECT_EQ(Caption(frame), QStringLiteral("index.html"));
    EXPECT_TRUE(frame->StatusLine()->text().startsWith(QStringLiteral("Line 1, Column 1")));
    EXPECT_TRUE(frame->StatusLine()->text().endsWith(frame->SynEdit1()->EncodingName()));

    // The text goes in at the caret, which is at the start of a freshly loaded page.
    frame->InsertText(QStringLiteral("x"));
    EXPECT_EQ(Caption(frame), QStringLiteral("index.html*"));
    // The star must follow the text's state and not merely the fact that something was typed:
    // undoing back to the loaded text clears it.
    frame->SynEdit1()->undo();  // back to the text as loaded
    EXPECT_EQ(Caption(frame), QStringLiteral("index.html"));

    frame->InsertText(QStringLiteral("<h1>new</h1>"));
    ASSERT_TRUE(frame->Modified());
    frame->actFileSave()->trigger();
    // The file must hold exactly the bytes the editor gives for saving; the next line makes sure
    // that these contain both the new and the old text.
    EXPECT_EQ(ReadBytes(m_page), frame->SynEdit1()->SaveBytes());
    EXPECT_TRUE(ReadBytes(m_page).startsWith("<h1>new</h1><p>one</p>"));
    EXPECT_FALSE(frame->Modified());
    EXPECT_EQ(Caption(frame), QStringLiteral("index.html"));
    ASSERT_FALSE(Host().LogLines().isEmpty());
    EXPECT_TRUE(Host().LogLines().last().endsWith(m_page + QStringLiteral(" - File Saved.")));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HtmlEditorTest, StatusLineSaysWhenVeryLongLinesLeaveThePageUncoloured)
{
    const QString notice = QStringLiteral("Very long lines: colouring and brace matching are off");
    // One line of 4 MiB (4 << 20 bytes) and its tags.
    WriteBytes(m_page, "<p>" + QByteArray(4 << 20, 'x') + "</p>\n");
    TframeHTMLEditor* frame = NewFrame(m_page);
    EXPECT_TRUE(frame->StatusLine()->text().contains(notice)) << frame->StatusLine()->text().toStdString();
    // The same frame gets a short page, so the notice must be worked out again at each load and
    // not stay from the last one.
    frame->LoadUntitled("<p>short</p>\n");
    EXPECT_FALSE(frame->StatusLine()->text().contains(notice)) << frame->StatusLine()->text().toStdString();
}

// The status line counts lines and characters of the page, not the pieces a very long line is
// shown in; saving writes the page with what was typed.
TEST_F(HtmlEditorTest, StatusLineAndSaveOfAVeryLongLineSeeThePagesLine)
{
    // The repeated piece is 13 bytes but 11 characters because each "é" takes two bytes. It takes
    // 241980 pieces to pass 3 MiB: 3145740 bytes, 2661780 characters. A column counted in bytes
    // would therefore be plainly wrong.
    QByteArray line;
    while (line.size() < (3 << 20)) line += "<b>\xC3\xA9t\xC3\xA9</b> ";
    const QByteArray page = "<p>\r\n" + line + "\r\n</p>\r\n";
    WriteBytes(m_page, page);
    TframeHTMLEditor* frame = NewFrame(m_page);
    TSourceEditor* editor = frame->SynEdit1();
    // The page has four lines including the empty last one, while the editor splits the long one
    // into many. The rest of the test means something only if that split took place.
    ASSERT_GT(editor->lines(), 1000);
    // QScintilla reports a moved caret when it paints, which a hidden editor does not do.
    const auto statusAfterPaint = [&] {
        // The signal is sent by hand with 0, 0 wherever the caret is, so the expected columns come
        // out only if the status line asks the editor for the real position.
        emit editor->cursorPositionChanged(0, 0);
        return frame->StatusLine()->text();
    };
    // Counted from the end: the last editor line is the empty one after the final break, the one
    // before it holds "</p>", and the third from the end is the last piece of the long line.
    const long lastPiece = editor->lines() - 3;
    editor->SendScintilla(QsciScintilla::SCI_GOTOLINE, lastPiece);
    QTest::keyClick(editor, Qt::Key_End);
    // Columns start at 1, so behind the last character it is the character count plus one:
    // 2661781.
    const QString characters = QString::number(QString::fromUtf8(line).size() + 1);
    QString status = statusAfterPaint();
    // The blank after the number belongs to the comparison; without it a longer number with the
    // same first digits would pass.
    EXPECT_TRUE(status.startsWith(QStringLiteral("Line 2, Column ") + characters + QLatin1Char(' ')))
        << status.toStdString();
    QTest::keyClick(editor, Qt::Key_Right);
    status = statusAfterPaint();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Line 3, Column 1 "))) << status.toStdString();

    editor->SendScintilla(QsciScintilla::SCI_GOTOLINE, lastPiece);
    editor->SendScintilla(QsciScintilla::SCI_LINEEND);
    frame->InsertText(QStringLiteral("!"));
    frame->actFileSave()->trigger();
    QByteArray expected = page;
    // The 5 is the length of "<p>" and CR LF. The "!" lands just before the long line's break, and
    // comparing the whole file shows that no break between pieces reached the disk.
    expected.insert(5 + line.size(), '!');
    EXPECT_EQ(ReadBytes(m_page), expected);
}

TEST_F(HtmlEditorTest, UntitledSaveAsksOnceAndCancelLeavesItUntitled)
{
    TframeHTMLEditor* frame = NewFrame();
    frame->LoadUntitled("<p>template</p>");
    frame->InsertText(QStringLiteral("x"));
    EXPECT_EQ(Caption(frame), QStringLiteral("Untitled*"));

    // Cancelled: nothing written, still untitled.
    frame->actFileSave()->trigger();
    // No file name was queued, which the scripted prompter treats as cancelling the dialog.
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Save: Save As")});
    EXPECT_EQ(m_prompter->Filters, QStringList{QStringLiteral("Html Files (*.html *.htm *.php)")});
    EXPECT_EQ(m_prompter->Suffixes, QStringList{QStringLiteral(".html")});
    EXPECT_TRUE(frame->FileName().isEmpty());
    EXPECT_TRUE(frame->Modified());
    EXPECT_EQ(Caption(frame), QStringLiteral("Untitled*"));
    EXPECT_TRUE(QDir(m_site.Path()).isEmpty());

    // Confirmed: the chosen file from then on, and the next save asks nothing.
    const QString chosen = m_site.File(QStringLiteral("new.html"));
    // Queued before the save, which takes its answer from this list.
    m_prompter->Files.append(QStringList{chosen});
    frame->actFileSave()->trigger();
    EXPECT_EQ(frame->FileName(), chosen);
    EXPECT_EQ(ReadBytes(chosen), frame->SynEdit1()->SaveBytes());
    EXPECT_TRUE(ReadBytes(chosen).startsWith("x<p>template</p>"));
    EXPECT_EQ(Caption(frame), QStringLiteral("new.html"));

    frame->InsertText(QStringLiteral("y"));
    frame->actFileSave()->trigger();
    // Still the two Save As dialogs from before: with a file name set, this save wrote directly.
    EXPECT_EQ(m_prompter->Calls.size(), 2);
    // The caret stayed behind the "x" through both saves, so the "y" follows it.
    EXPECT_TRUE(ReadBytes(chosen).startsWith("xy<p>template</p>"));
}

TEST_F(HtmlEditorTest, SaveAsOntoAFileOpenInAnotherTabIsRefused)
{
    WriteBytes(m_page, "<p>open</p>\r\n");
    TframeHTMLEditor* open = NewFrame(m_page);
    TframeHTMLEditor* frame = NewFrame();
    frame->LoadUntitled("<p>new</p>");
    m_prompter->Files.append(QStringList{m_page});
    // An empty name makes SaveFile ask for one, also for a page that already has a file, as the
    // last part of this test does.
    frame->SaveFile(QString());
    // The dialog itself and then the refusal, which comes after the choice.
    ASSERT_EQ(m_prompter->Calls.size(), 2);
    EXPECT_EQ(m_prompter->Calls[1],
              QStringLiteral("Message: ") + m_page +
                  QStringLiteral("\n\rIs open in another tab; close it there first to save this page under its name."));
    EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>open</p>\r\n"));
    EXPECT_TRUE(frame->FileName().isEmpty());
    EXPECT_EQ(open->FileName(), m_page);
    // Saving a page under its own name again is no clash.
    m_prompter->Files.append(QStringList{m_page});
    open->SaveFile(QString());
    // One more call, the dialog: the check for open tabs must leave out the frame that is being
    // saved.
    EXPECT_EQ(m_prompter->Calls.size(), 3);
    EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>open</p>\r\n"));
}

TEST_F(HtmlEditorTest, FailedSaveKeepsFileNameAndModified)
{
    const QString folderInTheWay = m_site.File(QStringLiteral("folder.html"));
    // A folder with the name of the target makes writing a file there impossible, whatever the
    // permissions.
    QDir().mkpath(folderInTheWay);
    // A plain file where the target's path needs a folder, so "plain/page.html" cannot be created.
    WriteBytes(m_site.File(QStringLiteral("plain")), "a file, not a folder");
    struct TCase {
        const char* name;
        QString target;
        bool readOnly;
    } cases[] = {
        {"read-only page", m_page, true},
        {"folder in the way", folderInTheWay, false},
        {"parent is a file", m_site.File(QStringLiteral("plain/page.html")), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from the same contents, made writable again, in a new tab.
        WriteBytes(m_page, "<p>kept</p>\r\n");
        ::chmod(QFile::encodeName(m_page).constData(), 0644);
        TframeHTMLEditor* frame = NewFrame(m_page);
        frame->InsertText(QStringLiteral("changed"));
        // Taken away only after loading and editing, so that the save is the step that fails.
        if (c.readOnly) ::chmod(QFile::encodeName(m_page).constData(), 0444);
        {
            // Root may write to read-only files, which would make the save succeed. The inner
            // block ends the override before the permissions are put back.
            TNoFileOverride asUser;  // CI runs as root
            EXPECT_THROW(frame->SaveFile(c.target), EInOutError);
        }
        // For the two other targets this matters most: the new name may be taken over only after
        // the write succeeded.
        EXPECT_EQ(frame->FileName(), m_page);
        EXPECT_TRUE(frame->Modified());
        EXPECT_EQ(Caption(frame), QStringLiteral("index.html*"));
        EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>kept</p>\r\n"));
        ::chmod(QFile::encodeName(m_page).constData(), 0644);
        // The tab still has changes, yet closing it this way must ask nothing: the list of calls
        // at the end of the test contains a single entry.
        Host().Documents().CloseTab(Host().Documents().Tabs()->indexOf(frame));
    }
    // Through the command, the failure reaches the error report with the system's message.
    ::chmod(QFile::encodeName(m_page).constData(), 0444);
    TframeHTMLEditor* frame = NewFrame(m_page);
    frame->InsertText(QStringLiteral("changed"));
    {
        TNoFileOverride asUser;
        // SaveFile throws to its caller, but the action has no caller to catch it, so here the
        // exception has to end up as one message.
        frame->actFileSave()->trigger();
    }
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral("Error: ") + m_page + QStringLiteral(": ") + SystemErrorText(EACCES)});
    ::chmod(QFile::encodeName(m_page).constData(), 0644);
}

// ---- encodings and line ends ---------------------------------------------------------------------

// A page that is not UTF-8 is Windows-1252: every byte of it comes back as it was (the five bytes
// the code page leaves undefined too), and the typographic characters typed or pasted into it are
// stored as their one byte.
TEST_F(HtmlEditorTest, SingleBytePageKeepsEveryByteAndStoresItsCodePagesCharactersAsOneByte)
{
    QByteArray everyByte;
    // Leaves 253 bytes on a single line: NUL is not included, and CR and LF would split the line.
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n') everyByte.append(char(byte));
    // Bytes such as the lone E9 before "</p>" are not valid UTF-8, which is what makes this a
    // single-byte page.
    const QByteArray original = everyByte + "\r\n<p>caf\xE9</p>\r\n";
    WriteBytes(m_page, original);
    TframeHTMLEditor* frame = NewFrame(m_page);
    EXPECT_TRUE(frame->StatusLine()->text().endsWith(QStringLiteral("Windows-1252")))
        << frame->StatusLine()->text().toStdString();
    // The bytes 7F to 82. 80 and 82 show as the characters the code page gives them; 81, which it
    // leaves undefined, shows as U+0081, so it can be turned back into its byte.
    EXPECT_TRUE(frame->SynEdit1()->text(0).contains(QStringLiteral(u"\u007f\u20ac\u0081\u201a")));
    EXPECT_EQ(frame->SynEdit1()->text(1), QStringLiteral(u"<p>caf\u00e9</p>\r\n"));

    // Unedited, the page is written back byte for byte.
    frame->SaveFile(m_page);
    EXPECT_EQ(ReadBytes(m_page), original);

    TSourceEditor* editor = frame->SynEdit1();
    editor->setFocus();
    editor->setCursorPosition(1, 0);
    // Typing and pasting reach the editor by different ways, so both are tried with characters
    // that have one byte in Windows-1252 but lie beyond U+00FF.
    TypeText(editor, QStringLiteral(u"\u20ac5 \u2013 "));
    QApplication::clipboard()->setText(QStringLiteral(u"\u201cquoted\u201d \u2014 \u2122 \u0152 "));
    frame->PasteFromClipboard();
    frame->SaveFile(m_page);
    // The literal is split after 80 because a hex escape takes in every hex digit that follows, so
    // the "5" would become part of it. The dash is 96, the quotation marks 93 and 94, the long
    // dash 97, the trade mark sign 99 and the ligature 8C.
    EXPECT_EQ(ReadBytes(m_page), everyByte + "\r\n\x80"
                                             "5 \x96 \x93quoted\x94 \x97 \x99 \x8C <p>caf\xE9</p>\r\n");
    // Every character fitted, so the question about UTF-8 must not have come up.
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// A character that Windows-1252 lacks is never lost: the save asks whether to store the page as
// UTF-8. No writes nothing and keeps the changes; Yes converts the whole page, and later saves ask
// no more.
TEST_F(HtmlEditorTest, TextTheSingleByteEncodingCannotHoldIsSavedAsUtf8OnlyWhenTheUserAgrees)
{
    Host().SetLogEnabled(true);
    WriteBytes(m_page, "<p>caf\xE9 \x80</p>\n");
    TframeHTMLEditor* frame = NewFrame(m_page);
    frame->SynEdit1()->setCursorPosition(0, 3);
    // Neither the "less or equal" sign nor the emoji exists in Windows-1252; the "é" and the euro
    // sign already on the page do.
    frame->SynEdit1()->insert(QStringLiteral(u"\u2264 \U0001F35E "));
    const QString question = QStringLiteral("Question: ") + m_page +
                             QStringLiteral("\n\rIs kept one byte per character (Windows-1252), which cannot hold "
                                            "every character of this text. Save it as UTF-8? No saves nothing.");

    // The answer is queued before the action, which takes it when it asks.
    m_prompter->Answers << TModalResult::No;
    frame->actFileSave()->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{question});
    EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>caf\xE9 \x80</p>\n"));
    EXPECT_TRUE(frame->Modified());
    EXPECT_EQ(Caption(frame), QStringLiteral("index.html*"));
    // A refused save must not be logged as a saved file.
    EXPECT_TRUE(Host().LogLines().isEmpty()) << Host().LogLines().join(QLatin1Char('\n')).toStdString();

    m_prompter->Answers << TModalResult::Yes;
    frame->actFileSave()->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList({question, question}));
    // Characters that were one byte change as well: E9 becomes C3 A9 and 80 becomes E2 82 AC. A
    // mix of both encodings would be unreadable.
    EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>\xE2\x89\xA4 \xF0\x9F\x8D\x9E caf\xC3\xA9 \xE2\x82\xAC</p>\n"));
    EXPECT_FALSE(frame->Modified());
    EXPECT_TRUE(frame->StatusLine()->text().endsWith(QStringLiteral("UTF-8")))
        << frame->StatusLine()->text().toStdString();
    // Two attempts but one entry, from the save that wrote the file.
    EXPECT_EQ(Host().LogLines().size(), 1);

    frame->InsertText(QStringLiteral(u"\u2265"));
    frame->actFileSave()->trigger();
    // The page is UTF-8 by now and can hold the new character, so the count of questions stays at
    // two.
    EXPECT_EQ(m_prompter->Calls.size(), 2);
    EXPECT_TRUE(ReadBytes(m_page).contains("\xE2\x89\xA5")) << ReadBytes(m_page).toStdString();
}

// A page keeps the line ends it was loaded with (the most frequent when mixed): an edit changes the
// edited line and no other. A new page has CR LF lines.
TEST_F(HtmlEditorTest, SavingKeepsTheLineEndsThePageWasLoadedWith)
{
    const struct {
        const char* name;
        // The "x" goes into the second line behind "<p>". In the mixed page LF leads by two to
        // one, so the first line's CR LF is the one break that changes; a page without a final
        // break does not gain one.
        QByteArray file, saved;
    } cases[] = {
        {"LF", "<p>a</p>\n<p>b</p>\n<p>c</p>\n", "<p>a</p>\n<p>xb</p>\n<p>c</p>\n"},
        {"CR LF", "<p>a</p>\r\n<p>b</p>\r\n", "<p>a</p>\r\n<p>xb</p>\r\n"},
        {"CR", "<p>a</p>\r<p>b</p>\r", "<p>a</p>\r<p>xb</p>\r"},
        {"no break at the end", "<p>a</p>\n<p>b</p>", "<p>a</p>\n<p>xb</p>"},
        {"mostly LF", "<p>a</p>\r\n<p>b</p>\n<p>c</p>\n", "<p>a</p>\n<p>xb</p>\n<p>c</p>\n"},
        {"single-byte, LF", "<p>\xE9</p>\n<p>b</p>\n", "<p>\xE9</p>\n<p>xb</p>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(m_page, c.file);
        TframeHTMLEditor* frame = NewFrame(m_page);
        frame->SynEdit1()->setCursorPosition(1, 3);
        frame->InsertText(QStringLiteral("x"));
        frame->SaveFile(m_page);
        EXPECT_EQ(ReadBytes(m_page), c.saved);
        // The next round loads the same path with other bytes, so the tab goes first.
        Host().Documents().CloseTab(Host().Documents().Tabs()->indexOf(frame));
    }

    // A line break typed into an LF page is an LF too.
    WriteBytes(m_page, "<p>a</p>\n");
    TframeHTMLEditor* frame = NewFrame(m_page);
    frame->SynEdit1()->setFocus();
    frame->SynEdit1()->setCursorPosition(1, 0);
    QTest::keyClick(frame->SynEdit1(), Qt::Key_Return);
    QTest::keyClicks(frame->SynEdit1(), QStringLiteral("b"));
    frame->SaveFile(m_page);
    EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>a</p>\n\nb"));

    TframeHTMLEditor* untitled = NewFrame();
    untitled->LoadUntitled("<p>template</p>\n<p>body</p>\n");
    const QString chosen = m_site.File(QStringLiteral("new.html"));
    m_prompter->Files.append(QStringList{chosen});
    // The template text has LF, but an untitled page has no file whose line ends it should keep,
    // so CR LF is written.
    untitled->SaveFile(QString());
    EXPECT_EQ(ReadBytes(chosen), QByteArray("<p>template</p>\r\n<p>body</p>\r\n"));
}

// ---- preview -------------------------------------------------------------------------------------

TEST_F(HtmlEditorTest, PreviewShowsExpandedCopyThatIsGoneAfterwards)
{
    WriteBytes(m_project, ProjectTags);
    // The global tags are read from the settings file, so they go there and not into the project.
    WriteBytes(Host().Profile().SettingsFile, GlobalTags);
    Host().SetProjectFile(m_project);
    const QByteArray page = "<p>#NESTED# from #SITE#</p>\n";
    WriteBytes(m_page, page);

    struct TCase {
        const char* name;
        bool titled;
        // A page with a file gets its copy beside it, the name preceded by "~", so relative
        // addresses still work. An untitled page has no folder and uses the private temporary one.
        QString previewPath;
    } cases[] = {
        {"titled page", true, m_site.File(QStringLiteral("~index.html"))},
        {"untitled page", false, PlatformPrivateTempFolder() + QStringLiteral("/preview.html")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TframeHTMLEditor* frame = NewFrame(c.titled ? m_page : QString());
        if (!c.titled) frame->LoadUntitled(page);
        EXPECT_EQ(frame->PreviewPath(), c.previewPath);

        // Changing the page makes the preview at once: the text and the copy are checked without
        // waiting.
        frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
        EXPECT_TRUE(frame->Panel1()->isHidden());
        EXPECT_EQ(frame->pcEditor()->currentIndex(), TframeHTMLEditor::PagePreview);
        // Multi-line tag values end with a line break, which the page shows as a blank.
        EXPECT_EQ(frame->htmPreview()->toPlainText().simplified(), QStringLiteral("[Hello Alpha ] from Alpha"));
        EXPECT_TRUE(Host().TempFileList().contains(c.previewPath));
        EXPECT_TRUE(QFileInfo::exists(c.previewPath));
        // The copy is removed later from the event loop, which qWaitFor keeps running; a plain
        // sleep would wait in vain.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(c.previewPath); }, 5000));

        frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PageEditor);
        EXPECT_FALSE(frame->Panel1()->isHidden());
        // The expansion goes into the copy alone; the editor's text keeps its tags and counts as
        // unchanged.
        EXPECT_FALSE(frame->Modified());
    }
    EXPECT_EQ(ReadBytes(m_page), page);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HtmlEditorTest, UntitledPreviewGoesIntoAFolderOnlyTheUserMayEnter)
{
    TframeHTMLEditor* frame = NewFrame();
    frame->LoadUntitled("<p>page</p>");
    const QFileInfo copy(frame->PreviewPath());
    EXPECT_EQ(copy.fileName(), QStringLiteral("preview.html"));
    // Inside the temporary folder, not in it, where anyone may plant a link in its place.
    const QString folder = copy.absolutePath();
    // The folder's parent is exactly the TMPDIR set by the fixture.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir::cleanPath(m_tmp.Path()));
    struct stat status {};
    // lstat describes the entry itself, so a link to a folder would fail the S_ISDIR check where
    // stat would let it pass.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Only the owner may list, enter or write it.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    // One folder for the run.
    EXPECT_EQ(NewFrame()->PreviewPath(), copy.filePath());
}

TEST_F(HtmlEditorTest, PreviewCopyNeverWritesThroughALinkAtItsPlace)
{
    // A link planted where the copy goes must not send the page onto the file it names.
    WriteBytes(m_page, "<p>page</p>");
    const QString victim = m_site.File(QStringLiteral("victim.txt"));
    for (const bool titled : {true, false}) {
        SCOPED_TRACE(titled ? "titled page" : "untitled page");
        WriteBytes(victim, "keep me");
        TframeHTMLEditor* frame = NewFrame(titled ? m_page : QString());
        if (!titled) frame->LoadUntitled("<p>page</p>");
        const QString copy = frame->PreviewPath();
        // Makes a link at the copy's path that leads to the victim file. PreviewPath was asked
        // first, so the folder for the untitled page exists.
        ASSERT_TRUE(QFile::link(victim, copy));

        frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
        EXPECT_EQ(frame->htmPreview()->toPlainText().simplified(), QStringLiteral("page"));
        EXPECT_EQ(ReadBytes(victim), QByteArray("keep me"));
        // Both checks are needed because exists() follows a link: a link whose target is gone
        // would count as absent.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo(copy).exists() && !QFileInfo(copy).isSymLink(); }));
        // Checked again because removing the copy afterwards must not touch the link's former
        // target either.
        EXPECT_EQ(ReadBytes(victim), QByteArray("keep me"));
    }
}

TEST_F(HtmlEditorTest, FailingPreviewGivesMessageAndReturnsToEditor)
{
    // The tag T1 brings the doubling project's sections into play; the plain project has no tag
    // sections, so there the expansion cannot be what fails.
    WriteBytes(m_page, "<p>#T1#</p>\r\n");
    const QString unreadable = m_site.File(QStringLiteral("unreadable.Vellumo"));
    WriteBytes(unreadable, ProjectTags);
    ::chmod(QFile::encodeName(unreadable).constData(), 0);
    const QString doubling = m_site.File(QStringLiteral("doubling.Vellumo"));
    WriteBytes(doubling, DoublingTagSections(40));
    const QString plain = m_site.File(QStringLiteral("plain.Vellumo"));
    WriteBytes(plain, "[Header]\r\nName=x\r\n");

    struct TCase {
        const char* name;
        QString project;
        bool folderInTheWay;
    } cases[] = {
        {"unreadable tag file", unreadable, false},
        {"expansion past its limit", doubling, false},
        {"copy cannot be written", plain, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter->Calls.clear();
        Host().SetProjectFile(c.project);
        TframeHTMLEditor* frame = NewFrame(m_page);
        // A folder at the copy's path cannot be opened for writing, which makes the last step of
        // the preview fail.
        if (c.folderInTheWay) QDir().mkpath(frame->PreviewPath());
        {
            TNoFileOverride asUser;  // CI runs as root
            // The handler switches back to the editor before this call returns, so the page index
            // below needs no wait.
            frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
        }
        // A failure gives one message and not a second one when the frame returns to its editor
        // page.
        ASSERT_EQ(m_prompter->Calls.size(), 1);
        EXPECT_TRUE(m_prompter->Calls.first().startsWith(QStringLiteral("Error: The preview could not be made:\n")))
            << m_prompter->Calls.first().toStdString();
        EXPECT_EQ(frame->pcEditor()->currentIndex(), TframeHTMLEditor::PageEditor);
        EXPECT_FALSE(frame->Panel1()->isHidden());
        EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>#T1#</p>\r\n"));
        // The folder lies beside the page, where it would block a later copy.
        if (c.folderInTheWay) QDir(frame->PreviewPath()).removeRecursively();
    }
}

// ---- pictures and links in the preview ---------------------------------------------------------

TEST_F(HtmlEditorTest, PicturesAreLookedUpBelowPageFolderSourceRootOrCurrentFolder)
{
    // The same address names a picture of a different size in each place.
    const QString pages = m_site.File(QStringLiteral("pages/"));
    // The widths 3, 5, 6 and 7 stand for the page's folder, the absolute source root, the relative
    // source root and the current folder.
    WritePicture(pages + QStringLiteral("img/a.png"), 3);
    WritePicture(m_site.File(QStringLiteral("root/img/a.png")), 5);
    WritePicture(m_site.File(QStringLiteral("rel/img/a.png")), 6);
    WritePicture(m_tmp.File(QStringLiteral("img/a.png")), 7);
    WriteBytes(pages + QStringLiteral("index.html"), "<img src=\"img/a.png\">");
    WriteBytes(m_project, "[Publishing]\r\nSourceRoot=" + m_site.File(QStringLiteral("root")).toUtf8() + "\r\n");
    const QString relative = m_site.File(QStringLiteral("relative.Vellumo"));
    // "rel" has to be taken from the project file's folder. Below the current folder, which is the
    // temporary one, there is no "rel" and the lookup would find nothing.
    WriteBytes(relative, "[Publishing]\r\nSourceRoot=rel\r\n");
    const QString unset = m_site.File(QStringLiteral("unset.Vellumo"));
    WriteBytes(unset, "[Header]\r\nName=x\r\n");
    TScopedCurrentFolder current(m_tmp.Path());

    struct TCase {
        const char* name;
        bool titled;
        QString project;
        QString address;
        // In the first case the project also has a source root with a picture of width 5, so the 3
        // shows that the page's folder comes first. "img" is an existing folder, which must give
        // no picture.
        int size;  // 0: no picture
    } cases[] = {
        {"page's folder", true, m_project, QStringLiteral("img/a.png"), 3},
        {"page's folder, leading slash", true, QString(), QStringLiteral("/img/a.png"), 3},
        {"page's folder, missing", true, QString(), QStringLiteral("img/none.png"), 0},
        {"source root", false, m_project, QStringLiteral("img/a.png"), 5},
        {"relative source root", false, relative, QStringLiteral("img/a.png"), 6},
        {"project without source root", false, unset, QStringLiteral("img/a.png"), 7},
        {"current folder", false, QString(), QStringLiteral("img/a.png"), 7},
        {"not a picture", false, QString(), QStringLiteral("img"), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name stands for no project, so nothing is left over from the round before.
        Host().SetProjectFile(c.project);
        TframeHTMLEditor* frame = NewFrame(c.titled ? pages + QStringLiteral("index.html") : QString());
        const QImage image = frame->HTMLGetImageX(c.address);
        EXPECT_EQ(image.isNull() ? 0 : image.width(), c.size);
    }

    // The viewer asks the frame: a page shown in the preview gets its picture from the page's folder.
    Host().SetProjectFile(m_project);
    TframeHTMLEditor* frame = NewFrame(pages + QStringLiteral("index.html"));
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    // Asks the document as the text layout does, so the whole way from the viewer to the frame's
    // lookup is covered and not just HTMLGetImageX.
    const QVariant shown =
        frame->htmPreview()->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/a.png")));
    EXPECT_EQ(shown.value<QImage>().width(), 3);
}

TEST_F(HtmlEditorTest, SvgPictureInThePreviewNeverOpensAFifo)
{
    const QString fifo = m_site.File(QStringLiteral("pipe"));
    // Opening a FIFO for reading blocks until someone opens it for writing. Here nobody would, so
    // touching it would stop the window for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The drawing itself is an ordinary file of 8 by 6; the FIFO is named only by the picture
    // embedded in it.
    WriteBytes(m_site.File(QStringLiteral("logo.svg")),
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" "
               "height=\"6\"><image width=\"4\" height=\"4\" xlink:href=\"" +
                   fifo.toUtf8() + "\"/></svg>");
    WriteBytes(m_page, "<p><img src=\"logo.svg\"></p>");
    TframeHTMLEditor* frame = NewFrame(m_page);
    // Started before the preview, because a blocked open would not let the code after it run.
    TFifoWatchdog watchdog(fifo);
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    const QVariant shown =
        frame->htmPreview()->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.svg")));
    // The outer drawing must still show at its own size, so leaving out the whole SVG would not
    // pass.
    EXPECT_EQ(shown.value<QImage>().size(), QSize(8, 6));
    EXPECT_FALSE(watchdog.Expired()) << "a FIFO held the window";
}

TEST_F(HtmlEditorTest, StyleSheetOfThePreviewIsReadOnlyFromARegularFile)
{
    const QString fifo = m_site.File(QStringLiteral("pipe.css"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sheet = m_site.File(QStringLiteral("plain.css"));
    WriteBytes(sheet, "p { color: #ff0000; }");
    // The FIFO comes first, so the regular sheet behind it applies only if loading goes on after
    // the first one was left out.
    WriteBytes(m_page, "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + fifo.toUtf8() +
                           "\"><link rel=\"stylesheet\" type=\"text/css\" href=\"" + sheet.toUtf8() +
                           "\"></head><body><p>styled</p></body></html>");
    TframeHTMLEditor* frame = NewFrame(m_page);
    TFifoWatchdog watchdog(fifo);
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    EXPECT_FALSE(watchdog.Expired()) << "a FIFO held the window";
    QTextCursor cursor(frame->htmPreview()->document());
    // charFormat gives the format of the character before the cursor, so the cursor moves over one
    // letter first.
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0xff, 0, 0)) << "a regular style sheet still applies";
}

TEST_F(HtmlEditorTest, LinkClicksShowLocalPagesAndHandWebAddressesToTheBrowser)
{
    WriteBytes(m_page, "<a href=\"about.html\">about</a>");
    WriteBytes(m_site.File(QStringLiteral("about.html")), "<p>About #SITE#</p>");
    QDir().mkpath(m_site.File(QStringLiteral("sub")));
    TframeHTMLEditor* frame = NewFrame(m_page);
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);

    struct TCase {
        // A relative name is looked up beside the page. For http and https the case of the scheme
        // does not matter, and QUrl turns it into lower case, hence the lower-case addresses
        // expected at the launcher.
        QString link;
        QString shown;     // the preview's text afterwards; empty: unchanged
        QString message;   // the prompter's call; empty: none
        QString launched;  // the address handed to the browser; empty: none
    } cases[] = {
        {QStringLiteral("about.html"), QStringLiteral("About #SITE#"), QString(), QString()},
        {QStringLiteral("HTTPS://example.com/a"), QString(), QString(), QStringLiteral("https://example.com/a")},
        {QStringLiteral("hTtP://example.com/"), QString(), QString(), QStringLiteral("http://example.com/")},
        {QStringLiteral("mailto:ann@example.com"), QString(),
         QStringLiteral("Message: Missing ") + m_site.File(QStringLiteral("mailto:ann@example.com")) +
             QStringLiteral("\n\rFor Loading into HTML Viewer"),
         QString()},
        {QStringLiteral("sub"), QString(), QStringLiteral("Message: Unable to open HTMLFile\n\rsub"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        m_prompter->Calls.clear();
        m_launcher->Opened.clear();
        // Taken anew for each link because the first one changes the preview: later links must
        // leave the "About" page standing.
        const QString before = frame->htmPreview()->toPlainText();
        // Stands in for a click, without having to find the link's place on the screen.
        emit frame->htmPreview()->anchorClicked(QUrl(c.link));
        EXPECT_EQ(frame->htmPreview()->toPlainText(), c.shown.isEmpty() ? before : c.shown);
        EXPECT_EQ(m_prompter->Calls, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(m_launcher->Opened, c.launched.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.launched)});
    }
    // Following a link changes the preview alone: the frame still edits the page it was opened
    // with.
    EXPECT_EQ(frame->FileName(), m_page);
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<a href=\"about.html\">about</a>"));
    EXPECT_FALSE(frame->Modified());
}

// ---- Browse --------------------------------------------------------------------------------------

TEST_F(HtmlEditorTest, BrowseHandsExpandedCopyToBrowserUntilTheNextSave)
{
    WriteBytes(m_project, ProjectTags);
    Host().SetProjectFile(m_project);
    WriteBytes(m_page, "<p>#SITE#</p>\r\n");
    TframeHTMLEditor* frame = NewFrame(m_page);
    const QString copy = m_site.File(QStringLiteral("~index.html"));

    frame->actFileBrowse()->trigger();
    EXPECT_EQ(frame->BrowseFile(), copy);
    EXPECT_EQ(m_launcher->Opened, QList<QUrl>{QUrl::fromLocalFile(copy)});
    // The break behind "Alpha" belongs to the tag's value, which ends with CR LF; the page's own
    // tag and break follow it.
    EXPECT_EQ(ReadBytes(copy), QByteArray("<p>Alpha\r\n</p>\r\n"));
    EXPECT_TRUE(Host().TempFileList().contains(copy));

    // The save removes the copy, since it no longer matches the page; the page itself keeps its
    // unexpanded tag.
    frame->SaveFile(frame->FileName());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(ReadBytes(m_page), QByteArray("<p>#SITE#</p>\r\n"));

    // With the Browse copy gone, a preview's copy at the same path is removed as usual.
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }));
}

TEST_F(HtmlEditorTest, AddressNoBrowserTakesIsReported)
{
    WriteBytes(m_page, "<a href=\"https://example.org/\">web</a>");
    // The launcher now turns down everything it is given, as on a system without a browser.
    m_launcher->Accepts = false;
    TframeHTMLEditor* frame = NewFrame(m_page);

    frame->actFileBrowse()->trigger();
    emit frame->htmPreview()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    // A local copy is named by its path and a web address in full, so the user can open either by
    // hand.
    EXPECT_EQ(m_prompter->Calls,
              (QStringList{QStringLiteral("Error: No web browser could be started for ") + frame->BrowseFile(),
                           QStringLiteral("Error: No web browser could be started for https://example.org/")}));
}

// ---- the image command and the frame's commands --------------------------------------------------

TEST(HtmlImageTag, AttributesInOrderBetweenDoubleQuotesAndNoSizeThatIsNotKnown)
{
    struct TCase {
        // A size of 0 means not known. Width and height are judged separately, so one can appear
        // without the other.
        int width, height;
        const char* tag;
    } cases[] = {
        {120, 40, "<img src=\"images/logo.png\" width=\"120\" height=\"40\" alt=\"logo.png\">"},
        {0, 0, "<img src=\"images/logo.png\" alt=\"logo.png\">"},
        {120, 0, "<img src=\"images/logo.png\" width=\"120\" alt=\"logo.png\">"},
        {0, 40, "<img src=\"images/logo.png\" height=\"40\" alt=\"logo.png\">"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ImageTag({QStringLiteral("images/logo.png"), c.width, c.height, QStringLiteral("logo.png")}),
                  QString::fromUtf8(c.tag));
}

TEST_F(HtmlEditorTest, ImageCommandNeedsSavedPageAndReplacesSelection)
{
    QStringList asked;
    bool ok = true;
    TImageDialog dialog = [&](const QString& page, TImageChoice& choice) {
        asked.append(page);
        // The choice is filled in even when the dialog reports a cancel, so the frame must go by
        // the return value and not by what the choice contains.
        choice = {QStringLiteral("img/a.png"), 10, 20, QStringLiteral("a")};
        return ok;
    };

    TframeHTMLEditor* untitled = NewFrame();
    untitled->ImageDialog = dialog;
    untitled->LoadUntitled("<p></p>");
    untitled->actInsertImage()->trigger();
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral("Message: File must be saved first to get relative linking")});
    // The check for a saved page comes before the dialog, which must not have opened.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(untitled->SynEdit1()->text(), QStringLiteral("<p></p>"));

    WriteBytes(m_page, "<p>old</p>");
    TframeHTMLEditor* frame = NewFrame(m_page);
    frame->ImageDialog = dialog;
    frame->SynEdit1()->setSelection(0, 3, 0, 6);  // "old"
    // First a cancelled dialog: the selected "old" must stay, and it must still be selected for
    // the next attempt.
    ok = false;
    frame->actInsertImage()->trigger();
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<p>old</p>"));
    ok = true;
    frame->actInsertImage()->trigger();
    // Both attempts passed the page's full path, from which the dialog can make the picture's
    // address relative.
    EXPECT_EQ(asked, (QStringList{m_page, m_page}));
    const QString tag = QStringLiteral("<img src=\"img/a.png\" width=\"10\" height=\"20\" alt=\"a\">");
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<p>") + tag + QStringLiteral("</p>"));
    EXPECT_FALSE(frame->SynEdit1()->hasSelectedText());
    int line = -1, index = -1;
    frame->SynEdit1()->getCursorPosition(&line, &index);
    // The caret stands behind the tag: 3 for "<p>" and the tag's 52 characters, column 55.
    EXPECT_EQ(index, 3 + tag.size());
}

TEST_F(HtmlEditorTest, FrameKeysReachTheirCommandsFromTheEditor)
{
    WriteBytes(m_page, "<p></p>");
    TframeHTMLEditor* frame = NewFrame(m_page);
    int dialogs = 0;
    // Counts the call and returns false, as a cancelled dialog, so the page stays as it was.
    frame->ImageDialog = [&](const QString&, TImageChoice&) { return ++dialogs, false; };
    struct TCase {
        QAction* action;
        const char* name;
        QKeySequence key;
    } cases[] = {
        {frame->actFileSave(), "actFileSave", QKeySequence()},
        {frame->actFileBrowse(), "actFileBrowse", QKeySequence(QStringLiteral("F5"))},
        {frame->actInsertImage(), "actInsertImage", QKeySequence(QStringLiteral("Ctrl+Shift+I"))},
    };
    QList<QKeySequence> windowKeys;
    // Gathers the keys of all window commands. A key used by both the window and the frame would
    // be ambiguous in Qt, which then triggers neither action.
    for (int i = 0; i < CommandCount; ++i) windowKeys += Host().Action(TCommand(i))->shortcuts();
    ASSERT_TRUE(windowKeys.contains(QKeySequence(QStringLiteral("Ctrl+S"))));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action->objectName(), QLatin1String(c.name));
        EXPECT_EQ(c.action->shortcut(), c.key);
        // With this context the key works when the focus is in the frame or a child such as the
        // editor. It needs the action to be added to the frame, which the next check covers.
        EXPECT_EQ(c.action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        EXPECT_TRUE(frame->actions().contains(c.action));
        if (!c.key.isEmpty()) {
            EXPECT_FALSE(windowKeys.contains(c.key));
            EXPECT_TRUE(c.action->toolTip().contains(c.key.toString(), Qt::CaseInsensitive))
                << c.action->toolTip().toStdString();
        }
    }

    // Typed in the source editor, each key runs its command once (the editor does not keep it).
    Host().ShowEditorView();
    m_window->show();
    m_window->activateWindow();
    // Shortcuts are matched only in the active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isVisible(); }));  // the window's update shows pcMDI
    frame->SynEdit1()->setFocus();
    ASSERT_TRUE(frame->SynEdit1()->hasFocus());
    // The key is sent to the window while the focus is in the editor, and is matched against the
    // shortcuts of the focused frame.
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    EXPECT_EQ(m_launcher->Opened, QList<QUrl>{QUrl::fromLocalFile(m_site.File(QStringLiteral("~index.html")))});
    QTest::keyClick(m_window.get(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<p></p>"));
}

// ---- templates and snippets -----------------------------------------------------------------------

TEST_F(HtmlEditorTest, SelectionSavesAsSnippetAndWholeTextAsTemplate)
{
    WriteBytes(m_page, "<ul>\r\n<li>one</li>\r\n");
    TframeHTMLEditor* frame = NewFrame(m_page);
    const QString snippets = Host().Profile().SnippetsFolder;
    const QString templates = Host().Profile().TemplatesFolder;

    // Nothing selected: no question.
    frame->SaveAsSnippet();
    EXPECT_TRUE(m_prompter->Calls.isEmpty());

    // Two lines without a final break are stored with one; the answer's extension is replaced.
    frame->SynEdit1()->SendScintilla(QsciScintilla::SCI_SETSEL, 0ul, 18l);
    m_prompter->Inputs = {QStringLiteral("menu.txt")};
    frame->SaveAsSnippet();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Input: Tessarin | Enter Snipet Name no ext")});
    // ".txt" gives way to ".snp", and the CR LF at the end was added, since the selection had
    // none.
    EXPECT_EQ(ReadBytes(snippets + QStringLiteral("menu.snp")), QByteArray("<ul>\r\n<li>one</li>\r\n"));

    m_prompter->Calls.clear();
    m_prompter->Inputs = {QStringLiteral("home")};
    frame->SaveAsTemplate();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Input: Tavrel | Enter Template Name no ext")});
    // The template is the whole text, whatever is selected; the selection from above is still
    // there.
    EXPECT_EQ(ReadBytes(templates + QStringLiteral("home.html")), ReadBytes(m_page));
    // Unlike Save As, storing a template leaves the frame with its own file.
    EXPECT_EQ(frame->FileName(), m_page);
    EXPECT_FALSE(frame->Modified());

    // A cancelled prompt writes nothing; a name that leaves the folder is refused.
    m_prompter->Calls.clear();
    // The one queued input was used up above, so this prompt counts as cancelled.
    frame->SaveAsTemplate();
    m_prompter->Inputs = {QStringLiteral("../outside")};
    frame->SaveAsTemplate();
    // The two prompts and one message: the cancelled one says nothing, the refused name is
    // reported.
    ASSERT_EQ(m_prompter->Calls.size(), 3);
    EXPECT_TRUE(m_prompter->Calls[2].startsWith(QStringLiteral("Message: ../outside")))
        << m_prompter->Calls[2].toStdString();
    EXPECT_FALSE(QFileInfo::exists(templates + QStringLiteral("../outside.html")));
}
