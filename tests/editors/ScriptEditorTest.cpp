// The script editor in a document tab of the main window: the colouring chosen by extension, saving
// under another name and through the save dialog, the main window's commands reaching it (its tool
// bar, Save, find and replace, snippets and templates) and the files that open in it.
#include "editors/ScriptEditor.h"
#include "editors/ZorvoTagCombo.h"

#include "core/InOutError.h"
#include "editors/EditorsFeature.h"
#include "editors/FindReplace.h"
#include "editors/NonTextTab.h"
#include "editors/SourceEditor.h"
#include "editors/VbScriptLexer.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerperl.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The style Scintilla gave the byte at position, after styling the whole text.
int StyleAt(TSourceEditor* editor, long position)
{
    // Scintilla styles text when it is needed for display, so an editor that is not drawn may hold
    // no styles yet. The range 0 to -1 means the whole document.
    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0ul, -1l);
    // The position counts bytes, which is the same as characters as long as the text is ASCII.
    return int(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

// A missing dialog and a hidden one both give null, so one check at the call covers the two.
QDialog* Shown(QDialog* dialog)
{
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Replaces the field's whole content, so a second call does not add to the first. The ASSERT ends
// this helper but not the test that called it.
void Type(QDialog* dialog, const char* field, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setText(text);
}

// Looks for any kind of button by its object name. click() does nothing on a disabled button, so
// the caller has to check the result.
void Press(QDialog* dialog, const char* button)
{
    auto* b = dialog->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

}  // namespace

// The font family Scintilla draws a style with.
QByteArray FontOfStyle(TSourceEditor* editor, int style)
{
    // Scintilla fills the buffer and closes the name with a zero; the result is cut there.
    QByteArray name(256, '\0');
    editor->SendScintilla(QsciScintilla::SCI_STYLEGETFONT, static_cast<unsigned long>(style), name.data());
    return QByteArray(name.constData());
}

// Each test starts with a window of its own, the editors installed and an empty folder for its
// files. Open and Untitled bring scripts into tabs, and Trigger runs the main window's commands on
// them.
class ScriptEditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        // The host is reached through the window, so this has to follow MakeWindow.
        InstallEditorsFeature(Host());
    }

    void TearDown() override
    {
        // The window goes before the base fixture that made it.
        m_window.reset();
        MainWindowTest::TearDown();
    }

    TWorkbenchHost& Host() const { return m_window->Host(); }
    TDocumentArea& Documents() const { return Host().Documents(); }

    // A script file opened into its tab the way the program opens files.
    TframeScriptEditor* Open(const QString& name, const QByteArray& content)
    {
        // The result is null when the file opens in another kind of tab, so tests assert on it
        // before using the frame.
        const QString path = m_site.File(name);
        WriteBytes(path, content);
        return qobject_cast<TframeScriptEditor*>(Documents().OpenFile(path));
    }

    // A new untitled script in a tab at the front.
    TframeScriptEditor* Untitled()
    {
        // The frame is made directly, without a file, so it starts with no name. Activating its
        // tab lets the main window's commands reach it.
        auto* frame = new TframeScriptEditor(Host());
        Documents().Activate(Documents().AddTab(frame, QStringLiteral("Untitled")));
        return frame;
    }

    // Reads the tab itself, so the star of a modified script is part of the result.
    QString Caption(QWidget* frame) const { return Documents().Tabs()->tabText(Documents().Tabs()->indexOf(frame)); }
    // Goes through the window's action, as its menu and buttons do. A disabled action does
    // nothing.
    void Trigger(TCommand command) const { Host().Action(command)->trigger(); }

    TTestDir m_site;
    std::unique_ptr<TfrmMain> m_window;
};

// ---- colouring ------------------------------------------------------------------------------------

