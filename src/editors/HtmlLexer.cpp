/*
 * Colours and folds a range of an editor's text on request, one line at a time. styleText widens
 * the range to whole lines, picks up the scanner state and fold depth kept at its first line, and
 * passes each line to ScanHtml, which fills in one style byte per text byte. HtmlFoldDelta reads
 * those bytes along with the states before and after the line, so it has to run after the scan.
 * State and depth are then stored for the following line, and the collected styles go to the
 * editor in one message at the end.
 */
#include "editors/HtmlLexer.h"

#include "editors/HtmlScanner.h"
#include "editors/SourceEditor.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace {

// The deepest level that fits the number bits of a fold level on top of its base: 0xFFF - 0x400 =
// 3071. A greater depth would spill into the flag bits.
constexpr int MaxFoldDepth = QsciScintillaBase::SC_FOLDLEVELNUMBERMASK - QsciScintillaBase::SC_FOLDLEVELBASE;

// HTML elements that have a required end tag and usually span lines: each one folds.
bool IsBlockElement(const char* name, qsizetype length)
{
    static const char* const names[] = {"address", "article", "aside",    "blockquote", "details", "dialog",
                                        "div",     "dl",      "fieldset", "figure",     "footer",  "form",
                                        "header",  "main",    "nav",      "noscript",   "ol",      "pre",
                                        "section", "select",  "table",    "template",   "ul"};
    // The longest entry, "blockquote", has 10 letters, and the same bound keeps the copy and its
    // closing zero inside lower[11]. A longer entry needs both numbers raised.
    if (length > 10) return false;
    char lower[11];
    for (qsizetype i = 0; i < length; ++i) {
        const char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    lower[length] = 0;
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return std::strcmp(n, lower) == 0; });
}

// A brace inside a string, comment or regular expression carries another style, so these three
// styles pick out the braces that structure code.
bool IsCodeStyle(quint8 style)
{
    return style == quint8(THtmlStyle::CssDefault) || style == quint8(THtmlStyle::JsDefault) ||
           style == quint8(THtmlStyle::PhpDefault);
}

// The text of [start, start + length) of the editor's document, without moving the gap of its
// buffer when it lies outside that range.
const char* RangePointer(QsciScintilla* editor, int start, int length)
{
    // A pointer passed back as a long survives only where long is as wide as a pointer. Where it
    // is narrower, as on 64-bit Windows, the other message is sent; its result points at position
    // 0 of the document, hence the added start.
    if constexpr (sizeof(long) >= sizeof(void*)) {
        return reinterpret_cast<const char*>(editor->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                                                                   static_cast<unsigned long>(start), long(length)));
    } else {
        return static_cast<const char*>(editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER)) +
               start;
    }
}

}  // namespace

// Adds up braces in code, names of block elements, and blocks entered or left between the two
// states. For "<div><ul></ul>" the names give 1 + 1 - 1 = 1, so one level is still open after the
// line.
int HtmlFoldDelta(const char* text, const quint8* styles, qsizetype length, int before, int after)
{
    int delta = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = text[i];
        const quint8 style = styles[i];
        if (c == '{' || c == '}') {
            if (IsCodeStyle(style)) delta += c == '{' ? 1 : -1;
        } else if (style == quint8(THtmlStyle::TagName)) {
            qsizetype end = i;
            while (end < length && styles[end] == quint8(THtmlStyle::TagName)) ++end;
            // The scanner styles "</" as tag and what follows as tag name, so a "/" right before
            // the run marks an end tag.
            if (IsBlockElement(text + i, end - i)) delta += i > 0 && text[i - 1] == '/' ? -1 : 1;
            i = end - 1;
        }
    }
    const THtmlScanState from = THtmlScanState::FromInt(before);
    const THtmlScanState to = THtmlScanState::FromInt(after);
    // "style" and "script" are not in the block list; they count here, through the change of
    // scheme. A block opened and closed within the line leaves both ends alike and adds 0.
    delta += int(to.Scheme != THtmlScanState::Html) - int(from.Scheme != THtmlScanState::Html);
    delta += int(to.InPhp) - int(from.InPhp);
    return delta;
}

THtmlLexer::THtmlLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* THtmlLexer::language() const
{
    return "HTML";
}

QString THtmlLexer::description(int style) const
{
    return style >= 0 && style < int(THtmlStyle::Count) ? QString::fromLatin1(HtmlStyleName(THtmlStyle(style)))
                                                        : QString();
}

QColor THtmlLexer::defaultColor(int style) const
{
    switch (THtmlStyle(style)) {
    case THtmlStyle::Default:
        return QColor(0, 0, 0);
    case THtmlStyle::Tag:
        return QColor(0, 0, 128);
    case THtmlStyle::TagName:
        return QColor(0, 0, 220);
    case THtmlStyle::Attribute:
        return QColor(160, 0, 0);
    case THtmlStyle::AttributeValue:
        return QColor(0, 120, 120);
    case THtmlStyle::Comment:
        return QColor(128, 128, 128);
    case THtmlStyle::Entity:
        return QColor(170, 85, 0);
    case THtmlStyle::CssDefault:
        return QColor(0, 0, 0);
    case THtmlStyle::CssSelector:
        return QColor(128, 0, 128);
    case THtmlStyle::CssProperty:
        return QColor(0, 80, 170);
    case THtmlStyle::CssValue:
        return QColor(170, 40, 0);
    case THtmlStyle::CssComment:
        return QColor(0, 128, 0);
    case THtmlStyle::CssString:
        return QColor(163, 21, 21);
    case THtmlStyle::JsDefault:
        return QColor(0, 0, 0);
    case THtmlStyle::JsKeyword:
        return QColor(0, 0, 200);
    case THtmlStyle::JsString:
        return QColor(163, 21, 21);
    case THtmlStyle::JsNumber:
        return QColor(9, 134, 88);
    case THtmlStyle::JsComment:
        return QColor(0, 128, 0);
    case THtmlStyle::JsRegex:
        return QColor(128, 64, 0);
    case THtmlStyle::PhpMarker:
        return QColor(255, 255, 255);
    case THtmlStyle::PhpDefault:
        return QColor(48, 0, 96);
    case THtmlStyle::PhpKeyword:
        return QColor(0, 0, 170);
    case THtmlStyle::PhpVariable:
        return QColor(0, 110, 140);
    case THtmlStyle::PhpString:
        return QColor(170, 0, 60);
    case THtmlStyle::PhpComment:
        return QColor(0, 128, 0);
    default:
        return QsciLexerCustom::defaultColor(style);
    }
}

