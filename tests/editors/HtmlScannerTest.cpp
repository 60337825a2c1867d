// The HTML highlighter's scanner: the styles of each scheme, the markers that switch between
// them, and the same styles whether a text is scanned whole or in pieces split at line starts.

#include "editors/HtmlScanner.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

namespace {

// One letter per style, in THtmlStyle order.
constexpr char StyleLetters[] = ".tnavCe"
                                "sSPVcQ"
                                "jkqumr"
                                "%pK$\"#";
// The array's closing NUL is not a style, hence the minus one. Letters uses the style's number as
// the index, so a style added to THtmlStyle needs its letter at the same place here.
static_assert(sizeof(StyleLetters) - 1 == size_t(THtmlStyle::Count), "one letter per style");

// Scans text from the given start state and returns one letter per byte, so that expected styles
// can be written as strings as long as the text. The state after the last byte goes to end when
// the caller passes one.
QByteArray Letters(const QByteArray& text, THtmlScanState start = {}, THtmlScanState* end = nullptr)
{
    // 0xff is no style's number, so a byte the scanner leaves unwritten comes out as '?', which no
    // expected string contains.
    QByteArray styles(text.size(), '\xff');
    const THtmlScanState last =
        ScanHtml(text.constData(), text.size(), start, reinterpret_cast<quint8*>(styles.data()));
    if (end) *end = last;
    for (char& style : styles) style = quint8(style) < sizeof(StyleLetters) - 1 ? StyleLetters[quint8(style)] : '?';
    return styles;
}

// The offsets where a line starts: after "\n", after "\r\n" and after a lone "\r".
QList<qsizetype> LineStarts(const QByteArray& text)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "\r" directly before "\n" is passed over so that the pair counts as one break, and a
        // break at the very end starts no line. "<!--a\r\rb-->\r\n<b>" gives 6, 7 and 13: each
        // lone "\r" counts, the pair counts once.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            if (i + 1 < text.size()) starts.append(i + 1);
        }
    }
    return starts;
}

// Scans text in pieces cut at the given offsets, carrying the state through its int form.
QByteArray LettersInPieces(const QByteArray& text, const QList<qsizetype>& cuts, THtmlScanState* end)
{
    QByteArray all;
    int state = 0;
    qsizetype from = 0;
    QList<qsizetype> bounds = cuts;
    // The text's end closes the last piece, so with no cuts the whole text is still scanned once.
    // Cuts must ascend, as each piece begins where the one before it ended.
    bounds.append(text.size());
    for (qsizetype to : bounds) {
        THtmlScanState next;
        // The scanner gets only this piece's bytes; whatever it needs to know from before the cut
        // has to come through the int.
        all += Letters(text.mid(from, to - from), THtmlScanState::FromInt(state), &next);
        state = next.ToInt();
        from = to;
    }
    *end = THtmlScanState::FromInt(state);
    return all;
}

// Styles holds one letter per byte of Text, not per character: "\xc3\xa9" is two bytes and takes
// two letters.
struct TCase {
    const char* Name;
    QByteArray Text;
    const char* Styles;
};

