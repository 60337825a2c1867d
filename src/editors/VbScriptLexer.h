#pragma once
// TVbScriptLexer: the Visual Basic (VBScript) colouring of the script editor. The styling itself
// is Scintilla's own "vbscript" lexer; this class names it to QScintilla and gives its styles
// their keywords, colours and descriptions (the source editor gives every style its font).
// Keywords are matched without regard to letter case: the lexer lowers each word before it looks
// it up, so the lists are in lower case.

#include <Qsci/qscilexer.h>

class TVbScriptLexer : public QsciLexer {
    Q_OBJECT
public:
    // The styles of Scintilla's vbscript lexer.
    enum TStyle {
        Default = 0,
        Comment = 1,
        Number = 2,
        Keyword = 3,
        String = 4,
        Preprocessor = 5,
        Operator = 6,
        Identifier = 7,
        Date = 8,
        UnclosedString = 9,
        BuiltInFunction = 10,  // the second keyword list
        Keyword3 = 11,
        Keyword4 = 12,
        Constant = 13,
        Asm = 14,
        Label = 15,
        Error = 16,
        HexNumber = 17,
        BinNumber = 18
    };

    explicit TVbScriptLexer(QObject* parent = nullptr);

    const char* language() const override;
    const char* lexer() const override;
    const char* keywords(int set) const override;
    QString description(int style) const override;
    bool caseSensitive() const override { return false; }

    using QsciLexer::defaultColor;
    using QsciLexer::defaultPaper;
    QColor defaultColor(int style) const override;
    bool defaultEolFill(int style) const override;
};