QColor THtmlLexer::defaultPaper(int style) const
{
    if (style < 0 || style >= int(THtmlStyle::Count)) return QsciLexerCustom::defaultPaper(style);
    // The marker has its own ground and is tested first. The remaining tests go from the highest
    // group down and rely on the enum keeping the HTML, CSS, JavaScript and PHP styles in that
    // order.
    if (style == int(THtmlStyle::PhpMarker)) return QColor(112, 48, 160);
    if (style >= int(THtmlStyle::PhpDefault)) return QColor(246, 236, 255);
    if (style >= int(THtmlStyle::JsDefault)) return QColor(255, 252, 228);
    if (style >= int(THtmlStyle::CssDefault)) return QColor(236, 244, 255);
    return QColor(255, 255, 255);
}

QFont THtmlLexer::defaultFont(int) const
{
    if (const auto* source = qobject_cast<const TSourceEditor*>(editor())) return source->EditorFont();
    return SourceFontInPoints(editor());
}

bool THtmlLexer::defaultEolFill(int style) const
{
    // The tint of a block runs to the window's edge.
    return style >= int(THtmlStyle::CssDefault) && style < int(THtmlStyle::Count) &&
           style != int(THtmlStyle::PhpMarker);
}

void THtmlLexer::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed) return;
    const int docLength = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    start = std::clamp(start, 0, docLength);
    // Clamping against the corrected start keeps end from falling below it, so length cannot be
    // negative.
    end = std::clamp(end, start, docLength);

    // From the start of the first line asked for to the end of the last one.
    int line = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    start = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int endLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
    // An end that already is a line start leaves that line out. Otherwise the range grows to the
    // next line start, or to the document's end when there is no next line.
    if (int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, endLine)) < end) {
        const int next = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, endLine + 1));
        end = next < 0 ? docLength : next;
    }
    const int length = end - start;
    const int lineCount = ed->lines();

    int state = line == 0 ? 0 : int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
    // The mask strips the header and other flags, leaving base + depth. The first line has no line
    // before it to set its values, so it starts at 0.
    int depth = line == 0 ? 0
                          : (int(ed->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line)) &
                             QsciScintillaBase::SC_FOLDLEVELNUMBERMASK) -
                                QsciScintillaBase::SC_FOLDLEVELBASE;
    depth = std::clamp(depth, 0, MaxFoldDepth);

    m_styles.resize(length);
    auto* styles = reinterpret_cast<quint8*>(m_styles.data());
    // The pointer holds only while the text is unchanged; the loop below sets fold levels and line
    // states but no text.
    const char* text = length > 0 ? RangePointer(ed, start, length) : nullptr;
    qsizetype pos = 0;
    while (pos < length) {
        qsizetype lineEnd = pos;
        while (lineEnd < length && text[lineEnd] != '\n' && text[lineEnd] != '\r') ++lineEnd;
        if (lineEnd < length) {
            ++lineEnd;
            // CR LF is one break. Counting it as two would put line out of step with the editor's
            // line numbers.
            if (text[lineEnd - 1] == '\r' && lineEnd < length && text[lineEnd] == '\n') ++lineEnd;
        }
        const int next = ScanHtml(text + pos, lineEnd - pos, THtmlScanState::FromInt(state), styles + pos).ToInt();
        // A surplus end tag stops at 0: "</div>" at depth 0 gives -1, clamped back to 0.
        const int nextDepth =
            std::clamp(depth + HtmlFoldDelta(text + pos, styles + pos, lineEnd - pos, state, next), 0, MaxFoldDepth);
        // The line keeps the depth it starts with and becomes a fold header when the next one is
        // deeper. "<ul>" at depth 2 is a header at 2 with its items at 3, and the "</ul>" line,
        // starting at 3, still belongs to the fold.
        ed->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, line,
                          (QsciScintillaBase::SC_FOLDLEVELBASE + depth) |
                              (nextDepth > depth ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0));
        ++line;
        state = next;
        depth = nextDepth;
        pos = lineEnd;
        // The state where the next line starts, for the next call that begins there.
        if (line < lineCount) ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, state);
    }
    // The line after the range starts at this depth. Its flags stay until it is styled itself: taking
    // a header's flag away would unfold a fold there.
    if (length > 0 && line < lineCount) {
        const int flags = int(ed->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line)) &
                          ~QsciScintillaBase::SC_FOLDLEVELNUMBERMASK;
        // When the text ends in a break, this also gives the empty last line its depth, as the
        // loop does not reach it.
        ed->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, line,
                          flags | (QsciScintillaBase::SC_FOLDLEVELBASE + depth));
    }

    if (length == 0) return;
    startStyling(start);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(length), m_styles.constData());
}
