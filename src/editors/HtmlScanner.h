#pragma once
// The scanner of the combined HTML highlighter, free of widgets so that it can be tested and
// fuzzed alone; the editor's lexer calls it for the range it has to colour.
//
// Schemes: HTML by default; CSS (schCSS) after an opening tag that starts with "<style" and
// JavaScript (schJS) after one that starts with "<script", both matched without regard to letter
// case, until "/style>" or "/script>" (also without regard to case, anywhere in the block, strings
// and comments included). PHP (schPHP) runs from "<%" to "%>" anywhere, inside CSS and JS too, and
// returns to exactly where the interrupted scheme was; "%>" ends PHP anywhere, in its strings and
// comments too. "<style" and "<script" open a block only where a tag may start in HTML text (not in
// an HTML comment or inside another tag). A JavaScript template literal is one string: "${...}"
// inside it is not read as code.
//
// The scanner styles bytes: every byte of a UTF-8 character gets the style of its context. Text
// may hold any bytes. The work is linear in the length of the text.
//
// Incremental use: the state at a line start (after "\n", "\r\n" or a lone "\r") holds everything
// the scanner needs there, so scanning a text in pieces split at line starts, each piece starting
// from the state the previous one returned, gives the same styles as scanning it in one call. The
// scanner never looks across a line break to decide anything, which is what makes this hold. A
// piece must end at a line start or at the end of the text: one that ends inside a line may style
// its last bytes otherwise (a marker cut in two is not seen), and its end state is no line state.

#include <QtGlobal>

// The styles, one per byte. Their numbers are the lexer's style numbers.
enum class THtmlStyle : quint8 {
    Default,         // HTML text
    Tag,             // "<", "</", ">", "/>", "=" and the blanks inside a tag
    TagName,         // the element's name after "<" or "</"
    Attribute,       // an attribute's name
    AttributeValue,  // an attribute's value, quoted or not, with its quotes
    Comment,         // "<!--" to "-->"
    Entity,          // "&amp;", "&#160;", "&#x2014;"
    CssDefault,      // blanks, braces, ":" and ";"
    CssSelector,     // text outside the braces: selectors and at-rules
    CssProperty,     // a property name inside braces
    CssValue,        // a value after ":" inside braces
    CssComment,      // "/*" to "*/"
    CssString,       // a quoted string
    JsDefault,       // blanks, identifiers, operators and punctuation
    JsKeyword,       // a reserved word or a literal such as "true"
    JsString,        // a quoted string or a template literal
    JsNumber,        // a number
    JsComment,       // "//" to the line end, "/*" to "*/"
    JsRegex,         // a regular expression literal with its flags
    PhpMarker,       // "<%" and "%>"
    PhpDefault,      // blanks, identifiers, numbers, operators
    PhpKeyword,      // a reserved word
    PhpVariable,     // "$name"
    PhpString,       // a quoted string
    PhpComment,      // "//" or "#" to the line end, "/*" to "*/"
    Count
};

// A short English name of a style ("CSS property"), for the lexer's description.
const char* HtmlStyleName(THtmlStyle style);

// Where the scanner is. It packs into an int (QScintilla keeps one per line); 0 is the state at
// the start of a document.
struct THtmlScanState {
    enum TScheme : quint8 {
        Html,
        Css,
        Js
    };
    // Where HTML is.
    enum THtmlPlace : quint8 {
        InText,
        InComment,
        InTag,
        AfterEquals,
        InDoubleQuoted,
        InSingleQuoted
    };
    // What the tag being read opens.
    enum TTagKind : quint8 {
        PlainTag,
        StyleTag,
        ScriptTag
    };
    // Where CSS is, apart from comments and strings.
    enum TCssPart : quint8 {
        CssSelectors,
        CssProperties,
        CssValues
    };
    // Where JavaScript is.
    enum TJsPlace : quint8 {
        JsCode,
        JsLineComment,
        JsBlockComment,
        JsSingleQuoted,
        JsDoubleQuoted,
        JsTemplate,
        JsRegexBody,
        JsRegexClass
    };
    // Where PHP is.
    enum TPhpPlace : quint8 {
        PhpCode,
        PhpLineComment,
        PhpBlockComment,
        PhpSingleQuoted,
        PhpDoubleQuoted
    };

    quint8 Scheme = Html;    // the scheme PHP returns to, or the current one outside PHP
    quint8 HtmlAt = InText;  // THtmlPlace
    quint8 Kind = PlainTag;  // TTagKind of the tag being read
    quint8 CssAt = CssSelectors;
    bool CssInComment = false;
    quint8 CssQuote = 0;  // 0, '\'' or '"' as 1 or 2
    quint8 CssDepth = 0;  // braces open, at most 7
    quint8 JsAt = JsCode;
    bool JsNoRegex = false;  // a "/" here divides (after a name, a number, ")" or "]")
    bool InPhp = false;
    quint8 PhpAt = PhpCode;

    int ToInt() const;
    // Any int gives a valid state: out-of-range fields read as their first value.
    static THtmlScanState FromInt(int value);
    bool operator==(const THtmlScanState& other) const { return ToInt() == other.ToInt(); }
    bool operator!=(const THtmlScanState& other) const { return ToInt() != other.ToInt(); }
};

// Styles length bytes of text, starting from state start, into styles (one THtmlStyle value per
// byte, length of them), and returns the state after the last byte.
THtmlScanState ScanHtml(const char* text, qsizetype length, THtmlScanState start, quint8* styles);