TEST_F(ScriptEditorTest, ColouringFollowsTheExtensionsSubstringTests)
{
    // The extension is looked for within the known ones and not the other way round, without
    // regard to case. So ".p" and ".cg" count as Perl although they are incomplete, while
    // ".vbscript" gets no colouring although it begins with ".vbs". An empty extension has none.
    struct TCase {
        const char* extension;
        TScriptColouring colouring;
    } cases[] = {
        {".vb", TScriptColouring::VisualBasic},
        {".vbs", TScriptColouring::VisualBasic},
        {".VBS", TScriptColouring::VisualBasic},
        {".v", TScriptColouring::VisualBasic},
        {".pl", TScriptColouring::Perl},
        {".pm", TScriptColouring::Perl},
        {".cgi", TScriptColouring::Perl},
        {".p", TScriptColouring::Perl},
        {".cg", TScriptColouring::Perl},
        {".js", TScriptColouring::JavaScript},
        {".jscript", TScriptColouring::JavaScript},
        {".j", TScriptColouring::JavaScript},
        {".JS", TScriptColouring::JavaScript},
        {".vbscript", TScriptColouring::None},
        {".asp", TScriptColouring::None},
        {".txt", TScriptColouring::None},
        {"", TScriptColouring::None},
    };
    // One frame serves all the rows, so each row also checks the change from the colouring before
    // it.
    TframeScriptEditor* frame = Untitled();
    TSourceEditor* editor = frame->SynEdit1();
    // "if" is a keyword of all three languages; "x" is plain text in each.
    editor->setText(QStringLiteral("if x then\r\n"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(ScriptColouringOf(QLatin1String(c.extension)), c.colouring);
        frame->ChooseHighlighter(QLatin1String(c.extension));
        EXPECT_EQ(frame->Colouring(), c.colouring);
        // The lexer in the editor is checked beside Colouring(), so that the reported choice and
        // the one in use cannot drift apart. Without colouring there must be no lexer at all.
        QsciLexer* lexer = editor->lexer();
        switch (c.colouring) {
        case TScriptColouring::VisualBasic:
            EXPECT_NE(qobject_cast<TVbScriptLexer*>(lexer), nullptr);
            break;
        case TScriptColouring::Perl:
            EXPECT_NE(qobject_cast<QsciLexerPerl*>(lexer), nullptr);
            break;
        case TScriptColouring::JavaScript:
            EXPECT_NE(qobject_cast<QsciLexerJavaScript*>(lexer), nullptr);
            break;
        case TScriptColouring::None:
            EXPECT_EQ(lexer, nullptr);
            break;
        }
        // Every colouring, none too, shows the text in the source font.
        EXPECT_EQ(FontOfStyle(editor, StyleAt(editor, 3)), SourceFont().family().toLatin1());
        // The colouring really styles the text: the keyword apart from the plain word.
        if (c.colouring == TScriptColouring::None) EXPECT_EQ(StyleAt(editor, 0), StyleAt(editor, 3));
        else EXPECT_NE(StyleAt(editor, 0), StyleAt(editor, 3));
    }
    // The text and its modified flag are not touched by a change of colouring.
    EXPECT_EQ(editor->text(), QStringLiteral("if x then\r\n"));
}

TEST_F(ScriptEditorTest, ANameGivenBackAfterATemplateBringsItsColouringBack)
{
    TframeScriptEditor* frame = Open(QStringLiteral("app.js"), "var x;\r\n");
    WriteBytes(m_site.File(QStringLiteral("Module.script")), "if x then\r\n");
    // Loading the template drops the JavaScript colouring, because ".script" is not an extension
    // with a colouring.
    frame->LoadFile(m_site.File(QStringLiteral("Module.script")));
    EXPECT_EQ(frame->Colouring(), TScriptColouring::None);
    // Giving the name back is enough to choose the colouring again and to put the name on the tab;
    // no file is loaded for it.
    frame->SetFileName(m_site.File(QStringLiteral("app.js")));
    EXPECT_EQ(frame->Colouring(), TScriptColouring::JavaScript);
    EXPECT_EQ(Caption(frame), QStringLiteral("app.js"));
}

TEST_F(ScriptEditorTest, VisualBasicColouringKnowsKeywordsInAnyCaseCommentsAndStrings)
{
    TframeScriptEditor* frame = Open(QStringLiteral("menu.vbs"), "DIM name ' the menu\r\nname = \"Home\"\r\n");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Colouring(), TScriptColouring::VisualBasic);
    TSourceEditor* editor = frame->SynEdit1();
    // The text is ASCII, so offsets in this copy are also byte positions in the editor: "name" is
    // first found at 4, the comment's quote at 9 and the string's at 28.
    const QByteArray text = editor->text().toLatin1();
    EXPECT_EQ(StyleAt(editor, 0), TVbScriptLexer::Keyword);
    EXPECT_EQ(StyleAt(editor, text.indexOf("name")), TVbScriptLexer::Identifier);
    EXPECT_EQ(StyleAt(editor, text.indexOf('\'')), TVbScriptLexer::Comment);
    EXPECT_EQ(StyleAt(editor, text.indexOf('"')), TVbScriptLexer::String);
    // Two styles could be told apart by number and still look alike, so the colours are compared
    // too.
    EXPECT_NE(editor->SendScintilla(QsciScintilla::SCI_STYLEGETFORE, TVbScriptLexer::Keyword),
              editor->SendScintilla(QsciScintilla::SCI_STYLEGETFORE, TVbScriptLexer::Identifier));
}

