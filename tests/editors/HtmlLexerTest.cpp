// The HTML highlighter in the source editor: styling in pieces as the editor asks for them, the
// lines after an edit, the look of each scheme and the folds.

#include "editors/HtmlLexer.h"
#include "editors/HtmlScanner.h"
#include "editors/SourceEditor.h"

#include <gtest/gtest.h>

#include <QTest>

#include <set>

namespace {

const QByteArray Page = "<!DOCTYPE html>\r\n"
                        "<div class=\"box\">Fish &amp; chips <!-- a\r\n"
                        "comment --></div>\n"
                        "<style type=\"text/css\">\n"
                        "body { color: #333; /* note\n"
                        " still */ font: 12px \"Courier New\" }\n"
                        "@media print { p { margin: 0 } }\n"
                        "</style>\r"
                        "<script>\n"
                        "var s = `a\n"
                        "b ${x}` / 2; // c\n"
                        "if (/[/]x+/g.test(s)) { <% echo $y; %> return 1.5e3; }\n"
                        "</script>\n"
                        "<p><% if ($user) {\n"
                        "  echo \"Hello\"; # c\n"
                        "} %></p>\n";

using TSci = QsciScintillaBase;

QByteArray DocumentBytes(const TSourceEditor& editor)
{
    return editor.bytes(0, editor.length()).left(editor.length());
}

// The styles the editor holds for its whole text.
QByteArray EditorStyles(const TSourceEditor& editor)
{
    QByteArray styles;
    for (int pos = 0; pos < editor.length(); ++pos) styles += char(editor.SendScintilla(TSci::SCI_GETSTYLEAT, pos));
    return styles;
}

// The styles of the whole text scanned in one call.
QByteArray ScannedStyles(const QByteArray& text)
{
    QByteArray styles(text.size(), 0);
    ScanHtml(text.constData(), text.size(), {}, reinterpret_cast<quint8*>(styles.data()));
    return styles;
}

QList<int> FoldLevels(const TSourceEditor& editor)
{
    QList<int> levels;
    for (int line = 0; line < editor.lines(); ++line) levels += int(editor.SendScintilla(TSci::SCI_GETFOLDLEVEL, line));
    return levels;
}

struct TLexedEditor {
    TLexedEditor(const QByteArray& text)
    {
        editor.setLexer(new THtmlLexer(&editor));
        editor.LoadBytes(text);
    }
    void StyleTo(long end)
    {
        editor.SendScintilla(TSci::SCI_COLOURISE, editor.SendScintilla(TSci::SCI_GETENDSTYLED), end);
    }
    TSourceEditor editor;
};

// Styled piece by piece, each piece from where styling stopped to anywhere in a line, the text
// gets the styles and folds it gets styled whole.
TEST(HtmlLexer, StylingInPiecesEqualsStylingWhole)
{
    TLexedEditor whole(Page);
    whole.editor.SendScintilla(TSci::SCI_COLOURISE, 0, -1);
    ASSERT_EQ(EditorStyles(whole.editor), ScannedStyles(Page));

    for (int step : {1, 5, 13, 40}) {
        SCOPED_TRACE(step);
        TLexedEditor pieces(Page);
        for (long end = step; end < Page.size() + step; end += step) pieces.StyleTo(std::min<long>(end, Page.size()));
        EXPECT_EQ(EditorStyles(pieces.editor), ScannedStyles(Page));
        EXPECT_EQ(FoldLevels(pieces.editor), FoldLevels(whole.editor));
    }
}

struct TEdit {
    const char* name;
    QByteArray find;  // where the edit happens, in the style block
    QByteArray insert;
    int remove;
};

// An edit in the <style> block, seen by the editor as a user sees it (shown and painted), leaves
// every line after it styled and folded as a fresh load of the edited text.
TEST(HtmlLexer, EditRestylesTheFollowingLines)
{
    const TEdit edits[] = {
        {"opening PHP", "body", "<%", 0},
        {"removing a brace", "{ color", "", 1},
        {"closing the block", "@media", "</style>", 0},
    };
    for (const TEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        TLexedEditor lexed(Page);
        TSourceEditor& editor = lexed.editor;
        editor.resize(700, 800);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.viewport()->grab();
        ASSERT_EQ(EditorStyles(editor), ScannedStyles(Page));

        const int at = int(Page.indexOf(edit.find));
        editor.SendScintilla(TSci::SCI_SETTARGETRANGE, at, at + edit.remove);
        editor.SendScintilla(TSci::SCI_REPLACETARGET, uintptr_t(edit.insert.size()), edit.insert.constData());
        editor.viewport()->grab();

        const QByteArray edited = DocumentBytes(editor);
        ASSERT_NE(edited, Page);
        EXPECT_EQ(EditorStyles(editor), ScannedStyles(edited));
        TLexedEditor fresh(edited);
        fresh.editor.SendScintilla(TSci::SCI_COLOURISE, 0, -1);
        EXPECT_EQ(FoldLevels(editor), FoldLevels(fresh.editor));
    }
}

// Each scheme has its own background, PHP's markers stand out from all of them, and every style
// has the source font.
TEST(HtmlLexer, SchemesLookDifferent)
{
    TLexedEditor lexed(Page);
    const auto back = [&](int style) { return lexed.editor.SendScintilla(TSci::SCI_STYLEGETBACK, style); };
    const std::pair<THtmlStyle, THtmlStyle> schemes[] = {{THtmlStyle::Default, THtmlStyle::Entity},
                                                         {THtmlStyle::CssDefault, THtmlStyle::CssString},
                                                         {THtmlStyle::JsDefault, THtmlStyle::JsRegex},
                                                         {THtmlStyle::PhpDefault, THtmlStyle::PhpComment}};
    std::set<long> tints;
    for (const auto& [first, last] : schemes) {
        for (int style = int(first); style <= int(last); ++style) EXPECT_EQ(back(style), back(int(first))) << style;
        tints.insert(back(int(first)));
    }
    EXPECT_EQ(tints.size(), 4u);
    EXPECT_EQ(tints.count(back(int(THtmlStyle::PhpMarker))), 0u);

    const long size = lexed.editor.SendScintilla(TSci::SCI_STYLEGETSIZE, TSci::STYLE_DEFAULT);
    for (int style = 0; style < int(THtmlStyle::Count); ++style) {
        char family[64] = {};
        lexed.editor.SendScintilla(TSci::SCI_STYLEGETFONT, style, family);
        EXPECT_STREQ(family, "Courier New") << style;
        EXPECT_EQ(lexed.editor.SendScintilla(TSci::SCI_STYLEGETSIZE, style), size) << style;
    }
}

// Blocks of HTML elements, <style>, CSS and PHP braces and PHP blocks fold; a fold ends on the
// line that closes it.
TEST(HtmlLexer, FoldsBlocks)
{
    const QByteArray text = "<div>\n"          // 0
                            "<style>\n"        // 1
                            "p {\n"            // 2
                            " color: red;\n"   // 3
                            "}\n"              // 4
                            "</style>\n"       // 5
                            "<% if ($a) {\n"   // 6
                            " echo 1; } %>\n"  // 7
                            "</DIV>\n"         // 8
                            "<p>x</p><br>\n";  // 9
    TLexedEditor lexed(text);
    lexed.editor.SendScintilla(TSci::SCI_COLOURISE, 0, -1);
    const std::pair<int, int> folds[] = {{0, 8}, {1, 5}, {2, 4}, {6, 7}};
    for (const auto& [header, lastChild] : folds) {
        EXPECT_TRUE(lexed.editor.SendScintilla(TSci::SCI_GETFOLDLEVEL, header) & TSci::SC_FOLDLEVELHEADERFLAG)
            << header;
        EXPECT_EQ(lexed.editor.SendScintilla(TSci::SCI_GETLASTCHILD, header, -1), lastChild) << header;
    }
    for (int line : {3, 4, 5, 7, 8, 9})
        EXPECT_FALSE(lexed.editor.SendScintilla(TSci::SCI_GETFOLDLEVEL, line) & TSci::SC_FOLDLEVELHEADERFLAG) << line;
}

}  // namespace
