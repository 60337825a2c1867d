// The source editor: files loaded and saved as bytes in their own encoding, the change bar and
// bookmarks of the gutter, and its typing settings.

#include "editors/SourceEditor.h"
#include "editors/HtmlLexer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

using TSci = QsciScintillaBase;

struct TRoundTrip {
    const char* name;
    QByteArray file;
    QByteArray saved;
    TTextEncoding encoding;
};

// Loading a file and saving it unedited gives its bytes back; mixed line ends become the most
// frequent one.
TEST(SourceEditor, SavesTheLoadedBytesWithTheirLineEnds)
{
    const TRoundTrip cases[] = {
        {"UTF-8", "<p>caf\xC3\xA9 \xE2\x82\xAC</p>\r\n", "<p>caf\xC3\xA9 \xE2\x82\xAC</p>\r\n", TTextEncoding::Utf8},
        {"BOM",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         TTextEncoding::Utf8WithBom},
        {"BOM only", "\xEF\xBB\xBF", "\xEF\xBB\xBF", TTextEncoding::Utf8WithBom},
        {"BOM before bytes that are not UTF-8",
         "\xEF\xBB\xBF"
         "caf\xE9\r\n",
         "\xEF\xBB\xBF"
         "caf\xE9\r\n",
         TTextEncoding::SingleByte},
        {"single byte", "caf\xE9\r\n\xFF\x80\x81\x9D\xC3\r\n", "caf\xE9\r\n\xFF\x80\x81\x9D\xC3\r\n",
         TTextEncoding::SingleByte},
        {"NUL byte", QByteArray("a\0b\r\n", 5), QByteArray("a\0b\r\n", 5), TTextEncoding::Utf8},
        {"LF", "a\nb\n", "a\nb\n", TTextEncoding::Utf8},
        {"CR only", "a\rb\r", "a\rb\r", TTextEncoding::Utf8},
        {"single byte, CR", "\xE9\r", "\xE9\r", TTextEncoding::SingleByte},
        {"mixed ends", "a\nb\r\nc\rd\n\re\n", "a\nb\nc\nd\n\ne\n", TTextEncoding::Utf8},
        {"no final break", "x", "x", TTextEncoding::Utf8},
        {"blank last line", "x\r\n\r\n", "x\r\n\r\n", TTextEncoding::Utf8},
        {"empty", "", "", TTextEncoding::Utf8},
    };
    TSourceEditor editor;
    for (const TRoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        editor.LoadBytes(c.file);
        EXPECT_EQ(editor.Encoding(), c.encoding);
        EXPECT_EQ(editor.SaveBytes(), c.saved);
    }
}

// A single-byte file shows each byte as its Windows-1252 character; typed text is stored the same
// way.
TEST(SourceEditor, EditsSingleByteFilesAsWindows1252)
{
    TSourceEditor editor;
    editor.LoadBytes("caf\xE9 \xFF \x80\n");
    EXPECT_EQ(editor.EncodingName(), QStringLiteral("Windows-1252"));
    EXPECT_EQ(editor.text(), QStringLiteral(u"caf\u00e9 \u00ff \u20ac\n"));
    editor.setCursorPosition(0, 0);
    editor.insert(QStringLiteral(u"\u00e0\u2014"));
    EXPECT_EQ(editor.SaveBytes(), QByteArray("\xE0\x97"
                                             "caf\xE9 \xFF \x80\n"));
    EXPECT_TRUE(editor.CanKeep(QStringLiteral(u"\u201c\u00ff\u0081")));
    EXPECT_FALSE(editor.CanKeep(QStringLiteral(u"\u2264")));

    editor.LoadBytes("\xEF\xBB\xBF\xC3\xA9");
    EXPECT_EQ(editor.EncodingName(), QStringLiteral("UTF-8 with BOM"));
    EXPECT_EQ(editor.text(), QStringLiteral(u"\u00e9"));
}

// "\n\r" inserted by the insertion commands is two line breaks, saved as two CR LF; a typed line
// break is CR LF and keeps the indent of the line above.
TEST(SourceEditor, LineBreaksOfInsertedAndTypedText)
{
    TSourceEditor editor;
    editor.LoadBytes("  a");
    editor.setCursorPosition(0, 3);
    editor.insert(QStringLiteral("<br>\n\r"));
    EXPECT_EQ(editor.SaveBytes(), QByteArray("  a<br>\r\n\r\n"));

    editor.LoadBytes("  a");
    editor.setCursorPosition(0, 3);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_B);
    EXPECT_EQ(editor.text(), QStringLiteral("  a\r\n  b"));
}