// ---- saving ---------------------------------------------------------------------------------------

TEST_F(ScriptEditorTest, SavingUnderAnotherNameRecoloursAndEverySaveLogsOnce)
{
    // Logging is switched on first, because the test counts the lines that the saves add.
    Host().SetLogEnabled(true);
    TframeScriptEditor* frame = Open(QStringLiteral("app.js"), "var a = 1;\n");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Colouring(), TScriptColouring::JavaScript);
    EXPECT_EQ(Caption(frame), QStringLiteral("app.js"));
    // The text goes in at the start of the script, where the caret is after opening, and the caret
    // ends up behind it. The later "x" therefore lands between the quote mark's space and "var".
    frame->InsertText(QStringLiteral("' "));
    EXPECT_EQ(Caption(frame), QStringLiteral("app.js*"));

    // The frame's own save: the new name, its colouring and caption, the file's LF line end, and
    // one log line.
    const QString vbs = m_site.File(QStringLiteral("app.vbs"));
    frame->SaveFile(vbs);
    EXPECT_EQ(ReadBytes(vbs), QByteArray("' var a = 1;\n"));
    // Saving under another name leaves the first file as it was, without the inserted text.
    EXPECT_EQ(ReadBytes(m_site.File(QStringLiteral("app.js"))), QByteArray("var a = 1;\n"));
    EXPECT_EQ(frame->FileName(), vbs);
    EXPECT_FALSE(frame->Modified());
    EXPECT_EQ(frame->Colouring(), TScriptColouring::VisualBasic);
    EXPECT_EQ(Caption(frame), QStringLiteral("app.vbs"));
    // Fatal, because last() below needs a line to be there.
    ASSERT_EQ(Host().LogLines().size(), 1) << Host().LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host().LogLines().last().endsWith(vbs + QStringLiteral(" - File Saved.")))
        << Host().LogLines().last().toStdString();

    // The main window's Save writes one more line, not two.
    frame->InsertText(QStringLiteral("x"));
    // The window's command and the frame's save must not both log, so the total goes from one to
    // two.
    Trigger(TCommand::actFileSave);
    EXPECT_EQ(ReadBytes(vbs), QByteArray("' xvar a = 1;\n"));
    ASSERT_EQ(Host().LogLines().size(), 2) << Host().LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Host().LogLines().last().endsWith(vbs + QStringLiteral(" - File Saved.")))
        << Host().LogLines().last().toStdString();

    // A save that fails keeps the name, the flag and the colouring.
    WriteBytes(m_site.File(QStringLiteral("plain")), "a file, not a folder");
    frame->InsertText(QStringLiteral("y"));
    // "plain" is a file, so nothing can be created below it, whatever rights the test runs with.
    // The error reaches the caller as an exception and no message is shown.
    EXPECT_THROW(frame->SaveFile(m_site.File(QStringLiteral("plain/tool.pl"))), EInOutError);
    EXPECT_EQ(frame->FileName(), vbs);
    EXPECT_TRUE(frame->Modified());
    EXPECT_EQ(frame->Colouring(), TScriptColouring::VisualBasic);
    // The star shows that the text still waits to be saved under its old name.
    EXPECT_EQ(Caption(frame), QStringLiteral("app.vbs*"));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// A script that is not UTF-8 is Windows-1252 like a page: typed characters of the code page are
