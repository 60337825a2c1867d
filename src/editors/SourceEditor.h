#pragma once
// TSourceEditor: the source editor of the HTML and script editors, a QsciScintilla set up the
// program's way: its font, the gutter (bookmarks, line numbers, change bar, separator, folding),
// matching brackets in bold, and files loaded and saved as bytes in their own encoding.
//
// The document holds its text as UTF-8 whatever the file's encoding: a single-byte file is decoded
// as Windows-1252 when it is loaded and encoded again when it is saved, so every byte of it comes
// back unchanged and typed characters of that code page are stored as their byte.

#include "core/DocumentEncoding.h"
#include "editors/LongLineBreaks.h"
#include "workbench/DocumentEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QFont>
#include <QString>

#include <QHash>
#include <QPair>

#include <memory>
#include <optional>

class QAccessibleInterface;

// How a source editor looks and types, as the user chose it in the Preferences; the defaults are
// the editor's own.
struct TEditorLook {
    QString FontFamily = QStringLiteral("Courier New");
    int FontPixels = 13;
    int TabWidth = 8;
    bool IndentWithSpaces = false;
    TLineEnd NewFileLineEnd = TLineEnd::CrLf;  // of a new document (UseNewDocumentLines)
    bool ShowWhiteSpace = false;
    bool WrapLines = false;  // never while the lines are long (see LongLineBytes)
    bool Dark = false;       // the dark colour scheme
    bool operator==(const TEditorLook& other) const;
};

class TSourceEditor : public QsciScintilla {
    Q_OBJECT
public:
    // The gutter's margins, left to right.
    enum TMargin {
        MarginBookmarks = 0,
        MarginLineNumbers = 1,
        MarginChangeBar = 2,
        MarginSeparator = 3,
        MarginFolding = 4
    };
    // What the change bar shows beside a line.
    enum class TLineChange {
        Unchanged,
        Changed,  // yellow: changed since the file was loaded or saved
        Saved     // green: changed, then saved
    };
    // The markers of the gutter.
    enum TMarker {
        MarkerBookmark = 0,
        MarkerChanged = 1,
        MarkerSaved = 2
    };

    explicit TSourceEditor(QWidget* parent = nullptr);
    ~TSourceEditor() override;

    // Replaces the text by a file's bytes in the encoding they are detected to have, and takes
    // the line end the file mostly uses. Clears the modified flag, the undo history, the bookmarks
    // and the change bar, and puts the caret at the top.
    void LoadBytes(const QByteArray& fileBytes);
    // The bytes a save writes in encoding: its byte order mark if it has one, then the text with
    // every line break written as the document's line end. Nothing when encoding cannot hold a
    // character of the text.
    std::optional<QByteArray> EncodedBytes(TTextEncoding encoding) const;
    // The bytes a save writes in the document's own encoding; a text that encoding cannot hold
    // comes as UTF-8 instead, so nothing of it is lost (a save asks before, see EncodedBytes).
    QByteArray SaveBytes() const;
    // The document's bytes from start to end (-1: the end) as the file holds them, in the
    // document's encoding and without the breaks that cut very long lines into pieces. Without
    // such breaks the bytes are not copied: use them before the next change.
    QByteArray TextBytes(long start = 0, long end = -1) const;
    // The position in the document of a position in TextBytes(): past the breaks before it.
    long DocumentPosition(qsizetype textPosition) const;
    // The selected text as the file holds it.
    QString SelectedText() const;
    // The caret's line and column, from 1, in the file's text: characters, not bytes.
    void CaretLineAndColumn(int* line, int* column) const;
    // The line and column in the file's text of a position in the document.
    TTextPosition PositionAt(long position) const;
    // The position in the document of a line and column of the file's text; a line past the last
    // means the last, a column past the line's end its end.
    long PositionOf(int line, int column) const;
    // The whole text as the file holds it, in characters.
    QString Text() const;
    // The selected text as the file holds it, and the file's line and column of its ends.
    TTextSelection Selection() const;
    // Puts the caret at a line and column of the file's text (see PositionOf), unfolds and
    // scrolls to its line, and takes the focus.
    void GoTo(int line, int column);
    // After a successful save: the modified flag is cleared, changed lines show as saved.
    void MarkSaved();
    // Replaces the whole text by text as one edit, which Undo takes back; the caret goes to the top.
    void ReplaceWholeText(const QString& text);
    TTextEncoding Encoding() const { return m_encoding; }
    // The encoding the next save writes, e.g. UTF-8 for a single-byte file whose text it cannot
    // hold.
    void SetEncoding(TTextEncoding encoding) { m_encoding = encoding; }
    // "UTF-8", "UTF-8 with BOM" or "Windows-1252", for the status line.
    QString EncodingName() const;
    // Whether the document's encoding holds every character of text: always in UTF-8; in a
    // single-byte file only the characters of Windows-1252.
    bool CanKeep(const QString& text) const;
    // The line break a save writes, and a typed line break.
    TLineEnd LineEnd() const { return m_lineEnd; }
    void SetLineEnd(TLineEnd lineEnd);
    // A new document's lines, which an editor has until it loads a file: CR LF after every line,
    // the last one too. A loaded file keeps its last line as it was, with or without a break.
    void UseNewDocumentLines();