// Loading leaves nothing of the document before: no modified flag, undo step, marker or caret
// position; it tells once that the text changed.
TEST(SourceEditor, LoadingStartsAfresh)
{
    TSourceEditor editor;
    editor.LoadBytes("one\ntwo\nthree\n");
    editor.setCursorPosition(2, 3);
    editor.insert(QStringLiteral("x"));
    editor.ToggleBookmark(1);
    ASSERT_TRUE(editor.isModified());

    QSignalSpy textChanged(&editor, &QsciScintilla::textChanged);
    editor.LoadBytes("first\nsecond\nthird\n");
    EXPECT_EQ(textChanged.count(), 1);
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.isUndoAvailable());
    EXPECT_FALSE(editor.HasBookmark(1));
    for (int line = 0; line < editor.lines(); ++line)
        EXPECT_EQ(editor.LineChange(line), TSourceEditor::TLineChange::Unchanged) << line;
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 0);
}

// The colour of the change bar beside a line, as drawn.
QColor ChangeBarColour(TSourceEditor& editor, int line)
{
    int x = 0;
    for (int margin = 0; margin < TSourceEditor::MarginChangeBar; ++margin) x += editor.marginWidth(margin);
    const long pos = editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, line);
    const int y = int(editor.SendScintilla(TSci::SCI_POINTYFROMPOSITION, 0, pos)) + editor.textHeight(line) / 2;
    return editor.viewport()->grab().toImage().pixelColor(x + 1, y);
}

// Lines changed since loading are yellow, changed and then saved green; both follow the text.
TEST(SourceEditor, ChangeBarShowsChangedAndSavedLines)
{
    using TChange = TSourceEditor::TLineChange;
    TSourceEditor editor;
    editor.resize(400, 300);
    editor.LoadBytes("a\nb\nc\nd\ne\n");
    editor.setCursorPosition(1, 1);
    editor.insert(QStringLiteral("x"));
    EXPECT_EQ(editor.LineChange(0), TChange::Unchanged);
    EXPECT_EQ(editor.LineChange(1), TChange::Changed);
    EXPECT_EQ(ChangeBarColour(editor, 1), QColor(252, 233, 0));
    EXPECT_NE(ChangeBarColour(editor, 0), QColor(252, 233, 0));

    editor.MarkSaved();
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(editor.LineChange(1), TChange::Saved);
    EXPECT_EQ(ChangeBarColour(editor, 1).green() > 150 && ChangeBarColour(editor, 1).red() < 100, true);

    // A line break typed in line 3 changes it and the new line; a deletion changes its line.
    editor.setCursorPosition(3, 1);
    editor.insert(QStringLiteral("\n"));
    editor.setSelection(0, 0, 0, 1);
    editor.removeSelectedText();
    const TChange expected[] = {TChange::Changed, TChange::Saved,   TChange::Unchanged,
                                TChange::Changed, TChange::Changed, TChange::Unchanged};
    for (int line = 0; line < 6; ++line) EXPECT_EQ(editor.LineChange(line), expected[line]) << line;

    // Changing a saved line makes it yellow again.
    editor.setCursorPosition(1, 0);
    editor.insert(QStringLiteral("y"));
    EXPECT_EQ(editor.LineChange(1), TChange::Changed);
}