// stored as their byte; one it lacks makes the save ask before the script becomes UTF-8.
TEST_F(ScriptEditorTest, SingleByteScriptStoresItsCodePageAndAsksBeforeBecomingUtf8)
{
    // The byte E9 followed by a line end is not valid UTF-8, which is what makes this a
    // single-byte script.
    TframeScriptEditor* frame = Open(QStringLiteral("price.js"), "// caf\xE9\nvar p = 1;\n");
    ASSERT_NE(frame, nullptr);
    const QString path = frame->FileName();
    frame->SynEdit1()->setCursorPosition(1, 0);
    // The euro sign and the two curly quotes have places in Windows-1252, at 80, 91 and 92, so the
    // save needs no question.
    frame->SynEdit1()->insert(QStringLiteral(u"// \u20ac \u2018x\u2019\n"));
    frame->SaveFile(path);
    EXPECT_EQ(ReadBytes(path), QByteArray("// caf\xE9\n// \x80 \x91x\x92\nvar p = 1;\n"));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();

    // The sign U+2264 has no place in that code page. insert does not move the caret, so this line
    // lands above the one put in before, as the bytes at the end show.
    frame->SynEdit1()->insert(QStringLiteral(u"// \u2264\n"));
    frame->SaveFile(path);  // unanswered: No
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].contains(QStringLiteral("Save it as UTF-8?")))
        << m_prompter->Calls[0].toStdString();
    // With No as the answer nothing is written, not even the characters that would fit, and the
    // script stays modified.
    EXPECT_EQ(ReadBytes(path), QByteArray("// caf\xE9\n// \x80 \x91x\x92\nvar p = 1;\n"));
    EXPECT_TRUE(frame->Modified());

    m_prompter->Answers << TModalResult::Yes;
    frame->SaveFile(path);
    // The whole script is converted and not just the new line: the old E9 becomes C3 A9, and the
    // euro sign goes from 80 to E2 82 AC.
    EXPECT_EQ(ReadBytes(path),
              QByteArray("// caf\xC3\xA9\n// \xE2\x89\xA4\n// \xE2\x82\xAC \xE2\x80\x98x\xE2\x80\x99\nvar p = 1;\n"));
    EXPECT_FALSE(frame->Modified());
}

