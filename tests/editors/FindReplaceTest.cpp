// The find and replace dialogs on a QScintilla editor, driven through their controls: matches in
// documents with any line ends, UTF-8 or one byte per character, select the right characters, and
// Replace All keeps the document's line ends and undoes in one step.

#include "editors/FindReplace.h"
#include "editors/SourceEditor.h"
#include "support/ScriptedPrompter.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts with a fresh editor and search object on a shown window, loads raw bytes with
// SetDocument, then fills in and clicks the dialog's controls through Type and Press, which find
// them by object name. Results are read back from the editor (Document, Caret, selection), from
// the search's FindPos and from the messages the scripted prompter collects in Calls. Caret and
// Document work in bytes while FindPos counts characters, so the two are not interchangeable.
// Tests that need a TSourceEditor or several tabs build their own editor and search, and use just
// the window and the prompter from here.
class FindReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the editor's parent and deletes it, so no TearDown is needed.
        m_editor = new QsciScintilla(&m_window);
        m_search = new TFindReplace(m_editor, m_prompter, &m_window);
        m_window.show();
    }

    // The document's bytes as they are, line ends included.
    void SetDocument(const QByteArray& bytes, bool utf8)
    {
        // The encoding is set first because the bytes that follow are read by it. SCI_SETTEXT
        // stops at the first NUL, so a test document cannot contain one.
        m_editor->setUtf8(utf8);
        m_editor->SendScintilla(QsciScintilla::SCI_SETTEXT, 0ul, bytes.constData());
        // With the history emptied, an undo in a test can take back what the dialog did but not
        // the loading of the text.
        m_editor->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    }
    QByteArray Document() const
    {
        // Scintilla's pointer goes straight into its buffer and holds only until the text changes;
        // the QByteArray below takes a copy, so a result can be kept across later edits.
        const auto* text =
            static_cast<const char*>(m_editor->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
        return QByteArray(text, m_editor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    }
    // The one-byte form is good for characters up to U+00FF, which covers the umlauts and accents
    // used here; toLatin1 cannot represent anything beyond that.
    static QByteArray Encoded(const QString& text, bool utf8) { return utf8 ? text.toUtf8() : text.toLatin1(); }
    // A byte position: in a UTF-8 document an "ü" before the caret counts as two, in a one-byte
    // document as one.
    long Caret() const { return m_editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS); }

    // Replaces whatever the field held before. The ASSERT leaves this helper but not the calling
    // test, which goes on after a missing field.
    static void Type(QDialog* dialog, const char* field, const QString& text)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
    // click() runs the connected slots before it returns, so the result can be checked on the next
    // line. A disabled button ignores it.
    static void Press(QDialog* dialog, const char* button)
    {
        auto* b = dialog->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    QWidget m_window;
    TScriptedPrompter m_prompter;
    QsciScintilla* m_editor = nullptr;
    TFindReplace* m_search = nullptr;
};

// The tail of the "not found" warning; the expectations put the name of the dialog that raised it
// in front.
const QString NotFound = QStringLiteral(" | Text was not found!");

}  // namespace