// Two tests walk this list, so a case added here is checked both whole and in pieces. In the first
// case the tag <p class="x"> reads "tntaaaaatvvvt": bracket, name, space, five attribute letters,
// the equals sign, three value bytes with their quotes, bracket.
const QList<TCase>& Cases()
{
    static const QList<TCase> cases = {
        {"tag, attribute, value, entity", "<p class=\"x\">a &amp; b</p>", "tntaaaaatvvvt..eeeee..ttnt"},
        {"numeric entity and a lone ampersand", "&#160;&x <", "eeeeee...."},
        {"comment", "<!-- x -->y", "CCCCCCCCCC."},
        {"unquoted value and bare attribute", "<a href=/x b>&no x", "tntaaaatvvtat....."},
        {"UTF-8 bytes take their context", "<p title=\"\xc3\xa9\">\xc3\xa9</p>", "tntaaaaatvvvvt..ttnt"},
        {"CSS rule", "<style>p{color:red}</style>", "tnnnnntSsPPPPPsVVVstttttttt"},
        {"CSS over lines with attributes, string, comment",
         "<STYLE type=\"text/css\">\na:hover { font: \"x;y\" } /* c\n} */\n</Style>",
         "tnnnnntaaaatvvvvvvvvvvts"
         "SSSSSSSsssPPPPssQQQQQsssccccc"
         "ccccs"
         "tttttttt"},
        {"CSS nested blocks over lines", "<style>@media x{\na{b:c}\ne{}}\nd</style>",
         "tnnnnnt"
         "SSSSSSsSss"
         "PsPsVss"
         "Pssss"
         "S"
         "tttttttt"},
        {"CSS ends at /style> without <, any case", "<StYlE>a/STYLE>b", "tnnnnntSttttttt."},
        {"JS strings, comment, number, division, regex",
         "<script>var s = 'a\\'b'; // c\nx = 1.5 / 2; y = /[/]+/g;</script>",
         "tnnnnnnt"
         "kkkjjjjjqqqqqqjjmmmmm"
         "jjjjuuujjjujjjjjjrrrrrrrj"
         "ttttttttt"},
        {"JS keyword before regex, block comment and template over lines", "<script>return /a/i/*x\ny*/`t\nu`</script>",
         "tnnnnnnt"
         "kkkkkkjrrrrmmmm"
         "mmmqqq"
         "qq"
         "ttttttttt"},
        {"JS division after a name on the line before", "<script>a\n/b/</script>",
         "tnnnnnnt"
         "jj"
         "jjj"
         "ttttttttt"},
        {"JS string ends at the line end unless the line ends in a backslash", "<script>'a\nb'\\\nc'</script>",
         "tnnnnnnt"
         "qqq"
         "jqqq"
         "qq"
         "ttttttttt"},
        {"script tag over lines, case-insensitive end", "<script\n type=\"x\"\n>\nif\n</SCRIPT>\nif",
         "tnnnnnnt"
         "taaaatvvvt"
         "tj"
         "kkj"
         "ttttttttt."
         ".."},
        {"style attribute value over lines", "<style title=\"a\nb\">x", "tnnnnntaaaaatvvvvvtS"},
        {"PHP in HTML text", "a<% echo $x; # c %>b", ".%%pKKKKp$$pp####%%."},
        {"PHP in an attribute value returns there", "<a href=\"<%=$u%>x\">", "tntaaaatv%%p$$%%vvt"},
        {"PHP in a JS string over lines", "<script>s = \"a<% 'q\n' %>b\";</script>",
         "tnnnnnnt"
         "jjjjqq%%p\"\"\""
         "\"p%%qqj"
         "ttttttttt"},
        {"PHP in a CSS value", "<style>a{b:<%$c%>}</style>",
         "tnnnnntSsPs%%$$%%s"
         "tttttttt"},
        {"PHP in an HTML comment", "<!-- <%a%> -->", "CCCCC%%p%%CCCC"},
        {"PHP comments and keyword over lines", "<%// x\nif/*\n*/%>",
         "%%#####"
         "KK###"
         "##%%"},
        {"PHP ends at %> even in a string", "<%'a%>'", "%%\"\"%%."},
        {"an escape does not hide a marker", "<script>'\\</script>x",
         "tnnnnnnt"
         "qq"
         "ttttttttt."},
        {"line breaks: CR, CR LF", "<!--a\r\rb-->\r\n<b>", "CCCCCCCCCCC..tnt"},
    };
    return cases;
}

TEST(HtmlScanner, StylesEachByteAsItsScheme)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // ASSERT ends the test at a miscounted expectation, before it can pass for a scanner
        // error.
        ASSERT_EQ(qsizetype(qstrlen(c.Styles)), c.Text.size()) << "the expected styles do not cover the text";
        EXPECT_EQ(Letters(c.Text), QByteArray(c.Styles));
    }
}

// Shows that the state carries all a later line depends on. With "a\n/b/" in a script, the second
// piece begins at the slash, and only the state can tell that a name came before it and that this
// is a division, not a regex.
TEST(HtmlScanner, PiecesSplitAtLineStartsGiveTheWholeScan)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        THtmlScanState wholeEnd;
        const QByteArray whole = Letters(c.Text, {}, &wholeEnd);
        const QList<qsizetype> starts = LineStarts(c.Text);
        // Every line a piece of its own, then each line start alone as the cut.
        THtmlScanState end;
        EXPECT_EQ(LettersInPieces(c.Text, starts, &end), whole);
        EXPECT_EQ(end.ToInt(), wholeEnd.ToInt());
        // A single cut leaves the rest of the text in one piece, so a failure here names the one
        // line start whose state went wrong.
        for (qsizetype cut : starts) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(LettersInPieces(c.Text, {cut}, &end), whole);
            EXPECT_EQ(end.ToInt(), wholeEnd.ToInt());
        }
    }
}

TEST(HtmlScanner, StateSurvivesItsIntAndStartsAtZero)
{
    // LettersInPieces begins with a plain 0 and relies on it being the default state.
    EXPECT_EQ(THtmlScanState().ToInt(), 0);
    // A state deep inside: PHP string inside a JS template inside a script block.
    THtmlScanState state;
    Letters("<script>`a<% \"", {}, &state);
    EXPECT_NE(state.ToInt(), 0);
    EXPECT_EQ(THtmlScanState::FromInt(state.ToInt()).ToInt(), state.ToInt());
    // Resuming has to leave each level in turn: x and the quote finish the PHP string, the marker
    // returns to the template, the backtick closes that, and the semicolon is plain script again.
    EXPECT_EQ(Letters("x\"%>b`;", state), QByteArray("\"\"%%qqj"));
    // Any int is a usable start.
    for (int value : {-1, 0x7fffffff, 3, 0x1c}) {
        // No particular styles are expected from such a start; the scan only has to come through
        // it.
        EXPECT_EQ(Letters("<b>x", THtmlScanState::FromInt(value)).size(), 4);
    }
}

TEST(HtmlScanner, NulAndInvalidBytesAreStyledLikeTheirContext)
{
    // The length is passed because the text holds NUL bytes, and a QByteArray built from a plain C
    // string would end at the first one.
    const QByteArray text("<p a=\"\0\xff\">\0\x80<!--\xfe\0-->", 21);
    EXPECT_EQ(Letters(text), QByteArray("tntatvvvvt..CCCCCCCCC"));
}

}  // namespace