TEST_F(ScriptEditorTest, UntitledScriptAsksForANameOnceAndTakesItsColouring)
{
    TframeScriptEditor* frame = Untitled();
    frame->InsertText(QStringLiteral("print 1;"));
    EXPECT_EQ(Caption(frame), QStringLiteral("Untitled*"));
    EXPECT_EQ(frame->Colouring(), TScriptColouring::None);

    // Cancelled: nothing written, still untitled.
    Trigger(TCommand::actFileSave);
    // No file name is waiting in the prompter, so the dialog counts as cancelled. It is recorded
    // all the same, with the filter and the default suffix it was given.
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Save: Save As")});
    EXPECT_EQ(m_prompter->Filters,
              QStringList{QStringLiteral("Scripting Files (*.js *.jscript *.vbs *.vbscript *.cgi *.pl *.pm)")});
    EXPECT_EQ(m_prompter->Suffixes, QStringList{QStringLiteral(".js")});
    EXPECT_TRUE(frame->FileName().isEmpty());
    EXPECT_EQ(Caption(frame), QStringLiteral("Untitled*"));
    // The folder started out empty, so this shows that cancelling left no file behind.
    EXPECT_TRUE(QDir(m_site.Path()).isEmpty());

    // Confirmed as tool.pl: Perl from then on, and the next save asks nothing.
    const QString tool = m_site.File(QStringLiteral("tool.pl"));
    // The prompter hands out this name when the next save dialog asks.
    m_prompter->Files.append(QStringList{tool});
    Trigger(TCommand::actFileSave);
    EXPECT_EQ(frame->FileName(), tool);
    // The script had no final line break; the saved file has one, in the CR LF of a new script.
    EXPECT_EQ(ReadBytes(tool), QByteArray("print 1;\r\n"));
    EXPECT_EQ(frame->Colouring(), TScriptColouring::Perl);
    EXPECT_EQ(Caption(frame), QStringLiteral("tool.pl"));

    frame->InsertText(QStringLiteral("#"));  // after the caret
    Trigger(TCommand::actFileSave);
    // The two calls are the cancelled dialog and the confirmed one. The third save adds none,
    // because the script now has a name.
    EXPECT_EQ(m_prompter->Calls.size(), 2);
    EXPECT_EQ(ReadBytes(tool), QByteArray("print 1;#\r\n"));
}

// ---- the main window's commands -------------------------------------------------------------------

TEST_F(ScriptEditorTest, ToolBarHoldsTheMainWindowsCommandsInOrder)
{
    TframeScriptEditor* frame = Untitled();
    QToolBar* bar = frame->tbScriptEditor();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("tbScriptEditor"));
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    // "|" is a divider (the tool bar's line), "_" a separator (a blank gap).
    const QStringList expected = {
        QStringLiteral("actFileSave"),
        QStringLiteral("_"),
        QStringLiteral("actEditSaveAsSnip"),
        QStringLiteral("actFileSaveAsTemplate"),
        QStringLiteral("_"),
        QStringLiteral("cboZorvoTag"),
        QStringLiteral("|"),
        QStringLiteral("actProjProp"),
        QStringLiteral("_"),
        QStringLiteral("actToolsZorvoTags"),
        QStringLiteral("_"),
        QStringLiteral("actEditCut"),
        QStringLiteral("actEditCopy"),
        QStringLiteral("actEditPaste"),
        QStringLiteral("|"),
        QStringLiteral("actEditFind"),
        QStringLiteral("actEditReplace"),
        QStringLiteral("_"),
        QStringLiteral("actFileClose"),
    };
    // The bar is turned into a list of names, so that order and gaps are compared in one step. A
    // widget without an object name stands for a blank gap, and one with a name is a control such
    // as cboZorvoTag.
    QStringList items;
    for (QAction* action : bar->actions()) {
        // Asked first, since a divider is a plain action without a command's name.
        if (action->isSeparator()) items << QStringLiteral("|");
        else if (auto* widget = qobject_cast<QWidgetAction*>(action))
            items << (widget->defaultWidget()->objectName().isEmpty() ? QStringLiteral("_")
                                                                      : widget->defaultWidget()->objectName());
        else items << action->objectName();
    }
    EXPECT_EQ(items, expected);
    for (QAction* action : bar->actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
        SCOPED_TRACE(action->objectName().toStdString());
        // The window's own actions, so the buttons run its commands and show its hints.
        bool isWindowAction = false;
        // Compares pointers, not names: a copy of an action with the same name would pass the list
        // above but not follow the window's own action.
        for (int i = 0; i < CommandCount; ++i) isWindowAction = isWindowAction || Host().Action(TCommand(i)) == action;
        EXPECT_TRUE(isWindowAction);
        // The hint is read from the button itself, which is what a user sees.
        EXPECT_EQ(bar->widgetForAction(action)->toolTip(), action->toolTip());
    }
    EXPECT_EQ(bar->widgetForAction(Host().Action(TCommand::actFileSave))->toolTip(),
              QStringLiteral("[CTRL+S] - Save's the current editor tab to disk, but not for images."));
    EXPECT_EQ(frame->cboZorvoTag()->width(), 267);
    EXPECT_TRUE(frame->cboZorvoTag()->isEnabled());
}