    // Applies a look at once: font, tabs, white space, wrapping and colours; a lexer set later
    // gets the same.
    void SetLook(const TEditorLook& look);
    const TEditorLook& Look() const { return m_look; }
    // The look's font, sized in points for this editor's screen.
    QFont EditorFont() const;

    bool HasBookmark(int line) const;
    void ToggleBookmark(int line);
    // The change bar of a line for the text as it is now (a change not yet shown is marked first).
    TLineChange LineChange(int line) const;

    // Every style of the lexer gets the source font; the styles of the editor itself are set again
    // (a lexer change resets them). With long lines the lexer is kept for later but colours nothing.
    void setLexer(QsciLexer* lexer = nullptr) override;

    // A line longer than this many bytes makes the editor plain while that text is loaded: laying
    // out, colouring and matching braces along such a line would take the editor seconds on every
    // keystroke. Plain means no colouring, no brace matching and no blinking caret (each blink
    // lays the caret's line out again); the text is never wrapped. In a plain editor every line
    // longer than PiecedLineBytes shows in pieces (TLongLineBreaks), and the line numbers, which
    // would count the pieces, are hidden.
    static constexpr qsizetype LongLineBytes = 1 << 20;
    static constexpr qsizetype PiecedLineBytes = 8 * TLongLineBreaks::PieceBytes;
    // Whether the loaded text has such a line.
    bool LongLines() const { return m_longLines; }

protected:
    // Alt with a character key is a command (a menu or a shortcut), never text.
    void keyPressEvent(QKeyEvent* event) override;
    // The clipboard and drag and drop get the selection as the file holds it.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;

private:
    class TAccessibilityObserver;

    void ApplyEditorStyles();
    void ApplyWrap();
    // The colours of the scheme, for the editor and its lexer.
    void ApplyScheme();
    void SetLongLines(bool longLines);
    void UpdateLineNumberWidth();
    // Chooses who reports insertions and deletions: QScintilla while assistive technology is
    // active, this editor otherwise.
    void SetChangeEvents(bool accessibilityActive);
    static QAccessibleInterface* PlainAccessibleInterface(const QString& className, QObject* object);
    void OnModified(int position, int modificationType, int length);
    // Whether one plain (not rectangular) range is selected.
    bool OneRangeSelected() const;
    // Where the file's line holding position starts: at the first of its pieces.
    long FileLineStart(long position) const;
    void ApplyPendingChange() const;
    void FinishChanges();
    void MarkChanged(long start, long end) const;

    TEditorLook m_look;
    // The lexer's own colours (text, paper) of each style it names, which the dark scheme turns.
    QHash<int, QPair<QColor, QColor>> m_lexerColours;
    TTextEncoding m_encoding = TTextEncoding::Utf8;
    TLineEnd m_lineEnd = TLineEnd::CrLf;
    bool m_endLastLine = true;
    bool m_loading = false;
    bool m_longLines = false;
    TLongLineBreaks m_breaks;
    int m_caretPeriod = 0;  // of the caret's blinking, kept while the lines are long
    int m_lineNumberDigits = 0;
    // Insertions and deletions are reported by this editor, from Scintilla's notifications sent
    // before them.
    bool m_ownChangeEvents = false;
    // The text of the last change not yet marked in the change bar, as positions in the changed
    // text (start == end for a deletion); -1 when there is none.
    mutable long m_pendingStart = -1;
    mutable long m_pendingEnd = -1;
    bool m_changesQueued = false;
    int m_notifiedLines = 1;  // the line count when linesChanged was last sent
    std::unique_ptr<TAccessibilityObserver> m_accessibilityObserver;
};

// The font of source text: "Courier New" (fixed pitch), 13 pixels high, without anti-aliasing, or
// the family and size a look names.
QFont SourceFont();
QFont SourceFont(const TEditorLook& look);
// The same font sized in points for the widget's screen (or the primary screen), as QScintilla
// takes font sizes only in points.
QFont SourceFontInPoints(const QWidget* widget = nullptr);
QFont SourceFontInPoints(const TEditorLook& look, const QWidget* widget);

// A colour of the light scheme as the dark scheme shows it: the same hue with its lightness turned
// over, so dark text becomes light and a light tint a dark one.
QColor DarkSchemeColour(const QColor& light);
