// A page with a very long line: the source editor shows the line in pieces of a few KB, and the
// breaks between the pieces never reach the page's bytes: saving, typing, undo and redo, copying,
// the selected bytes, wrapping the selection in tags and find all see the line as it is in the
// file.

#include "core/DocumentEncoding.h"
#include "editors/EditorFiles.h"
#include "editors/FindReplace.h"
#include "editors/HtmlLexer.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QUtf8StringView>

namespace {

using TSci = QsciScintillaBase;

// A line of size bytes (about) cycling through text.
QByteArray LongLine(const QByteArray& text, qsizetype size)
{
    QByteArray line;
    line.reserve(size + text.size());
    while (line.size() < size) line += text;
    return line;
}

struct TLongPage {
    const char* name;
    QByteArray file;
};

// UTF-8 with characters of two, three and four bytes, so that a piece of a fixed size would end
// inside one; one byte per character; a long line between short ones.
const TLongPage& Page(int index)
{
    static const TLongPage pages[] = {
        {"UTF-8", LongLine("<b>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</b>", 3 << 20) + "\r\n"},
        {"one byte per character", LongLine("<i>caf\xE9 \x80</i>", 3 << 20) + "\r\n"},
        {"between short lines", "<html>\r\n<p>\r\n" + LongLine("<a href=\"x\">y</a> ", 3 << 20) + "\r\n</p>\r\n"},
    };
    return pages[index];
}
constexpr int PageCount = 3;

// Scintilla's bytes of one of its lines, line end included.
QByteArray EditorLine(TSourceEditor& editor, long line)
{
    const long start = editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, line);
    const long end = editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, line + 1);
    const auto* text = static_cast<const char*>(editor.SendScintillaPtrResult(TSci::SCI_GETCHARACTERPOINTER));
    return QByteArray(text + start, end - start);
}

// The offset in the page's file of an editor position: the length of the page's text before it,
// in the file's encoding (the editor holds a one-byte-per-character page as UTF-8).
qsizetype FileOffset(const TSourceEditor& editor, long position)
{
    const QByteArray text(editor.TextBytes(0, position));
    return editor.Encoding() == TTextEncoding::SingleByte ? Utf8ToWindows1252(text)->size() : text.size();
}

void Type(TSourceEditor& editor, const QString& text)
{
    for (const QChar c : text) QTest::keyClick(&editor, c.toLatin1());
}

}  // namespace

// Every line Scintilla lays out is a few KB at most, no piece ends inside a UTF-8 sequence, and
// the page saves unchanged; characters typed at the end of the line, at the start of a piece and
// at the end of the piece before land where they were typed.
TEST(LongLine, IsLaidOutInPiecesAndSavesWhatWasTyped)
{
    for (int p = 0; p < PageCount; ++p) {
        const TLongPage& page = Page(p);
        SCOPED_TRACE(page.name);
        TSourceEditor editor;
        editor.setLexer(new THtmlLexer(&editor));
        editor.LoadBytes(page.file);
        ASSERT_TRUE(editor.LongLines());
        ASSERT_GT(editor.lines(), 1000);
        for (long line = 0; line < editor.lines(); ++line) {
            const QByteArray bytes = EditorLine(editor, line);
            ASSERT_LE(bytes.size(), 4100) << line;
            if (editor.isUtf8()) ASSERT_TRUE(QUtf8StringView(bytes).isValidUtf8()) << line;
        }
        EXPECT_EQ(editor.SaveBytes(), page.file);
        EXPECT_FALSE(editor.isModified());

        // At the end of the long line: the last piece's end, before its line end.
        const qsizetype longEnd = page.file.lastIndexOf(QByteArray(p == 2 ? "\r\n</p>" : "\r\n"));
        editor.SendScintilla(TSci::SCI_DOCUMENTEND);
        if (p == 2) editor.SendScintilla(TSci::SCI_LINEUP);
        editor.SendScintilla(TSci::SCI_LINEUP);
        editor.SendScintilla(TSci::SCI_LINEEND);
        Type(editor, QStringLiteral("E"));
        QByteArray expected = page.file;
        expected.insert(longEnd, 'E');
        EXPECT_EQ(editor.SaveBytes(), expected);

        // In the middle: at the start of a piece, then at the end of the piece before it.
        const long firstPieceLine = p == 2 ? 2 : 0;
        const long line = firstPieceLine + 700;
        const qsizetype offset = FileOffset(editor, editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, line));
        editor.SendScintilla(TSci::SCI_GOTOLINE, line);
        Type(editor, QStringLiteral("S"));
        editor.SendScintilla(TSci::SCI_GOTOLINE, line);
        QTest::keyClick(&editor, Qt::Key_Left);
        Type(editor, QStringLiteral("Z"));
        expected.insert(offset, "ZS");
        EXPECT_EQ(editor.SaveBytes(), expected);
        EXPECT_TRUE(editor.isModified());
    }
}