TEST_F(ScriptEditorTest, FindAndReplaceReachTheFrameThroughTheMainWindow)
{
    // The two words differ in case, so the search has to ignore case to reach the second.
    TframeScriptEditor* frame = Open(QStringLiteral("site.js"), "var a;\r\nVAR b;\r\n");
    ASSERT_NE(frame, nullptr);

    // Ctrl+F typed in the source editor is the main window's Find.
    Host().ShowEditorView();
    m_window->show();
    m_window->activateWindow();
    // Shortcuts work in the active window only, so the key press has to wait until this one is
    // active and the frame can be seen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isVisible(); }));
    frame->SynEdit1()->setFocus();
    QTest::keyClick(frame->SynEdit1(), Qt::Key_F, Qt::ControlModifier);
    QDialog* find = Shown(frame->Search()->dlgFind());
    ASSERT_NE(find, nullptr);
    Type(find, "edtFindText", QStringLiteral("var"));
    Press(find, "btnFindNext");
    Press(find, "btnFindNext");
    EXPECT_EQ(frame->SynEdit1()->selectedText(), QStringLiteral("VAR"));
    // The first line takes 8 characters with its CR LF, so the second match runs from 8 to 11. The
    // position is the end of the match, where the next search goes on.
    EXPECT_EQ(frame->Search()->FindPos(), 11);
    Press(find, "btnClose");

    // The Replace button of the frame's own tool bar starts at the top.
    auto* replaceButton =
        qobject_cast<QToolButton*>(frame->tbScriptEditor()->widgetForAction(Host().Action(TCommand::actEditReplace)));
    ASSERT_NE(replaceButton, nullptr);
    replaceButton->click();
    QDialog* replace = Shown(frame->Search()->dlgReplace());
    ASSERT_NE(replace, nullptr);
    // Opening Replace sets the position back from 11 to 0. Without that a search would pass over
    // the first line.
    EXPECT_EQ(frame->Search()->FindPos(), 0);
    Type(replace, "edtFindText", QStringLiteral("var"));
    Type(replace, "edtReplaceText", QStringLiteral("let"));
    Press(replace, "btnReplaceAll");
    // Both matches are replaced, the upper-case one too, and both get the text exactly as it was
    // typed.
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("let a;\r\nlet b;\r\n"));
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Information: Replace: 2  replacements made.")});
    // The report of the replacements is removed, so the next comparison sees the warning alone.
    m_prompter->Calls.clear();
    Type(replace, "edtFindText", QStringLiteral("const"));
    Press(replace, "btnFindNext");
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Warning: Replace | Text was not found!")});
}