TEST_F(FindReplaceTest, DialogsAreNonModalWithTheirOptionsDisabled)
{
    SetDocument("one two one", true);
    const struct {
        bool replace;
        const char* name;
        const char* title;
    } dialogs[] = {
        {false, "dlgFind", "Find"},
        {true, "dlgReplace", "Replace"},
    };
    // Both dialogs go through the same steps on the same document; the second round also shows
    // that the Find dialog's last search position does not carry over to the Replace dialog.
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        if (d.replace) m_search->ShowReplace();
        else m_search->ShowFind();
        QDialog* dialog = d.replace ? m_search->dlgReplace() : m_search->dlgFind();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QLatin1String(d.name));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(d.title));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        for (const char* control : {"edtFindText", "btnFindNext", "btnClose"})
            EXPECT_NE(dialog->findChild<QWidget*>(QLatin1String(control)), nullptr) << control;
        // The comparison with d.replace checks both directions: the Replace dialog must have these
        // controls and the Find dialog must not.
        for (const char* control : {"edtReplaceText", "btnReplace", "btnReplaceAll"})
            EXPECT_EQ(dialog->findChild<QWidget*>(QLatin1String(control)) != nullptr, d.replace) << control;
        for (const char* option : {"chkMatchCase", "chkWholeWord", "rbUp", "rbDown"}) {
            auto* control = dialog->findChild<QAbstractButton*>(QLatin1String(option));
            ASSERT_NE(control, nullptr) << option;
            EXPECT_FALSE(control->isEnabled()) << option;
            // Of the four options only "down" is checked, which describes the one search there is:
            // downwards, ignoring case and matching inside words.
            EXPECT_EQ(control->isChecked(), QByteArray(option) == "rbDown") << option;
        }

        // Return in the find text is Find Next; showing the dialog again starts at the top.
        Type(dialog, "edtFindText", QStringLiteral("ONE"));
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("edtFindText")), Qt::Key_Return);
        // FindPos is the place just behind the match: the first "one" covers characters 0 to 3,
        // the second 8 to 11. "ONE" finding "one" also shows that case is ignored.
        EXPECT_EQ(m_search->FindPos(), 3);
        Press(dialog, "btnFindNext");
        EXPECT_EQ(m_search->FindPos(), 11);
        if (d.replace) m_search->ShowReplace();
        else m_search->ShowFind();
        // Showing the dialog a second time must reuse the existing one, so the find text typed
        // above is still in it for the next click.
        EXPECT_EQ(d.replace ? m_search->dlgReplace() : m_search->dlgFind(), dialog);
        EXPECT_EQ(m_search->FindPos(), 0);
        Press(dialog, "btnFindNext");
        EXPECT_EQ(m_editor->selectedText(), QStringLiteral("one"));
        // Start 0 tells the first "one" from the second at 8; the selected text alone would be the
        // same for both.
        EXPECT_EQ(m_editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART), 0);

        Press(dialog, "btnClose");
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(m_prompter.Calls.isEmpty()) << m_prompter.Calls.join(QLatin1Char('\n')).toStdString();
}

// FindPos counts characters of the lines joined by CR LF, whatever the document holds.
TEST_F(FindReplaceTest, MatchesSelectTheRightCharactersWhateverTheLineEndsAndEncoding)
{
    // For "Grüße" the count is 3 for "<p>", 2 for the break, 2 for "çà", 2 for the break, 3 for
    // "<b>" and 5 for the word: 17, even where a break is one byte. Characters are UTF-16 units,
    // so in the last case the emoji counts two: 2 + 2 + 2 + 2 + 1 + 1 = 10.
    const struct {
        const char* name;
        QString document;
        bool utf8;
        // The selection holds the document's own line end, so a find text with CR LF selects
        // "à\n<" in an LF document.
        QString find, selected;
        int findPos;
    } cases[] = {
        {"LF", "<p>\nçà\n<b>Grüße</b>\n", true, "GRÜßE", "Grüße", 17},
        {"CR LF", "<p>\r\nçà\r\n<b>Grüße</b>\r\n", true, "grüße", "Grüße", 17},
        {"CR", "<p>\rçà\r<b>Grüße</b>\r", true, "grüße", "Grüße", 17},
        {"one byte", "<p>\nçà\n<b>Grüße</b>\n", false, "grüße", "Grüße", 17},
        {"across a line end", "<p>\nçà\n<b>", true, "à\r\n<", "à\n<", 10},
        {"outside the first plane", "\U0001F600 x\n\U0001F600 y", true, "Y", "y", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray document = Encoded(c.document, c.utf8);
        SetDocument(document, c.utf8);
        m_search->ShowFind();
        Type(m_search->dlgFind(), "edtFindText", c.find);
        Press(m_search->dlgFind(), "btnFindNext");
        EXPECT_EQ(m_editor->selectedText(), c.selected);
        EXPECT_EQ(m_search->FindPos(), c.findPos);
        EXPECT_TRUE(m_search->Found());
        // Searching must not rewrite the document, not even its line ends.
        EXPECT_EQ(Document(), document);
    }
    EXPECT_TRUE(m_prompter.Calls.isEmpty()) << m_prompter.Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FindReplaceTest, ReplaceAllKeepsTheLineEndsAndUndoesInOneStep)
{
    // Three matches on two lines in different case, and a third line without one. "Ä" and "ü" take
    // two bytes in UTF-8, so the replaced pieces differ in length between the two rounds.
    const QString before = QStringLiteral("Ärger\närger über ÄRGER\nkein\n");
    const QString after = QStringLiteral("Frühling\nFrühling über Frühling\nkein\n");
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "one byte");
        m_prompter.Calls.clear();
        SetDocument(Encoded(before, utf8), utf8);
        m_editor->markerDefine(QsciScintilla::Circle, 0);
        m_editor->markerAdd(1, 0);  // a bookmark on the second line
        // What listeners saw: the text at the last text change (the tab's caption) and the lines
        // reported changed (the change bar).
        QByteArray seen;
        // Filled by the handler below, in the order in which lines were first reported.
        QList<long> changedLines;
        // The handlers hold references to variables of this round, so they are disconnected before
        // the round ends. They also have to go before the undo, which would overwrite what was
        // seen.
        const QMetaObject::Connection watch =
            QObject::connect(m_editor, &QsciScintilla::textChanged, [&] { seen = Document(); });
        const QMetaObject::Connection lines =
            QObject::connect(m_editor, &QsciScintilla::SCN_MODIFIED,
                             [&](int position, int type, const char*, int, int, int, int, int, int, int) {
                                 // Deletions, style changes and other notifications are passed
                                 // over; an insertion is enough to tell which lines were
                                 // rewritten.
                                 if (!(type & QsciScintilla::SC_MOD_INSERTTEXT)) return;
                                 const long line = m_editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                                                           static_cast<unsigned long>(position));
                                 if (!changedLines.contains(line)) changedLines.append(line);
                             });
        m_search->ShowReplace();
        QDialog* dialog = m_search->dlgReplace();
        Type(dialog, "edtFindText", QStringLiteral("ärger"));
        Type(dialog, "edtReplaceText", QStringLiteral("Frühling"));
        Press(dialog, "btnReplaceAll");
        EXPECT_EQ(Document(), Encoded(after, utf8));
        EXPECT_EQ(m_prompter.Calls, QStringList{QStringLiteral("Information: Replace: 3  replacements made.")});
        // The caret ends behind the last replacement, at the end of the second line: byte 35 in
        // UTF-8, byte 31 with one byte per character.
        EXPECT_EQ(Caret(), Encoded(after, utf8).indexOf("\nkein"));
        EXPECT_FALSE(m_editor->hasSelectedText());
        EXPECT_EQ(m_search->FindPos(), 0);
        // The last textChanged must come when the text is complete; a listener told earlier would
        // be left with a half-replaced document.
        EXPECT_EQ(seen, Document());
        EXPECT_EQ(changedLines, (QList<long>{0, 1}));
        QObject::disconnect(watch);
        QObject::disconnect(lines);
        // markersAtLine returns a bit mask, so 1 means marker number 0 and nothing else.
        EXPECT_EQ(m_editor->markersAtLine(1), 1u);
        // A single undo has to take back all three replacements, and the bookmark has to survive
        // that too.
        m_editor->undo();
        EXPECT_EQ(Document(), Encoded(before, utf8));
        EXPECT_EQ(m_editor->markersAtLine(1), 1u);
        m_editor->markerDeleteAll();
    }
}

