#include "editors/SourceEditor.h"

#include "workbench/AppearancePreferences.h"

#include <Qsci/qscilexer.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScreen>

#include <cstring>

namespace {

const QColor ChangedColour(252, 233, 0);
const QColor SavedColour(0, 200, 0);
const QColor BookmarkColour(0, 90, 200);
const QColor SeparatorColour(160, 160, 160);
// The dark scheme's own colours: the editor's ground and text as the other views have them, the
// gutter.
const QColor DarkPaper = DarkSchemeBase;
const QColor DarkText = DarkSchemeText;
const QColor DarkGutter(48, 48, 54);
const QColor DarkGutterText(150, 150, 150);
constexpr int BookmarkMarginWidth = 24;
constexpr int ChangeBarWidth = 4;
constexpr int SeparatorWidth = 2;

// Scintilla sends a change notification when any of its flags is in the event mask, so the flags
// that qualify insertions and deletions go with them.
constexpr long InsertDeleteFlags = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                                   QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
                                   QsciScintillaBase::SC_PERFORMED_REDO | QsciScintillaBase::SC_MULTISTEPUNDOREDO |
                                   QsciScintillaBase::SC_LASTSTEPINUNDOREDO | QsciScintillaBase::SC_MULTILINEUNDOREDO |
                                   QsciScintillaBase::SC_STARTACTION;

// Whether a line of text is longer than limit bytes; lines end at LF, CR or both.
bool HasLineLongerThan(QByteArrayView text, qsizetype limit)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        if (i - lineStart > limit) return true;
        lineStart = i + 1;
    }
    return text.size() - lineStart > limit;
}

// The number of characters in UTF-8 bytes: the bytes that are not continuation bytes, counted
// eight at a time, as the status line counts them along lines of many MB.
qsizetype Utf8Characters(QByteArrayView bytes)
{
    constexpr quint64 HighBits = 0x8080808080808080ull;
    qsizetype continuations = 0;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        // A continuation byte has its top bit set and the one below clear.
        continuations += qPopulationCount(word & ~(word << 1) & HighBits);
    }
    for (; i < bytes.size(); ++i) continuations += (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
    return bytes.size() - continuations;
}

}  // namespace

class TSourceEditor::TAccessibilityObserver : public QAccessible::ActivationObserver {
public:
    explicit TAccessibilityObserver(TSourceEditor* editor) : m_editor(editor)
    {
        QAccessible::installActivationObserver(this);
    }
    ~TAccessibilityObserver() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override { m_editor->SetChangeEvents(active); }

private:
    TSourceEditor* m_editor;
};

TSourceEditor::TSourceEditor(QWidget* parent) : QsciScintilla(parent)
{
    setObjectName(QStringLiteral("SynEdit1"));
    setFrameStyle(QFrame::NoFrame);
    setUtf8(true);
    setEolMode(EolWindows);
    setAutoIndent(true);
    setBraceMatching(SloppyBraceMatch);
    SendScintilla(SCI_SETFONTQUALITY, SC_EFF_QUALITY_NON_ANTIALIASED);
    setFont(EditorFont());

    setMargins(5);
    setMarginType(MarginBookmarks, SymbolMargin);
    setMarginWidth(MarginBookmarks, BookmarkMarginWidth);
    setMarginMarkerMask(MarginBookmarks, 1 << MarkerBookmark);
    setMarginSensitivity(MarginBookmarks, true);
    markerDefine(Bookmark, MarkerBookmark);
    setMarkerBackgroundColor(BookmarkColour, MarkerBookmark);
    setMarkerForegroundColor(BookmarkColour, MarkerBookmark);

    setMarginType(MarginLineNumbers, NumberMargin);
    setMarginMarkerMask(MarginLineNumbers, 0);

    setMarginType(MarginChangeBar, SymbolMarginDefaultBackgroundColor);
    setMarginWidth(MarginChangeBar, ChangeBarWidth);
    setMarginMarkerMask(MarginChangeBar, 1 << MarkerChanged | 1 << MarkerSaved);
    markerDefine(FullRectangle, MarkerChanged);
    setMarkerBackgroundColor(ChangedColour, MarkerChanged);
    setMarkerForegroundColor(ChangedColour, MarkerChanged);
    markerDefine(FullRectangle, MarkerSaved);
    setMarkerBackgroundColor(SavedColour, MarkerSaved);
    setMarkerForegroundColor(SavedColour, MarkerSaved);

    setMarginType(MarginSeparator, SymbolMarginColor);
    setMarginWidth(MarginSeparator, SeparatorWidth);
    setMarginMarkerMask(MarginSeparator, 0);
    setMarginBackgroundColor(MarginSeparator, SeparatorColour);

    setFolding(BoxedTreeFoldStyle, MarginFolding);

    ApplyEditorStyles();
    UpdateLineNumberWidth();

    connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == MarginBookmarks) ToggleBookmark(line);
    });
    connect(this, &QsciScintilla::linesChanged, this, [this] {
        m_notifiedLines = lines();
        UpdateLineNumberWidth();
    });
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        m_lineNumberDigits = 0;
        UpdateLineNumberWidth();
    });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modificationType, const char*, int length, int, int, int, int, int, int) {
                OnModified(position, modificationType, length);
            });
    SetChangeEvents(QAccessible::isActive());
    m_accessibilityObserver = std::make_unique<TAccessibilityObserver>(this);
}