// Deleting the break between two pieces joins them; undo and redo of that and of a deletion across
// many pieces bring the pieces back as pieces, never as line breaks of the page.
TEST(LongLine, UndoAndRedoNeverTurnAPieceBreakIntoALineBreak)
{
    const TLongPage& page = Page(0);
    TSourceEditor editor;
    editor.LoadBytes(page.file);
    const int pieces = editor.lines();
    ASSERT_GT(pieces, 1000);

    editor.SendScintilla(TSci::SCI_GOTOLINE, 10);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.lines(), pieces - 1);
    EXPECT_EQ(editor.SaveBytes(), page.file);
    // A deletion across a hundred pieces, then the character before it.
    const long from = editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, 20) + 5;
    const long to = editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, 120) + 7;
    editor.SendScintilla(TSci::SCI_SETSEL, from, to);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    const QByteArray deleted = editor.SaveBytes();
    EXPECT_LT(deleted.size(), page.file.size() - 100 * 2000);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editor.undo();
        editor.undo();
        editor.undo();
        EXPECT_EQ(editor.SaveBytes(), page.file);
        EXPECT_EQ(editor.lines(), pieces);
        EXPECT_FALSE(editor.isModified());
        editor.redo();
        editor.redo();
        editor.redo();
        EXPECT_EQ(editor.SaveBytes(), deleted);
    }
    // Text typed where a piece break was is the page's text.
    editor.undo();
    editor.undo();
    editor.undo();
    editor.SendScintilla(TSci::SCI_GOTOLINE, 30);
    Type(editor, QStringLiteral("ab"));
    editor.undo();
    EXPECT_EQ(editor.SaveBytes(), page.file);
}

// A selection across piece breaks gives the page's bytes to the clipboard, to the selected bytes
// (snippets), to wrapping in tags, and a cut and paste puts them back unchanged.
TEST(LongLine, ASelectionAcrossPiecesHoldsThePagesBytes)
{
    const TLongPage& page = Page(1);
    TSourceEditor editor;
    editor.LoadBytes(page.file);
    ASSERT_GT(editor.lines(), 1000);
    // Ten characters before the fourth piece to ten after the seventh.
    const long from =
        editor.SendScintilla(TSci::SCI_POSITIONRELATIVE, editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, 3), -10);
    const long to =
        editor.SendScintilla(TSci::SCI_POSITIONRELATIVE, editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, 6), 10);
    const qsizetype fileFrom = FileOffset(editor, from), fileTo = FileOffset(editor, to);
    const QByteArray selected = page.file.mid(fileFrom, fileTo - fileFrom);

    editor.SendScintilla(TSci::SCI_SETSEL, from, to);
    EXPECT_EQ(SelectedBytes(editor), Windows1252ToUtf8(selected));
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), Windows1252Text(selected));
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Windows1252Text(selected));

    QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor.SaveBytes(), page.file.left(fileFrom) + page.file.mid(fileTo));
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.SaveBytes(), page.file);

    // The pasted text has no breaks: the 4 that were in it are gone.
    editor.SendScintilla(TSci::SCI_SETSEL, from, to - 4);
    WrapSelection(&editor, QStringLiteral("<b>"), QStringLiteral("</b>"));
    EXPECT_EQ(editor.SaveBytes(), page.file.left(fileFrom) + "<b>" + selected + "</b>" + page.file.mid(fileTo));
}

// Find and Replace All match text that runs across a piece break, and select it there.
TEST(LongLine, FindAndReplaceMatchAcrossPieceBreaks)
{
    QByteArray line = LongLine("abcdefgh", 3 << 20) + "\r\n";
    TSourceEditor* editor = nullptr;
    QWidget window;
    TScriptedPrompter prompter;
    editor = new TSourceEditor(&window);
    auto* search = new TFindReplace(editor, prompter, &window);
    window.show();
    // Two matches, which the first and the second piece break cut in two.
    line.replace(2040, 16, "<NEEDLE-NEEDLE>.");
    line.replace(4090, 16, "<NEEDLE-NEEDLE>.");
    editor->LoadBytes(line);
    ASSERT_GT(editor->lines(), 1000);

    search->ShowReplace();
    QDialog* replace = search->dlgReplace();
    replace->findChild<QLineEdit*>(QStringLiteral("edtFindText"))->setText(QStringLiteral("<needle-needle>"));
    replace->findChild<QLineEdit*>(QStringLiteral("edtReplaceText"))->setText(QStringLiteral("pin"));
    replace->findChild<QAbstractButton*>(QStringLiteral("btnReplaceAll"))->click();
    QByteArray expected = line;
    expected.replace("<NEEDLE-NEEDLE>", "pin");
    EXPECT_EQ(editor->SaveBytes(), expected);
    EXPECT_EQ(prompter.Calls.join(QLatin1Char('/')).toStdString(), "Information: Replace: 2  replacements made.");
    replace->findChild<QAbstractButton*>(QStringLiteral("btnClose"))->click();

    editor->LoadBytes(line);
    search->ShowFind();
    QDialog* find = search->dlgFind();
    find->findChild<QLineEdit*>(QStringLiteral("edtFindText"))->setText(QStringLiteral("<needle-needle>"));
    find->findChild<QAbstractButton*>(QStringLiteral("btnFindNext"))->click();
    EXPECT_EQ(SelectedBytes(*editor), QByteArray("<NEEDLE-NEEDLE>"));
    find->findChild<QAbstractButton*>(QStringLiteral("btnFindNext"))->click();
    EXPECT_EQ(SelectedBytes(*editor), QByteArray("<NEEDLE-NEEDLE>"));
    EXPECT_EQ(editor->SendScintilla(TSci::SCI_GETSELECTIONSTART), 4091);  // past the first piece break
    EXPECT_EQ(prompter.Calls.size(), 1);
}