TEST_F(FindReplaceTest, MessagesNameTheirDialog)
{
    SetDocument("keep\nthis text\n", true);
    m_search->ShowFind();
    Type(m_search->dlgFind(), "edtFindText", QStringLiteral("absent"));
    Press(m_search->dlgFind(), "btnFindNext");
    m_search->ShowReplace();
    QDialog* dialog = m_search->dlgReplace();
    // The warning now carries the Replace dialog's name although the button is again Find Next.
    Press(dialog, "btnFindNext");  // an empty find text is never found

    // Replace with a selection and no match: the selection's text stays.
    m_editor->setSelection(1, 0, 1, 4);
    Type(dialog, "edtFindText", QStringLiteral("absent"));
    Type(dialog, "edtReplaceText", QStringLiteral("x"));
    Press(dialog, "btnReplace");
    EXPECT_EQ(Document(), QByteArray("keep\nthis text\n"));
    EXPECT_FALSE(m_editor->hasSelectedText());
    // The caret goes to where the selection started: "keep" and its line break are five bytes.
    EXPECT_EQ(Caret(), 5);

    Press(dialog, "btnReplaceAll");
    // One message for each press, in order. Replace All without a match reports a count of 0 in
    // place of the warning.
    EXPECT_EQ(m_prompter.Calls,
              (QStringList{QStringLiteral("Warning: Find") + NotFound, QStringLiteral("Warning: Replace") + NotFound,
                           QStringLiteral("Warning: Replace") + NotFound,
                           QStringLiteral("Information: Replace: 0  replacements made.")}));
}