TSourceEditor::~TSourceEditor() = default;

void TSourceEditor::setLexer(QsciLexer* lexer)
{
    m_lexerColours.clear();
    if (lexer) {
        lexer->setDefaultFont(SourceFont(m_look));
        lexer->setFont(EditorFont());
        // The colours the lexer has now (its defaults and what its owner set) are the light ones.
        for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style)
            if (!lexer->description(style).isEmpty())
                m_lexerColours.insert(style, {lexer->color(style), lexer->paper(style)});
    }
    QsciScintilla::setLexer(lexer);
    // Without a lexer QScintilla falls back to the application's font.
    if (!lexer) setFont(EditorFont());
    ApplyEditorStyles();
    ApplyScheme();
    if (m_longLines) SendScintilla(SCI_SETLEXER, SCLEX_NULL);
}

bool TEditorLook::operator==(const TEditorLook& other) const
{
    return FontFamily == other.FontFamily && FontPixels == other.FontPixels && TabWidth == other.TabWidth &&
           IndentWithSpaces == other.IndentWithSpaces && NewFileLineEnd == other.NewFileLineEnd &&
           ShowWhiteSpace == other.ShowWhiteSpace && WrapLines == other.WrapLines && Dark == other.Dark;
}

QFont TSourceEditor::EditorFont() const
{
    return SourceFontInPoints(m_look, this);
}

void TSourceEditor::SetLook(const TEditorLook& look)
{
    if (look == m_look) return;
    const bool fontChanged = look.FontFamily != m_look.FontFamily || look.FontPixels != m_look.FontPixels;
    m_look = look;
    setTabWidth(look.TabWidth);
    setIndentationsUseTabs(!look.IndentWithSpaces);
    setWhitespaceVisibility(look.ShowWhiteSpace ? WsVisible : WsInvisible);
    ApplyWrap();
    if (fontChanged) {
        // Every style takes the new font, the lexer's and the editor's own.
        if (QsciLexer* current = lexer()) {
            current->setDefaultFont(SourceFont(look));
            current->setFont(EditorFont());
        } else {
            setFont(EditorFont());
        }
        ApplyEditorStyles();
    }
    ApplyScheme();
}

void TSourceEditor::ApplyWrap()
{
    setWrapMode(m_look.WrapLines && !m_longLines ? WrapWord : WrapNone);
}

void TSourceEditor::ApplyScheme()
{
    const bool dark = m_look.Dark;
    if (QsciLexer* current = lexer()) {
        for (auto style = m_lexerColours.constBegin(); style != m_lexerColours.constEnd(); ++style) {
            // Plain text on the plain ground takes the scheme's own colours, the rest turns over.
            const QColor& text = style->first;
            const QColor& paper = style->second;
            current->setColor(!dark ? text : text == Qt::black ? DarkText : DarkSchemeColour(text), style.key());
            current->setPaper(!dark ? paper : paper == Qt::white ? DarkPaper : DarkSchemeColour(paper), style.key());
        }
        current->setDefaultColor(dark ? DarkText : QColor(Qt::black));
        current->setDefaultPaper(dark ? DarkPaper : QColor(Qt::white));
        // The ground past the end of the text.
        SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT),
                      dark ? DarkPaper : QColor(Qt::white));
    } else {
        setColor(dark ? DarkText : QColor(Qt::black));
        setPaper(dark ? DarkPaper : QColor(Qt::white));
    }
    setCaretForegroundColor(dark ? DarkText : QColor(Qt::black));
    setMarginsBackgroundColor(dark ? DarkGutter : palette().color(QPalette::Button));
    setMarginsForegroundColor(dark ? DarkGutterText : palette().color(QPalette::ButtonText));
    if (dark) setFoldMarginColors(DarkGutter, DarkGutter);
    else resetFoldMarginColors();
}