// With and without assistive technology, the change bar, textChanged and linesChanged follow an
// edit and its undo. QScintilla is told of insertions and deletions, and has its accessible
// interface, only while assistive technology is active: it reports to it the number of characters
// from the top of the document, which takes too long on every keystroke of a big file.
TEST(SourceEditor, ChangesFollowedWithAndWithoutAssistiveTechnology)
{
    using TChange = TSourceEditor::TLineChange;
    const QColor yellow(252, 233, 0);
    for (const bool accessibility : {false, true}) {
        SCOPED_TRACE(accessibility ? "assistive technology" : "none");
        TSourceEditor editor;
        QAccessible::setActive(accessibility);  // the editor follows a change
        int insertsAndDeletes = 0;              // told to QScintilla
        QObject::connect(&editor, &TSci::SCN_MODIFIED,
                         [&](int, int type, const char*, int, int, int, int, int, int, int) {
                             if (type & (TSci::SC_MOD_INSERTTEXT | TSci::SC_MOD_DELETETEXT)) ++insertsAndDeletes;
                         });
        editor.resize(400, 300);
        editor.LoadBytes("a\n\xC3\xA9\xC3\xA9\nc\n");
        QSignalSpy textChanged(&editor, &QsciScintilla::textChanged);
        QSignalSpy linesChanged(&editor, &QsciScintilla::linesChanged);
        const int lineNumberWidth = editor.marginWidth(TSourceEditor::MarginLineNumbers);

        // Lines inserted between the accents of line 1: it and the new lines change.
        editor.SendScintilla(TSci::SCI_GOTOPOS, 4);
        editor.insert(QStringLiteral("x\ny\nz") + QString(200, QLatin1Char('\n')));
        QCoreApplication::processEvents();
        EXPECT_EQ(textChanged.count(), 1);
        EXPECT_EQ(linesChanged.count(), 1);
        EXPECT_GT(editor.marginWidth(TSourceEditor::MarginLineNumbers), lineNumberWidth);
        for (int line = 0; line < 5; ++line)  // as drawn, before anything asks for a line's change
            EXPECT_EQ(ChangeBarColour(editor, line) == yellow, line >= 1) << line;
        EXPECT_EQ(editor.LineChange(203), TChange::Changed);
        EXPECT_EQ(editor.LineChange(204), TChange::Unchanged);

        // The undo deletes at line 1, which was saved in between.
        editor.MarkSaved();
        editor.undo();
        QCoreApplication::processEvents();
        EXPECT_EQ(editor.text(), QStringLiteral(u"a\n\u00e9\u00e9\nc\n"));
        EXPECT_EQ(textChanged.count(), 2);
        EXPECT_EQ(linesChanged.count(), 2);
        EXPECT_EQ(editor.marginWidth(TSourceEditor::MarginLineNumbers), lineNumberWidth);
        EXPECT_EQ(ChangeBarColour(editor, 1), yellow);
        EXPECT_EQ(editor.LineChange(0), TChange::Unchanged);
        EXPECT_EQ(editor.LineChange(2), TChange::Unchanged);
        EXPECT_EQ(insertsAndDeletes, accessibility ? 2 : 0);
        // QScintilla's accessible interface (the one with the text) counts characters up to the
        // caret on every repaint.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->textInterface() != nullptr, accessibility);

        // The changed lines that the undo joins with line 1 are all saved with it.
        editor.redo();
        editor.undo();
        editor.MarkSaved();
        EXPECT_EQ(editor.LineChange(1), TChange::Saved);
    }
    QAccessible::setActive(false);
}

// A click in the bookmark margin sets a bookmark on that line, a second click clears it.
TEST(SourceEditor, BookmarkMarginClickTogglesABookmark)
{
    TSourceEditor editor;
    editor.resize(400, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.LoadBytes("a\nb\nc\n");
    const long pos = editor.SendScintilla(TSci::SCI_POSITIONFROMLINE, 2);
    const QPoint point(5, int(editor.SendScintilla(TSci::SCI_POINTYFROMPOSITION, 0, pos)) + 3);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(editor.HasBookmark(2));
    EXPECT_FALSE(editor.HasBookmark(1));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, point, 1000);
    EXPECT_FALSE(editor.HasBookmark(2));
}