TEST_F(FindReplaceTest, ReplaceAllMarksTheReplacedLinesInTheSourceEditorsChangeBar)
{
    TSourceEditor editor(&m_window);
    TFindReplace search(&editor, m_prompter, &m_window);
    editor.LoadBytes("one\r\ntwo x\r\nthree\r\nx and x\r\n");
    search.ShowReplace();
    Type(search.dlgReplace(), "edtFindText", QStringLiteral("x"));
    // The replacement contains a line break, so a replaced line becomes two and the lines below it
    // move down.
    Type(search.dlgReplace(), "edtReplaceText", QStringLiteral("y\r\nz"));
    Press(search.dlgReplace(), "btnReplaceAll");
    ASSERT_EQ(editor.SaveBytes(), QByteArray("one\r\ntwo y\r\nz\r\nthree\r\ny\r\nz and y\r\nz\r\n"));
    using TChange = TSourceEditor::TLineChange;
    const TChange expected[] = {TChange::Unchanged, TChange::Changed, TChange::Changed, TChange::Unchanged,
                                TChange::Changed,   TChange::Changed, TChange::Changed};
    for (int line = 0; line < 7; ++line) EXPECT_EQ(editor.LineChange(line), expected[line]) << line;
}

// Each tab's editor has its own dialogs: an open one goes with the tab the user brings to the
// front, so it never acts on a document that is no longer shown.
TEST_F(FindReplaceTest, AnOpenDialogFollowsTheTabInFront)
{
    QTabWidget tabs;
    QsciScintilla* editors[2] = {};
    TFindReplace* searches[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Each page owns its editor, and addTab gives the page to the tab widget.
        auto* page = new QWidget;
        editors[i] = new QsciScintilla(page);
        editors[i]->setText(QStringLiteral("one two one"));
        searches[i] = new TFindReplace(editors[i], m_prompter, page);
        tabs.addTab(page, QString::number(i));
    }
    tabs.show();
    searches[0]->ShowReplace();
    Type(searches[0]->dlgReplace(), "edtFindText", QStringLiteral("one"));
    Type(searches[0]->dlgReplace(), "edtReplaceText", QStringLiteral("1"));

    // Nothing was typed into the second tab's dialog. Its Replace All below can turn "one" into
    // "1" only if both texts came over from the first dialog.
    tabs.setCurrentIndex(1);
    EXPECT_FALSE(searches[0]->dlgReplace()->isVisible());
    ASSERT_NE(searches[1]->dlgReplace(), nullptr);
    ASSERT_TRUE(searches[1]->dlgReplace()->isVisible());
    Press(searches[1]->dlgReplace(), "btnReplaceAll");
    EXPECT_EQ(editors[0]->text(), QStringLiteral("one two one"));
    EXPECT_EQ(editors[1]->text(), QStringLiteral("1 two 1"));

    // Closing the tab hands the dialog to the tab that comes to the front; with no tab left it closes.
    QWidget* page = tabs.widget(1);
    // removeTab takes the page out without deleting it, so the page is deleted by hand, as closing
    // a tab would do.
    tabs.removeTab(1);
    delete page;
    ASSERT_TRUE(searches[0]->dlgReplace()->isVisible());
    Press(searches[0]->dlgReplace(), "btnReplaceAll");
    EXPECT_EQ(editors[0]->text(), QStringLiteral("1 two 1"));
    // This page is kept alive, so its dialog can still be asked for its state and the page can be
    // added again below.
    tabs.removeTab(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(searches[0]->dlgReplace()->isVisible());
    tabs.addTab(editors[0]->parentWidget(), QStringLiteral("again"));
    // Queued events are given a chance to run first, so a dialog that came back late would be
    // noticed. Adding the page again must not reopen it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(searches[0]->dlgReplace()->isVisible());
}

// Replacing in a page kept one byte per character stores a Windows-1252 character as its byte.
TEST_F(FindReplaceTest, ReplaceAllInASingleBytePageKeepsTheCodePagesCharacters)
{
    TSourceEditor editor(&m_window);
    TFindReplace search(&editor, m_prompter, &m_window);
    // The byte E9 followed by a blank is not valid UTF-8, so the page is kept one byte per
    // character. In Windows-1252, 80 is the euro sign.
    editor.LoadBytes("caf\xE9 - x - \x80\r\n");
    search.ShowReplace();
    Type(search.dlgReplace(), "edtFindText", QStringLiteral("-"));
    // The en dash lies outside Latin-1 but Windows-1252 has it as byte 96, so a plain Latin-1
    // conversion would lose it.
    Type(search.dlgReplace(), "edtReplaceText", QStringLiteral(u"\u2013"));
    Press(search.dlgReplace(), "btnReplaceAll");
    EXPECT_EQ(editor.SaveBytes(), QByteArray("caf\xE9 \x96 x \x96 \x80\r\n"));
}