void TSourceEditor::SetLongLines(bool longLines)
{
    if (longLines == m_longLines) return;
    m_longLines = longLines;
    if (longLines) {
        // Scintilla's null lexer leaves the text in the default style, and QScintilla's lexer object
        // stays in place for the next text.
        SendScintilla(SCI_SETLEXER, SCLEX_NULL);
        SendScintilla(SCI_CLEARDOCUMENTSTYLE);
        setBraceMatching(NoBraceMatch);
        m_caretPeriod = int(SendScintilla(SCI_GETCARETPERIOD));
        SendScintilla(SCI_SETCARETPERIOD, 0ul);
        // The pieces on screen stay laid out while the view only scrolls.
        SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    } else {
        SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_CARET);
        if (QsciLexer* current = lexer()) {
            QsciScintilla::setLexer(nullptr);
            setLexer(current);
        }
        setBraceMatching(SloppyBraceMatch);
        SendScintilla(SCI_SETCARETPERIOD, static_cast<unsigned long>(m_caretPeriod));
    }
    ApplyWrap();
}

void TSourceEditor::keyPressEvent(QKeyEvent* event)
{
    // QScintilla types the text of any key it has no command for, Alt+X's "x" too. AltGr, which
    // types the characters of international keyboards, is no Alt here: X11 and Wayland report it
    // without a modifier (or as the group switch), Windows as Ctrl+Alt. On macOS Option types
    // characters, so it is left alone there.
#ifndef Q_OS_MACOS
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool altOnly = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
    const QString text = event->text();
    if (altOnly && !text.isEmpty() && text.at(0).isPrint()) {
        event->ignore();
        return;
    }
#endif
    QsciScintilla::keyPressEvent(event);
}

void TSourceEditor::ApplyEditorStyles()
{
    setMarginsFont(EditorFont());
    setMarginsBackgroundColor(palette().color(QPalette::Button));
    setMarginsForegroundColor(palette().color(QPalette::ButtonText));
    SendScintilla(SCI_STYLESETBOLD, STYLE_BRACELIGHT, 1);
    m_lineNumberDigits = 0;
    UpdateLineNumberWidth();
}

void TSourceEditor::UpdateLineNumberWidth()
{
    if (m_longLines) {
        m_lineNumberDigits = 0;
        setMarginWidth(MarginLineNumbers, 0);
        return;
    }
    int digits = 2;
    for (int count = lines(); count >= 100; count /= 10) ++digits;
    if (digits == m_lineNumberDigits) return;
    m_lineNumberDigits = digits;
    setMarginWidth(MarginLineNumbers, QString(digits, QLatin1Char('9')));
}

void TSourceEditor::LoadBytes(const QByteArray& fileBytes)
{
    m_encoding = DetectTextEncoding(fileBytes);
    const QByteArrayView fileText = EditedBytes(fileBytes, m_encoding);
    const QByteArray decoded = m_encoding == TTextEncoding::SingleByte ? Windows1252ToUtf8(fileText) : QByteArray();
    QByteArrayView text = m_encoding == TTextEncoding::SingleByte ? QByteArrayView(decoded) : fileText;
    SetLineEnd(DetectLineEnd(text));
    m_endLastLine = false;
    SetLongLines(HasLineLongerThan(text, LongLineBytes));
    m_breaks.Clear();
    QByteArray pieces;
    if (m_longLines) {
        pieces = m_breaks.AddBreaks(text, PiecedLineBytes, true);
        text = pieces;
    }
    m_loading = true;
    m_pendingStart = m_pendingEnd = -1;
    // No change notifications while the text is replaced: QScintilla would convert the whole text
    // to a QString for its accessibility events and copy it once more for its signal, which takes
    // longer than the load itself on a big file. The signals of a change are sent once at the end.
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_MARKERDELETEALL, -1);
    // Room to type in: the text appended to an empty document leaves Scintilla's buffers a few
    // bytes to spare, and growing them (copying the whole text and its styles) made one of the
    // first keystrokes in a 20 MB page take 200 ms.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + text.size() / 16 + 65536));
    SendScintilla(SCI_APPENDTEXT, uintptr_t(text.size()), text.data());
    // The first marker set makes Scintilla allocate the markers of every line: done now rather than
    // in the first keystroke, which marks the change bar (20 ms in a 20 MB page).
    SendScintilla(SCI_MARKERADD, 0ul, long(MarkerChanged));
    SendScintilla(SCI_MARKERDELETE, 0ul, long(MarkerChanged));
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0);
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
    m_loading = false;
    UpdateLineNumberWidth();
    emit textChanged();
    emit linesChanged();
}

