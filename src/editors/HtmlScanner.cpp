/*
 * Gives each byte of a text a style by running a small state machine over HTML and the CSS,
 * JavaScript and PHP inside it. ScanHtml splits the text into lines and has one TScanner scan them
 * in turn; ScanLine calls Step until the line's content is used up, then styles the break and lets
 * EndLine close what cannot span lines. Step looks for PHP markers first, then for the end of a
 * style or script block, and then leaves the bytes to the step method of the current language. Put
 * writes the styles and moves the position on, so whatever a step reads at the position must be
 * read before it. What is open at the end is returned as a state that packs into an int, so that a
 * later scan can resume there.
 */
#include "editors/HtmlScanner.h"

#include <algorithm>
#include <cstring>

namespace {

using TStyle = THtmlStyle;
using TState = THtmlScanState;

// CR and LF are missing on purpose of the line split: ScanLine keeps breaks outside the content
// that the steps look at.
bool IsBlank(uchar c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool IsLetter(uchar c)
{
    // Setting bit 0x20 turns "A" (0x41) into "a" (0x61) and leaves small letters alone. The
    // neighbours stay outside: "@" becomes 0x60, just below "a", and "[" becomes 0x7B, just above
    // "z".
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

bool IsDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

// A byte of a name: ASCII letters, digits, "_", "$" and every byte of a non-ASCII character.
bool IsNameByte(uchar c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '$' || c >= 0x80;
}

bool IsTagNameByte(uchar c)
{
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == ':' || c == '.' || c >= 0x80;
}

// The text has no closing zero, so the length is compared first and then the bytes; "in" does not
// match the start of "int". The list must end in nullptr, and case counts.
bool IsOneOf(const char* const* words, const uchar* p, qsizetype length)
{
    for (; *words; ++words) {
        if (qsizetype(std::strlen(*words)) == length && std::memcmp(*words, p, size_t(length)) == 0) return true;
    }
    return false;
}

const char* const JsKeywords[] = {
    "async",     "await",  "break",  "case",   "catch",      "class",   "const", "continue", "debugger",
    "default",   "delete", "do",     "else",   "export",     "extends", "false", "finally",  "for",
    "function",  "if",     "import", "in",     "instanceof", "let",     "new",   "null",     "of",
    "return",    "static", "super",  "switch", "this",       "throw",   "true",  "try",      "typeof",
    "undefined", "var",    "void",   "while",  "with",       "yield",   nullptr};
// Keywords after which an expression starts, so that a "/" begins a regular expression.
const char* const JsOperatorKeywords[] = {"await", "case",   "delete", "do",     "else", "in",    "instanceof", "new",
                                          "of",    "return", "throw",  "typeof", "void", "yield", nullptr};
const char* const PhpKeywords[] = {
    "abstract", "and",        "array",        "as",           "break",      "case",      "catch",    "class",
    "clone",    "const",      "continue",     "declare",      "default",    "do",        "echo",     "else",
    "elseif",   "empty",      "endfor",       "endforeach",   "endif",      "endswitch", "endwhile", "extends",
    "false",    "final",      "finally",      "fn",           "for",        "foreach",   "function", "global",
    "if",       "implements", "include",      "include_once", "instanceof", "interface", "isset",    "list",
    "match",    "namespace",  "new",          "null",         "or",         "print",     "private",  "protected",
    "public",   "require",    "require_once", "return",       "static",     "switch",    "throw",    "trait",
    "true",     "try",        "unset",        "use",          "var",        "while",     "xor",      "yield",
    nullptr};

// Positions are offsets into the whole text, not into the line. The text and the style buffer
// belong to the caller and must outlive the scanner.
class TScanner {
public:
    TScanner(const char* text, quint8* styles, TState state)
        : m_text(reinterpret_cast<const uchar*>(text)), m_styles(styles), m_state(state)
    {}

    // Styles the line whose content is [begin, contentEnd) and whose line break is
    // [contentEnd, lineEnd) (empty for the last line of a text that has no break at its end).
    void ScanLine(qsizetype begin, qsizetype contentEnd, qsizetype lineEnd)
    {
        m_pos = begin;
        m_end = contentEnd;
        // A "\" counts for the break of its own line, so the mark must not carry over from the
        // line before.
        m_continued = false;
        while (m_pos < m_end) Step();
        if (lineEnd > contentEnd) {
            // Put cuts its count at m_end, so the break has to be let in first. Its style is taken
            // before EndLine changes the state: the break after "// note" is still comment. A last
            // line without a break skips EndLine and leaves its comment or string open in the
            // returned state.
            m_end = lineEnd;
            Put(lineEnd - contentEnd, BreakStyle());
            EndLine();
        }
    }

    TState State() const { return m_state; }

private:
    const uchar* m_text;
    quint8* m_styles;
    TState m_state;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;       // the end of what may be looked at: never past the line's content
    bool m_continued = false;  // a string's "\" was the line's last byte: the string goes on

    // The 0 past the content equals none of the characters the steps test for, so they can look
    // ahead without a length check.
    uchar Peek(qsizetype offset) const { return m_pos + offset < m_end ? m_text[m_pos + offset] : 0; }

    // With noCase the text is lowered but not the word, so word must be given in small letters. A
    // word cut off by the end of the content does not match.
    bool At(qsizetype offset, const char* word, bool noCase = false) const
    {
        for (qsizetype i = 0; word[i]; ++i) {
            if (m_pos + offset + i >= m_end) return false;
            uchar c = m_text[m_pos + offset + i];
            if (noCase && c >= 'A' && c <= 'Z') c = uchar(c | 0x20);
            if (c != uchar(word[i])) return false;
        }
        return true;
    }

    // The number of bytes from offset on that satisfy accept, within the line.
    template <typename Accept>
    qsizetype Run(qsizetype offset, Accept accept) const
    {
        // Callers mostly write Run(1, ...) + 1: the first byte is taken whatever it is, and the
        // run stops before the next byte that could mean something. A stop byte that turned out to
        // mean nothing is thus passed over instead of holding up the scan.
        qsizetype n = offset;
        while (m_pos + n < m_end && accept(m_text[m_pos + n])) ++n;
        return n - offset;
    }

    void Put(qsizetype count, TStyle style)
    {
        // The lower bound of 1 guarantees that ScanLine's loop ends. It also means that a count of
        // 0 still styles a byte, so Put must not be called with nothing left before m_end.
        count = std::max<qsizetype>(1, std::min(count, m_end - m_pos));
        std::memset(m_styles + m_pos, int(style), size_t(count));
        m_pos += count;
    }

    // Whether a marker that ends or interrupts the current place begins at offset ("<" counts as
    // the start of "</style>" and "</script>").
    bool MarkerAt(qsizetype offset) const
    {
        // Inside PHP the end of a style or script block means nothing; "%>" has to come first.
        if (m_state.InPhp) return At(offset, "%>");
        if (At(offset, "<%")) return true;
        const char* end = m_state.Scheme == TState::Css  ? "/style>"
                          : m_state.Scheme == TState::Js ? "/script>"
                                                         : nullptr;
        if (!end) return false;
        return At(offset, end, true) || (At(offset, "<") && At(offset + 1, end, true));
    }

    // A "\" inside a string or regular expression: it takes the next byte along unless a marker
    // starts there. The last byte of a line continues the string onto the next line.
    void Escape(TStyle style)
    {
        if (m_pos + 1 >= m_end) {
            m_continued = true;
            Put(1, style);
        } else {
            // In "\"" both bytes are taken, so the quote does not close the string. In "\%>"
            // within PHP just the "\" is taken, and Step then finds "%>" and ends the PHP block.
            Put(MarkerAt(1) ? 1 : 2, style);
        }
    }

    void Step()
    {
        // "%>" is looked for before PhpStep, so it ends PHP even inside a string or comment. For
        // this the runs in PhpStep's strings and comments stop at "%".
        if (m_state.InPhp) {
            if (At(0, "%>")) {
                Put(2, TStyle::PhpMarker);
                m_state.InPhp = false;
                m_state.PhpAt = TState::PhpCode;
            } else {
                PhpStep();
            }
            return;
        }
        // "<%" opens PHP from wherever the scan is, and the outer state is left untouched. In
        // href="<% $u %>" HtmlAt stays InDoubleQuoted, so after "%>" the attribute value goes on
        // to its closing quote. This is one reason why the runs outside PHP stop at "<".
        if (At(0, "<%")) {
            Put(2, TStyle::PhpMarker);
            m_state.InPhp = true;
            m_state.PhpAt = TState::PhpCode;
            return;
        }
        switch (m_state.Scheme) {
        case TState::Css:
            if (!BlockEnd("/style>")) CssStep();
            break;
        case TState::Js:
            if (!BlockEnd("/script>")) JsStep();
            break;
        default:
            HtmlStep();
            break;
        }
    }

    // "/style>" or "/script>" with or without the "<" before it ends the block as a tag.
    bool BlockEnd(const char* marker)
    {
        // Tested before each CSS or JavaScript step, so the block ends even inside an open string
        // or comment. The whole marker is styled as tag, with no tag name, and the fold closes
        // through the change of scheme.
        const qsizetype length = qsizetype(std::strlen(marker));
        if (Peek(0) == '<' && At(1, marker, true)) {
            Put(length + 1, TStyle::Tag);
        } else if (At(0, marker, true)) {
            Put(length, TStyle::Tag);
        } else {
            return false;
        }
        // Starting from a fresh state drops whatever the block had open, such as a quote or a
        // brace depth, so none of it reaches the next block.
        TState next;
        next.InPhp = m_state.InPhp;
        next.PhpAt = m_state.PhpAt;
        m_state = next;
        return true;
    }

    void HtmlStep()
    {
        const uchar c = Peek(0);
        switch (m_state.HtmlAt) {
        case TState::InComment:
            if (At(0, "-->")) {
                Put(3, TStyle::Comment);
                m_state.HtmlAt = TState::InText;
            } else {
                // Dashes that do not start "-->" are passed one at a time. In "--->" the first is
                // plain comment and the remaining three bytes match the end.
                Put(Run(1, [](uchar b) { return b != '-' && b != '<'; }) + 1, TStyle::Comment);
            }
            return;
        case TState::InTag:
        case TState::AfterEquals:
            TagStep(c);
            return;
        case TState::InDoubleQuoted:
        case TState::InSingleQuoted: {
            // A ">" inside quotes is part of the value and does not end the tag. The value may
            // span lines, as EndLine leaves the HTML place alone.
            const uchar quote = m_state.HtmlAt == TState::InDoubleQuoted ? '"' : '\'';
            if (c == quote) {
                Put(1, TStyle::AttributeValue);
                m_state.HtmlAt = TState::InTag;
            } else {
                Put(Run(1, [quote](uchar b) { return b != quote && b != '<'; }) + 1, TStyle::AttributeValue);
            }
            return;
        }
        default:
            break;
        }
        if (c == '<') {
            // Must come before the test of the next byte, where "!" would make a plain tag of the
            // comment.
            if (At(0, "<!--")) {
                Put(4, TStyle::Comment);
                m_state.HtmlAt = TState::InComment;
                return;
            }
            const uchar next = Peek(1);
            // A "<" followed by something else, as in "a < b", is text.
            if (IsLetter(next) || next == '/' || next == '!' || next == '?') {
                // Kind is remembered until the tag's ">", which may be lines away. An end tag has
                // "/" after its "<", so it matches neither word and stays plain.
                m_state.Kind = At(0, "<style", true)    ? TState::StyleTag
                               : At(0, "<script", true) ? TState::ScriptTag
                                                        : TState::PlainTag;
                // "</", "<!" and "<?" take two bytes. HtmlFoldDelta relies on the "/" standing
                // directly before the name.
                Put(IsLetter(next) ? 1 : 2, TStyle::Tag);
                const qsizetype name = Run(0, IsTagNameByte);
                // Without the test, a "</" at the end of the content would have Put style a byte
                // beyond it.
                if (name > 0) Put(name, TStyle::TagName);
                m_state.HtmlAt = TState::InTag;
                return;
            }
            Put(1, TStyle::Default);
            return;
        }
        if (c == '&') {
            // For "&amp;" start is 1 and name is 3, so the ";" at 4 makes 5 bytes of entity. For
            // "&#39;" start is 2 and name is 2, again with the ";" at 4. A lone "&" has no name
            // and becomes one byte of text.
            const qsizetype start = Peek(1) == '#' ? 2 : 1;
            const qsizetype name = Run(start, [](uchar b) { return IsLetter(b) || IsDigit(b); });
            if (name > 0 && Peek(start + name) == ';') {
                Put(start + name + 1, TStyle::Entity);
            } else {
                Put(start + name, TStyle::Default);
            }
            return;
        }
        Put(Run(1, [](uchar b) { return b != '<' && b != '&'; }) + 1, TStyle::Default);
    }

    void TagStep(uchar c)
    {
        if (c == '>') {
            Put(1, TStyle::Tag);
            // Kind is copied before it is reset, since it decides which language follows the ">".
            const quint8 kind = m_state.Kind;
            m_state.HtmlAt = TState::InText;
            m_state.Kind = TState::PlainTag;
            if (kind == TState::StyleTag) m_state.Scheme = TState::Css;
            if (kind == TState::ScriptTag) m_state.Scheme = TState::Js;
            return;
        }
        if (c == '"' || c == '\'') {
            Put(1, TStyle::AttributeValue);
            m_state.HtmlAt = c == '"' ? TState::InDoubleQuoted : TState::InSingleQuoted;
            return;
        }
        // Blanks leave the place as it is, so in "href = x" the x is still taken as a value.
        if (IsBlank(c)) {
            Put(Run(1, IsBlank) + 1, TStyle::Tag);
            return;
        }
        // Comes before the test for "/", so the slash in href=/home belongs to the value. Quotes
        // were handled above; this is the unquoted form, which ends at a blank, ">" or "<".
        if (m_state.HtmlAt == TState::AfterEquals) {
            Put(Run(1, [](uchar b) { return !IsBlank(b) && b != '>' && b != '<'; }) + 1, TStyle::AttributeValue);
            m_state.HtmlAt = TState::InTag;
            return;
        }
        if (c == '=' || c == '/') {
            Put(1, TStyle::Tag);
            if (c == '=') m_state.HtmlAt = TState::AfterEquals;
            return;
        }
        Put(Run(1,
                [](uchar b) {
                    return !IsBlank(b) && b != '>' && b != '<' && b != '=' && b != '/' && b != '"' && b != '\'';
                }) +
                1,
            TStyle::Attribute);
    }

    TStyle CssPartStyle() const
    {
        switch (m_state.CssAt) {
        case TState::CssProperties:
            return TStyle::CssProperty;
        case TState::CssValues:
            return TStyle::CssValue;
        default:
            return TStyle::CssSelector;
        }
    }

    void CssStep()
    {
        const uchar c = Peek(0);
        if (m_state.CssInComment) {
            if (At(0, "*/")) {
                Put(2, TStyle::CssComment);
                m_state.CssInComment = false;
            } else {
                // The stop at "/" lets Step see a "/style>" that has no "<" before it. The runs in
                // CSS strings and in JavaScript stop there for the same reason.
                Put(Run(1, [](uchar b) { return b != '*' && b != '<' && b != '/'; }) + 1, TStyle::CssComment);
            }
            return;
        }
        // 0 means no open string, 1 a single quote and 2 a double quote.
        if (m_state.CssQuote != 0) {
            const uchar quote = m_state.CssQuote == 2 ? '"' : '\'';
            if (c == '\\') {
                Escape(TStyle::CssString);
            } else if (c == quote) {
                Put(1, TStyle::CssString);
                m_state.CssQuote = 0;
            } else {
                Put(Run(1, [quote](uchar b) { return b != quote && b != '\\' && b != '<' && b != '/'; }) + 1,
                    TStyle::CssString);
            }
            return;
        }
        if (At(0, "/*")) {
            Put(2, TStyle::CssComment);
            m_state.CssInComment = true;
        } else if (c == '"' || c == '\'') {
            Put(1, TStyle::CssString);
            m_state.CssQuote = c == '"' ? 2 : 1;
        } else if (c == '{') {
            Put(1, TStyle::CssDefault);
            // The depth is packed into three bits, so it stops at 7 instead of running into the
            // next field.
            m_state.CssDepth = quint8(std::min(7, m_state.CssDepth + 1));
            m_state.CssAt = TState::CssProperties;
        } else if (c == '}') {
            Put(1, TStyle::CssDefault);
            if (m_state.CssDepth > 0) --m_state.CssDepth;
            // In "@media print { p { color: red } }" the depth goes 1, 2, 1, 0. The first "}"
            // returns to the properties place and the second to selectors.
            m_state.CssAt = m_state.CssDepth > 0 ? TState::CssProperties : TState::CssSelectors;
        } else if (c == ':' && m_state.CssAt == TState::CssProperties) {
            // A colon splits name from value only at the properties place. In a selector such as
            // "a:hover" it stays part of the run, and inside a value it is value text.
            Put(1, TStyle::CssDefault);
            m_state.CssAt = TState::CssValues;
        } else if (c == ';' && m_state.CssAt == TState::CssValues) {
            Put(1, TStyle::CssDefault);
            m_state.CssAt = TState::CssProperties;
        } else if (IsBlank(c)) {
            Put(Run(1, IsBlank) + 1, TStyle::CssDefault);
        } else {
            const bool selectors = m_state.CssAt == TState::CssSelectors;
            Put(Run(1,
                    [selectors](uchar b) {
                        return !IsBlank(b) && b != '{' && b != '}' && b != ';' && b != '"' && b != '\'' && b != '/' &&
                               b != '<' && (selectors || b != ':');
                    }) +
                    1,
                CssPartStyle());
        }
    }

    // Serves all three kinds of quotes. A template is one string from backtick to backtick, with
    // no separate styling for expressions in it.
    void JsQuotedStep(uchar c, uchar quote)
    {
        if (c == '\\') {
            Escape(TStyle::JsString);
        } else if (c == quote) {
            Put(1, TStyle::JsString);
            m_state.JsAt = TState::JsCode;
            // A finished string is an operand, so a "/" after it divides.
            m_state.JsNoRegex = true;
        } else {
            Put(Run(1, [quote](uchar b) { return b != quote && b != '\\' && b != '<' && b != '/'; }) + 1,
                TStyle::JsString);
        }
    }

    void JsStep()
    {
        const uchar c = Peek(0);
        switch (m_state.JsAt) {
        case TState::JsLineComment:
            // Stopping at "<" and "/" gives Step the chance to end the block or open PHP in the
            // middle of the comment.
            Put(Run(1, [](uchar b) { return b != '<' && b != '/'; }) + 1, TStyle::JsComment);
            return;
        case TState::JsBlockComment:
            if (At(0, "*/")) {
                Put(2, TStyle::JsComment);
                m_state.JsAt = TState::JsCode;
            } else {
                Put(Run(1, [](uchar b) { return b != '*' && b != '<' && b != '/'; }) + 1, TStyle::JsComment);
            }
            return;
        case TState::JsSingleQuoted:
            JsQuotedStep(c, '\'');
            return;
        case TState::JsDoubleQuoted:
            JsQuotedStep(c, '"');
            return;
        case TState::JsTemplate:
            JsQuotedStep(c, '`');
            return;
        case TState::JsRegexBody:
        case TState::JsRegexClass: {
            // A "/" inside brackets does not end the expression. In /[/]/ the "[" enters the
            // class, the second "/" is an ordinary byte there, "]" returns to the body and the
            // last "/" ends it.
            const bool inClass = m_state.JsAt == TState::JsRegexClass;
            if (c == '\\') {
                Escape(TStyle::JsRegex);
            } else if (inClass && c == ']') {
                Put(1, TStyle::JsRegex);
                m_state.JsAt = TState::JsRegexBody;
            } else if (!inClass && c == '[') {
                Put(1, TStyle::JsRegex);
                m_state.JsAt = TState::JsRegexClass;
            } else if (!inClass && c == '/') {
                // The letters right after the closing slash are its flags, so "/gi" is styled as
                // one piece.
                Put(Run(1, IsLetter) + 1, TStyle::JsRegex);
                m_state.JsAt = TState::JsCode;
                m_state.JsNoRegex = true;
            } else {
                Put(Run(1, [](uchar b) { return b != '\\' && b != '[' && b != ']' && b != '/' && b != '<'; }) + 1,
                    TStyle::JsRegex);
            }
            return;
        }
        default:
            break;
        }
        // Blanks and comments leave JsNoRegex alone, so what counts for a "/" is the last real
        // token before it.
        if (IsBlank(c)) {
            Put(Run(1, IsBlank) + 1, TStyle::JsDefault);
        } else if (At(0, "//")) {
            Put(2, TStyle::JsComment);
            m_state.JsAt = TState::JsLineComment;
        } else if (At(0, "/*")) {
            Put(2, TStyle::JsComment);
            m_state.JsAt = TState::JsBlockComment;
        } else if (c == '/' && !m_state.JsNoRegex) {
            // In "x = /ab/" the "=" has cleared JsNoRegex and the slash opens an expression. In "x
            // / 2" the name has set it, and the slash falls through to the last branch as an
            // operator.
            Put(1, TStyle::JsRegex);
            m_state.JsAt = TState::JsRegexBody;
        } else if (c == '\'' || c == '"' || c == '`') {
            Put(1, TStyle::JsString);
            m_state.JsAt = c == '\'' ? TState::JsSingleQuoted : c == '"' ? TState::JsDoubleQuoted : TState::JsTemplate;
        } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
            // Name bytes and dots take in forms such as 0xFF, 1.5 and 10n. A sign ends the run, so
            // "1e-5" becomes number, operator, number.
            Put(Run(1, [](uchar b) { return IsNameByte(b) || b == '.'; }) + 1, TStyle::JsNumber);
            m_state.JsNoRegex = true;
        } else if (IsNameByte(c)) {
            const qsizetype length = Run(1, IsNameByte) + 1;
            const uchar* word = m_text + m_pos;
            if (IsOneOf(JsKeywords, word, length)) {
                // After "return" a "/" opens an expression, after "this" it divides. The operator
                // list is consulted for words already found in JsKeywords, so a word has to be in
                // both to have an effect.
                m_state.JsNoRegex = !IsOneOf(JsOperatorKeywords, word, length);
                Put(length, TStyle::JsKeyword);
            } else {
                m_state.JsNoRegex = true;
                Put(length, TStyle::JsDefault);
            }
        } else {
            // A closing ")" or "]" ends an operand, as in "(a) / 2". After other punctuation, "}"
            // included, an expression may start.
            m_state.JsNoRegex = c == ')' || c == ']';
            Put(1, TStyle::JsDefault);
        }
    }

    void PhpStep()
    {
        const uchar c = Peek(0);
        switch (m_state.PhpAt) {
        case TState::PhpLineComment:
            Put(Run(1, [](uchar b) { return b != '%'; }) + 1, TStyle::PhpComment);
            return;
        case TState::PhpBlockComment:
            if (At(0, "*/")) {
                Put(2, TStyle::PhpComment);
                m_state.PhpAt = TState::PhpCode;
            } else {
                Put(Run(1, [](uchar b) { return b != '*' && b != '%'; }) + 1, TStyle::PhpComment);
            }
            return;
        case TState::PhpSingleQuoted:
        case TState::PhpDoubleQuoted: {
            const uchar quote = m_state.PhpAt == TState::PhpDoubleQuoted ? '"' : '\'';
            if (c == '\\') {
                Escape(TStyle::PhpString);
            } else if (c == quote) {
                Put(1, TStyle::PhpString);
                m_state.PhpAt = TState::PhpCode;
            } else {
                Put(Run(1, [quote](uchar b) { return b != quote && b != '\\' && b != '%'; }) + 1, TStyle::PhpString);
            }
            return;
        }
        default:
            break;
        }
        // "$" is itself a name byte, so variables must be picked out before the test for names. A
        // "$" with no name byte after it falls to that test and is plain PHP.
        if (c == '$' && IsNameByte(Peek(1))) {
            Put(Run(1, IsNameByte) + 1, TStyle::PhpVariable);
        } else if (c == '#' || At(0, "//")) {
            Put(c == '#' ? 1 : 2, TStyle::PhpComment);
            m_state.PhpAt = TState::PhpLineComment;
        } else if (At(0, "/*")) {
            Put(2, TStyle::PhpComment);
            m_state.PhpAt = TState::PhpBlockComment;
        } else if (c == '\'' || c == '"') {
            Put(1, TStyle::PhpString);
            m_state.PhpAt = c == '"' ? TState::PhpDoubleQuoted : TState::PhpSingleQuoted;
        } else if (IsNameByte(c)) {
            const qsizetype length = Run(1, IsNameByte) + 1;
            Put(length, IsOneOf(PhpKeywords, m_text + m_pos, length) ? TStyle::PhpKeyword : TStyle::PhpDefault);
        } else {
            // One byte and the blanks after it, so that a following quote, comment or "%>" is
            // looked at afresh.
            Put(Run(1, [](uchar b) { return IsBlank(b); }) + 1, TStyle::PhpDefault);
        }
    }

    // The style of a line break: that of the place it is in.
    TStyle BreakStyle() const
    {
        // PHP is asked about first because the outer scheme stays set while a PHP block runs. With
        // defaultEolFill this style also decides the tint from the break to the window's edge.
        if (m_state.InPhp) {
            switch (m_state.PhpAt) {
            case TState::PhpCode:
                return TStyle::PhpDefault;
            case TState::PhpSingleQuoted:
            case TState::PhpDoubleQuoted:
                return TStyle::PhpString;
            default:
                return TStyle::PhpComment;
            }
        }
        switch (m_state.Scheme) {
        case TState::Css:
            if (m_state.CssInComment) return TStyle::CssComment;
            return m_state.CssQuote != 0 ? TStyle::CssString : TStyle::CssDefault;
        case TState::Js:
            switch (m_state.JsAt) {
            case TState::JsCode:
                return TStyle::JsDefault;
            case TState::JsLineComment:
            case TState::JsBlockComment:
                return TStyle::JsComment;
            case TState::JsRegexBody:
            case TState::JsRegexClass:
                return TStyle::JsRegex;
            default:
                // What is left are the three kinds of quotes, among them a template running over
                // several lines.
                return TStyle::JsString;
            }
        default:
            switch (m_state.HtmlAt) {
            case TState::InComment:
                return TStyle::Comment;
            case TState::InTag:
            case TState::AfterEquals:
                return TStyle::Tag;
            case TState::InText:
                return TStyle::Default;
            default:
                return TStyle::AttributeValue;
            }
        }
    }

    // What a line break ends: line comments, regular expressions, and strings whose line did not
    // end in "\".
    void EndLine()
    {
        // A break inside PHP does not touch the outer language, so a CSS or JavaScript string
        // interrupted by PHP is still open afterwards. PHP strings and block comments go on over
        // the break.
        if (m_state.InPhp) {
            if (m_state.PhpAt == TState::PhpLineComment) m_state.PhpAt = TState::PhpCode;
            return;
        }
        if (m_state.Scheme == TState::Css && !m_continued) m_state.CssQuote = 0;
        if (m_state.Scheme != TState::Js) return;
        switch (m_state.JsAt) {
        case TState::JsLineComment:
        // A regular expression ends here even after a final "\"; the continuation mark counts for
        // strings alone.
        case TState::JsRegexBody:
        case TState::JsRegexClass:
            m_state.JsAt = TState::JsCode;
            break;
        case TState::JsSingleQuoted:
        case TState::JsDoubleQuoted:
            if (!m_continued) m_state.JsAt = TState::JsCode;
            break;
        // Templates and block comments go on to the next line.
        default:
            break;
        }
    }
};

}  // namespace

const char* HtmlStyleName(THtmlStyle style)
{
    static const char* const Names[] = {"HTML text",
                                        "HTML tag",
                                        "HTML tag name",
                                        "HTML attribute",
                                        "HTML attribute value",
                                        "HTML comment",
                                        "HTML entity",
                                        "CSS default",
                                        "CSS selector",
                                        "CSS property",
                                        "CSS value",
                                        "CSS comment",
                                        "CSS string",
                                        "JavaScript default",
                                        "JavaScript keyword",
                                        "JavaScript string",
                                        "JavaScript number",
                                        "JavaScript comment",
                                        "JavaScript regular expression",
                                        "PHP marker",
                                        "PHP default",
                                        "PHP keyword",
                                        "PHP variable",
                                        "PHP string",
                                        "PHP comment"};
    // This checks the number of names, not their order, which must follow the enum.
    static_assert(sizeof(Names) / sizeof(Names[0]) == size_t(THtmlStyle::Count), "one name per style");
    const size_t index = size_t(style);
    return index < size_t(THtmlStyle::Count) ? Names[index] : "";
}

// Bits: 0-1 scheme, 2-4 HTML place, 5-6 tag kind, 7-8 CSS part, 9 CSS comment, 10-11 CSS quote,
// 12-14 CSS depth, 15-17 JS place, 18 JS no-regex, 19 in PHP, 20-22 PHP place.
int THtmlScanState::ToInt() const
{
    // The fields are not masked here, so each value must fit its width or it would change its
    // neighbour. A CssQuote of 1 and a CssDepth of 2 give 1024 + 8192 = 9216. Shifts and widths
    // must agree with FromInt, and a state with all fields 0 packs to 0, the value styleText uses
    // for the first line.
    return int(Scheme) | int(HtmlAt) << 2 | int(Kind) << 5 | int(CssAt) << 7 | int(CssInComment) << 9 |
           int(CssQuote) << 10 | int(CssDepth) << 12 | int(JsAt) << 15 | int(JsNoRegex) << 18 | int(InPhp) << 19 |
           int(PhpAt) << 20;
}

THtmlScanState THtmlScanState::FromInt(int value)
{
    // Cuts out bits bits at shift and turns a number outside the count defined for the field into
    // 0. A stored CssQuote of 3 fits its two bits but has no meaning, so it reads as no open
    // string.
    const auto field = [value](int shift, int bits, int count) {
        const int v = (value >> shift) & ((1 << bits) - 1);
        return quint8(v < count ? v : 0);
    };
    THtmlScanState state;
    state.Scheme = field(0, 2, 3);
    state.HtmlAt = field(2, 3, 6);
    state.Kind = field(5, 2, 3);
    state.CssAt = field(7, 2, 3);
    state.CssInComment = field(9, 1, 2) != 0;
    state.CssQuote = field(10, 2, 3);
    state.CssDepth = field(12, 3, 8);
    state.JsAt = field(15, 3, 8);
    state.JsNoRegex = field(18, 1, 2) != 0;
    state.InPhp = field(19, 1, 2) != 0;
    state.PhpAt = field(20, 3, 5);
    return state;
}

// The buffer at styles must have room for length bytes. With a length of 0 nothing is written and
// the start state comes back.
THtmlScanState ScanHtml(const char* text, qsizetype length, THtmlScanState start, quint8* styles)
{
    // The trip through the int brings fields outside their range back to 0, so a start state built
    // by hand behaves like one read from a line.
    TScanner scanner(text, styles, THtmlScanState::FromInt(start.ToInt()));
    qsizetype begin = 0;
    while (begin < length) {
        qsizetype contentEnd = begin;
        while (contentEnd < length && text[contentEnd] != '\n' && text[contentEnd] != '\r') ++contentEnd;
        qsizetype lineEnd = contentEnd;
        if (lineEnd < length) {
            ++lineEnd;
            // CR LF is taken as one break, in step with the line split in styleText.
            if (text[contentEnd] == '\r' && lineEnd < length && text[lineEnd] == '\n') ++lineEnd;
        }
        scanner.ScanLine(begin, contentEnd, lineEnd);
        begin = lineEnd;
    }
    return scanner.State();
}