TEST_F(ScriptEditorTest, SelectionSavesAsSnippetAndWholeTextAsScriptTemplate)
{
    TframeScriptEditor* frame = Open(QStringLiteral("menu.vbs"), "Sub Menu\r\nEnd Sub\r\n");
    ASSERT_NE(frame, nullptr);
    // Two lines without a final break are stored with one.
    frame->SynEdit1()->SendScintilla(QsciScintilla::SCI_SETSEL, 0ul, 17l);
    // The answers are used in order: the first names the snippet, the second the template.
    m_prompter->Inputs = {QStringLiteral("menu"), QStringLiteral("vbmenu")};
    Trigger(TCommand::actEditSaveAsSnip);
    Trigger(TCommand::actFileSaveAsTemplate);
    EXPECT_EQ(m_prompter->Calls, (QStringList{QStringLiteral("Input: Tessarin | Enter Snipet Name no ext"),
                                              QStringLiteral("Input: Tavrel | Enter Template Name no ext")}));
    // The selection set above ends at 17, which is 10 for the first line with its CR LF plus 7 for
    // "End Sub". The last break is outside it and is added on saving.
    EXPECT_EQ(ReadBytes(Host().Profile().SnippetsFolder + QStringLiteral("menu.snp")),
              QByteArray("Sub Menu\r\nEnd Sub\r\n"));
    // The template takes the whole text, whatever is selected.
    EXPECT_EQ(ReadBytes(Host().Profile().TemplatesFolder + QStringLiteral("vbmenu.script")),
              QByteArray("Sub Menu\r\nEnd Sub\r\n"));
    // Saving a snippet or a template is not a save of the script: its name and its modified flag
    // stay as they were.
    EXPECT_EQ(frame->FileName(), m_site.File(QStringLiteral("menu.vbs")));
    EXPECT_FALSE(frame->Modified());

    // A column selection is saved as the columns it shows, not the text between its corners.
    TSourceEditor* editor = frame->SynEdit1();
    // Position 1 is column 1 of the first line. The second line starts at 10, so 13 is its column
    // 3, and the block covers columns 1 to 3 of both lines.
    editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONANCHOR, 1ul);
    editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONCARET, 13ul);  // "End Sub": after "n"
    m_prompter->Inputs = {QStringLiteral("column")};
    Trigger(TCommand::actEditSaveAsSnip);
    // Each line gives its own two columns and a break. The plain text from 1 to 13 would have been
    // "ub Menu", a break and "End".
    EXPECT_EQ(ReadBytes(Host().Profile().SnippetsFolder + QStringLiteral("column.snp")), QByteArray("ub\r\nnd\r\n"));
}

// ---- the files that open in it --------------------------------------------------------------------

TEST_F(ScriptEditorTest, ScriptFilesOpenHereAndSaveAllSavesThemButNotOnesThatAreNotText)
{
    struct TCase {
        const char* name;
        TScriptColouring colouring;
    } cases[] = {
        {"page.asp", TScriptColouring::None},
        {"page.vbscript", TScriptColouring::None},
        {"build.pl", TScriptColouring::Perl},
    };
    // The frames are kept so that their modified flags can be checked after Save All.
    QList<TframeScriptEditor*> frames;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TframeScriptEditor* frame = Open(QLatin1String(c.name), "<% x %>\r\n");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Kind(), tkScript);
        EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<% x %>\r\n"));
        EXPECT_EQ(frame->Colouring(), c.colouring);
        EXPECT_EQ(Caption(frame), QLatin1String(c.name));
        // Makes each script modified, so that Save All has something to write. The character goes
        // in at the start, which is why the files begin with "1" below.
        frame->InsertText(QStringLiteral("1"));
        frames << frame;
    }
    // A script in UTF-16 would lose its text to the CR LF lines of a save.
    const QByteArray utf16("\xFF\xFEv\0a\0r\0\n\0", 10);
    // The array was made with its length of 10, two bytes for the mark and two for each of four
    // characters. Without the length it would end at the first zero byte.
    WriteBytes(m_site.File(QStringLiteral("wide.js")), utf16);
    // The fixture's Open would give null here, because this file must come up in the tab for files
    // that are not text.
    auto* nonText = qobject_cast<TNonTextTab*>(Documents().OpenFile(m_site.File(QStringLiteral("wide.js"))));
    ASSERT_NE(nonText, nullptr);
    EXPECT_TRUE(nonText->Text().contains(QStringLiteral("not text"))) << nonText->Text().toStdString();

    Trigger(TCommand::actFileSaveAll);
    for (const TCase& c : cases) EXPECT_EQ(ReadBytes(m_site.File(QLatin1String(c.name))), "1<% x %>\r\n") << c.name;
    for (TframeScriptEditor* frame : frames) EXPECT_FALSE(frame->Modified());
    // Save All has to pass over this tab, so the file keeps its bytes exactly.
    EXPECT_EQ(ReadBytes(m_site.File(QStringLiteral("wide.js"))), utf16);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