std::optional<QByteArray> TSourceEditor::EncodedBytes(TTextEncoding encoding) const
{
    return SavedBytes(TextBytes(), encoding, m_lineEnd, m_endLastLine);
}

QByteArray TSourceEditor::SaveBytes() const
{
    if (std::optional<QByteArray> bytes = EncodedBytes(m_encoding)) return *std::move(bytes);
    return *EncodedBytes(TTextEncoding::Utf8);
}

void TSourceEditor::UseNewDocumentLines()
{
    SetLineEnd(m_look.NewFileLineEnd);
    m_endLastLine = true;
}

void TSourceEditor::SetLineEnd(TLineEnd lineEnd)
{
    m_lineEnd = lineEnd;
    setEolMode(lineEnd == TLineEnd::Lf ? EolUnix : lineEnd == TLineEnd::Cr ? EolMac : EolWindows);
}

QByteArray TSourceEditor::TextBytes(long start, long end) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (end < 0 || end > length) end = length;
    start = qBound(0L, start, end);
    if (m_breaks.IsEmpty()) {
        const auto* text = reinterpret_cast<const char*>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
        return QByteArray::fromRawData(text, end - start);
    }
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return m_breaks.Without(QByteArrayView(text, length), start, end);
}

long TSourceEditor::DocumentPosition(qsizetype textPosition) const
{
    return long(m_breaks.DocumentPosition(textPosition));
}

bool TSourceEditor::OneRangeSelected() const
{
    return SendScintilla(SCI_GETSELECTIONS) == 1 && SendScintilla(SCI_SELECTIONISRECTANGLE) == 0;
}

QString TSourceEditor::SelectedText() const
{
    if (!OneRangeSelected()) return selectedText();
    const QByteArray bytes = TextBytes(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
    return isUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QMimeData* TSourceEditor::toMimeData(const QByteArray& text, bool rectangular) const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART), end = SendScintilla(SCI_GETSELECTIONEND);
    // Scintilla hands over the selected bytes; those of one range are taken again without breaks.
    if (rectangular || m_breaks.IsEmpty() || !OneRangeSelected() || end - start != text.size())
        return QsciScintilla::toMimeData(text, rectangular);
    return QsciScintilla::toMimeData(TextBytes(start, end), false);
}

void TSourceEditor::CaretLineAndColumn(int* line, int* column) const
{
    const TTextPosition caret = PositionAt(SendScintilla(SCI_GETCURRENTPOS));
    *line = caret.Line;
    *column = caret.Column;
}

long TSourceEditor::FileLineStart(long position) const
{
    long lineStart = SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, position));
    // The line of the file starts at the first of its pieces.
    while (lineStart > 0 && m_breaks.IsBreak(lineStart - 1))
        lineStart = SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, lineStart - 1));
    return lineStart;
}

TTextPosition TSourceEditor::PositionAt(long position) const
{
    const long editorLine = SendScintilla(SCI_LINEFROMPOSITION, position);
    const long lineStart = FileLineStart(position);
    const qsizetype breaksBefore = m_breaks.CountBefore(position);
    const qsizetype breaksInLine = breaksBefore - m_breaks.CountBefore(lineStart);
    const auto* text = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(lineStart), position - lineStart));
    const QByteArrayView bytes(text, position - lineStart);
    const qsizetype characters = isUtf8() ? Utf8Characters(bytes) : bytes.size();
    return {int(editorLine - breaksBefore) + 1, int(characters - breaksInLine) + 1};
}