// The source font in every style, bold matching brackets, the gutter's widths, Ctrl+wheel zoom.
// Alt with a letter is a command key, never text; the characters of AltGr (which X11 and Wayland
// report without Alt, Windows as Ctrl+Alt) and of plain typing are.
TEST(SourceEditor, AltWithALetterTypesNothing)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* typed;
    } cases[] = {
        {Qt::Key_X, Qt::AltModifier, "x", ""},
        {Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, "X", ""},
        {Qt::Key_1, Qt::AltModifier, "1", ""},
        {Qt::Key_X, Qt::NoModifier, "x", "x"},
        {Qt::Key_X, Qt::ShiftModifier, "X", "X"},
        {Qt::Key(0x20ac), Qt::NoModifier, "\u20ac", "\u20ac"},
        {Qt::Key(0x20ac), Qt::GroupSwitchModifier, "\u20ac", "\u20ac"},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "\u20ac", "\u20ac"},
    };
    TSourceEditor editor;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with modifiers " + std::to_string(int(c.modifiers)));
        editor.LoadBytes("<p></p>");
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString::fromUtf8(c.text));
        QApplication::sendEvent(&editor, &release);
        EXPECT_EQ(editor.text(), QString::fromUtf8(c.typed) + QStringLiteral("<p></p>"));
    }
}

// A very long line makes the editor plain (no colouring, no brace matching, no blinking caret)
// for as long as that text is loaded; long texts of ordinary lines, and minified lines of some
// kilobytes, stay coloured.
TEST(SourceEditor, AVeryLongLineTurnsColouringOff)
{
    const QByteArray longLine(4 << 20, 'x');
    QByteArray shortLines;
    while (shortLines.size() < longLine.size()) shortLines += "<p>a</p>\r\n";
    const struct {
        const char* name;
        QByteArray text;
        bool plain;
    } cases[] = {
        {"short lines", shortLines, false},
        {"a minified line", "<p>" + QByteArray(100 << 10, 'x') + "</p>", false},
        {"one long line", longLine, true},
        {"a long line between short ones", "<p>\r\n" + longLine + "\r\n</p>\r\n", true},
        {"short lines again", "<p>a</p>\r\n", false},
    };
    TSourceEditor editor;
    editor.setLexer(new THtmlLexer(&editor));
    const long caretPeriod = editor.SendScintilla(TSci::SCI_GETCARETPERIOD);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.LoadBytes(c.text);
        EXPECT_EQ(editor.SendScintilla(TSci::SCI_GETLEXER) == TSci::SCLEX_NULL, c.plain);
        EXPECT_EQ(editor.braceMatching() == QsciScintilla::NoBraceMatch, c.plain);
        EXPECT_EQ(editor.SendScintilla(TSci::SCI_GETCARETPERIOD), c.plain ? 0 : caretPeriod);
        EXPECT_EQ(editor.lexer() != nullptr, true);
    }
    // The highlighter colours again once the long line is gone.
    editor.LoadBytes("<p>a</p>\r\n");
    editor.SendScintilla(TSci::SCI_COLOURISE, 0, -1);
    EXPECT_NE(editor.SendScintilla(TSci::SCI_GETSTYLEAT, 1ul), 0);
}

TEST(SourceEditor, Settings)
{
    TSourceEditor editor;
    char family[64] = {};
    editor.SendScintilla(TSci::SCI_STYLEGETFONT, QsciScintillaBase::STYLE_DEFAULT, family);
    EXPECT_STREQ(family, "Courier New");
    EXPECT_GE(editor.textHeight(0), 13);
    EXPECT_EQ(editor.SendScintilla(TSci::SCI_STYLEGETBOLD, TSci::STYLE_BRACELIGHT), 1);
    EXPECT_EQ(editor.marginWidth(TSourceEditor::MarginBookmarks), 24);
    EXPECT_EQ(editor.marginWidth(TSourceEditor::MarginChangeBar), 4);
    EXPECT_EQ(editor.marginWidth(TSourceEditor::MarginSeparator), 2);
    EXPECT_GT(editor.marginWidth(TSourceEditor::MarginFolding), 0);

    // Line numbers: two digits at least, more when the file has more lines.
    editor.LoadBytes("a\n");
    const int twoDigits = editor.marginWidth(TSourceEditor::MarginLineNumbers);
    EXPECT_GE(twoDigits, 2 * editor.SendScintilla(TSci::SCI_TEXTWIDTH, TSci::STYLE_LINENUMBER, "9"));
    editor.LoadBytes(QByteArray(1000, '\n'));
    EXPECT_GT(editor.marginWidth(TSourceEditor::MarginLineNumbers), twoDigits);

    const long zoom = editor.SendScintilla(TSci::SCI_GETZOOM);
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &wheel);
    EXPECT_GT(editor.SendScintilla(TSci::SCI_GETZOOM), zoom);
}

}  // namespace