long TSourceEditor::PositionOf(int line, int column) const
{
    // The editor's line of the file's line is further down by the breaks above it; each step down
    // can only bring more breaks above, so this ends once no new ones come.
    const long lastLine = SendScintilla(SCI_GETLINECOUNT) - 1;
    long editorLine = qBound(0L, long(line) - 1, lastLine);
    for (;;) {
        const long below = long(line) - 1 + long(m_breaks.CountBefore(SendScintilla(SCI_POSITIONFROMLINE, editorLine)));
        if (below <= editorLine || editorLine == lastLine) break;
        editorLine = qMin(below, lastLine);
    }
    const long lineStart = FileLineStart(SendScintilla(SCI_POSITIONFROMLINE, editorLine));
    long pieceLine = SendScintilla(SCI_LINEFROMPOSITION, lineStart);
    long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, pieceLine);
    while (m_breaks.IsBreak(lineEnd)) lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, ++pieceLine);

    // The column's byte in the line as the file has it, then its place among the pieces.
    const QByteArray bytes = TextBytes(lineStart, lineEnd);
    qsizetype offset = 0;
    for (int skipped = 1; skipped < column && offset < bytes.size(); ++skipped) {
        ++offset;
        if (isUtf8())
            while (offset < bytes.size() && (static_cast<unsigned char>(bytes[offset]) & 0xC0) == 0x80) ++offset;
    }
    return DocumentPosition(lineStart - m_breaks.CountBefore(lineStart) + offset);
}

QString TSourceEditor::Text() const
{
    const QByteArray bytes = TextBytes();
    return isUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

TTextSelection TSourceEditor::Selection() const
{
    return {SelectedText(), PositionAt(SendScintilla(SCI_GETSELECTIONSTART)),
            PositionAt(SendScintilla(SCI_GETSELECTIONEND))};
}

void TSourceEditor::GoTo(int line, int column)
{
    const long position = PositionOf(line, column);
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, SendScintilla(SCI_LINEFROMPOSITION, position));
    SendScintilla(SCI_GOTOPOS, position);
    setFocus();
}

void TSourceEditor::MarkSaved()
{
    ApplyPendingChange();
    for (int line = int(SendScintilla(SCI_MARKERNEXT, 0, 1 << MarkerChanged)); line >= 0;
         line = int(SendScintilla(SCI_MARKERNEXT, line + 1, 1 << MarkerChanged))) {
        // A line keeps the markers of the lines joined to it, so it can have several.
        while (markersAtLine(line) & 1 << MarkerChanged) markerDelete(line, MarkerChanged);
        if (!(markersAtLine(line) & 1 << MarkerSaved)) markerAdd(line, MarkerSaved);
    }
    setModified(false);
}

void TSourceEditor::ReplaceWholeText(const QString& text)
{
    beginUndoAction();
    selectAll();
    replaceSelectedText(text);
    endUndoAction();
    SendScintilla(SCI_GOTOPOS, 0);
}

bool TSourceEditor::CanKeep(const QString& text) const
{
    return m_encoding != TTextEncoding::SingleByte || FitsWindows1252(text);
}

QString TSourceEditor::EncodingName() const
{
    switch (m_encoding) {
    case TTextEncoding::Utf8WithBom:
        return QStringLiteral("UTF-8 with BOM");
    case TTextEncoding::SingleByte:
        return QStringLiteral("Windows-1252");
    default:
        return QStringLiteral("UTF-8");
    }
}

bool TSourceEditor::HasBookmark(int line) const
{
    return markersAtLine(line) & 1 << MarkerBookmark;
}

void TSourceEditor::ToggleBookmark(int line)
{
    if (line < 0 || line >= lines()) return;
    if (HasBookmark(line)) markerDelete(line, MarkerBookmark);
    else markerAdd(line, MarkerBookmark);
}

TSourceEditor::TLineChange TSourceEditor::LineChange(int line) const
{
    ApplyPendingChange();
    const unsigned markers = markersAtLine(line);
    if (markers & 1 << MarkerChanged) return TLineChange::Changed;
    if (markers & 1 << MarkerSaved) return TLineChange::Saved;
    return TLineChange::Unchanged;
}

// QScintilla answers every insertion and deletion it is told about with an accessibility event
// that counts the characters from the top of the document to the change, whether or not a
// screen reader listens: a keystroke at the end of a 20 MB page took almost half a second. So,
// while no assistive technology is active, Scintilla does not report insertions and deletions at
// all; this editor follows the notifications it sends before them (position, length) and, once
// the change is made, marks the change bar and sends textChanged and linesChanged itself. Those
// two signals then come from the event loop, once for a run of changes.
// QScintilla's accessible interface, which Qt creates for a widget whether or not assistive
// technology is active, counts the same characters up to the caret on each repaint after a
// change; a plain one stands in for it meanwhile.
void TSourceEditor::SetChangeEvents(bool accessibilityActive)
{
    ApplyPendingChange();
    m_ownChangeEvents = !accessibilityActive;
    const long mask = m_ownChangeEvents ? SC_MODEVENTMASKALL & ~InsertDeleteFlags : long(SC_MODEVENTMASKALL);
    SendScintilla(SCI_SETMODEVENTMASK, mask);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TSourceEditor::PlainAccessibleInterface);
        return true;
    }();
    (void)factoryInstalled;
    // The next query creates the interface for the new state.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
}

QAccessibleInterface* TSourceEditor::PlainAccessibleInterface(const QString& className, QObject* object)
{
    // Tried before QScintilla's factory, which is installed before it, from the most derived class.
    Q_UNUSED(className);
    auto* editor = qobject_cast<TSourceEditor*>(object);
    if (!editor || !editor->m_ownChangeEvents) return nullptr;
    return new QAccessibleWidget(editor, QAccessible::EditableText);
}

void TSourceEditor::OnModified(int position, int modificationType, int length)
{
    if (m_loading) return;
    if (m_longLines && (modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) {
        const auto change = modificationType & SC_PERFORMED_UNDO   ? TLongLineBreaks::TChange::Undo
                            : modificationType & SC_PERFORMED_REDO ? TLongLineBreaks::TChange::Redo
                                                                   : TLongLineBreaks::TChange::User;
        if (modificationType & SC_MOD_BEFOREINSERT) m_breaks.BeforeInsert(position, length, change);
        else m_breaks.BeforeDelete(position, length, change);
    }
    if (modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
        MarkChanged(position, modificationType & SC_MOD_INSERTTEXT ? position + length : position);
        return;
    }
    if (!m_ownChangeEvents || !(modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) return;
    // The change before this one is done now.
    ApplyPendingChange();
    m_pendingStart = position;
    m_pendingEnd = modificationType & SC_MOD_BEFOREINSERT ? position + length : position;
    if (m_changesQueued) return;
    m_changesQueued = true;
    QMetaObject::invokeMethod(this, &TSourceEditor::FinishChanges, Qt::QueuedConnection);
}

void TSourceEditor::ApplyPendingChange() const
{
    if (m_pendingStart < 0) return;
    const long start = m_pendingStart, end = m_pendingEnd;
    m_pendingStart = m_pendingEnd = -1;
    MarkChanged(start, end);
}

void TSourceEditor::FinishChanges()
{
    m_changesQueued = false;
    ApplyPendingChange();
    emit textChanged();
    if (lines() != m_notifiedLines) emit linesChanged();
}

// Marks the lines of the text from start to end as changed: those of an insertion, a line break
// inserted at a line's start marking the line pushed down too; the line of a deletion.
void TSourceEditor::MarkChanged(long start, long end) const
{
    const long lastLine = SendScintilla(SCI_LINEFROMPOSITION, end);
    for (long line = SendScintilla(SCI_LINEFROMPOSITION, start); line <= lastLine; ++line) {
        const auto lineArg = static_cast<unsigned long>(line);
        // A line keeps the markers of the lines joined to it, so it can have several.
        while (SendScintilla(SCI_MARKERGET, lineArg) & 1 << MarkerSaved)
            SendScintilla(SCI_MARKERDELETE, lineArg, long(MarkerSaved));
        if (!(SendScintilla(SCI_MARKERGET, lineArg) & 1 << MarkerChanged))
            SendScintilla(SCI_MARKERADD, lineArg, long(MarkerChanged));
    }
}

QFont SourceFont()
{
    return SourceFont(TEditorLook());
}

QFont SourceFont(const TEditorLook& look)
{
    QFont font(look.FontFamily);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(look.FontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFont SourceFontInPoints(const QWidget* widget)
{
    return SourceFontInPoints(TEditorLook(), widget);
}

QColor DarkSchemeColour(const QColor& light)
{
    float hue = 0, saturation = 0, lightness = 0, alpha = 1;
    light.getHslF(&hue, &saturation, &lightness, &alpha);
    return QColor::fromHslF(hue, saturation, 1.0f - lightness, alpha);
}

QFont SourceFontInPoints(const TEditorLook& look, const QWidget* widget)
{
    QFont font = SourceFont(look);
    qreal dpi = 96;
    if (widget) dpi = widget->logicalDpiY();
    else if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
    font.setPointSizeF(font.pixelSize() * 72.0 / dpi);
    return font;
}
