#pragma once
// THtmlLexer: the combined HTML highlighter of the HTML editor (HTML with CSS in <style>,
// JavaScript in <script> and PHP in <% %>), the QScintilla side of the HtmlScanner. It styles
// only the lines it is asked for, resuming from the scanner state kept at each line start.
//
// Each line start keeps the scanner state there (THtmlScanState::ToInt as the line state) and
// the fold depth there (as the line's fold level), both set when the line before it is styled.
// Folds: <style> and <script> blocks, PHP blocks, braces in CSS, JavaScript and PHP, and the
// block elements of HTML that always have an end tag (div, ul, table, form, section, ...).
//
// Every style uses the source font; the schemes differ by colour and by a faint background tint
// (CSS blue, JavaScript yellow, PHP violet with its markers on a dark violet ground).

#include <Qsci/qscilexercustom.h>

#include <QByteArray>

class THtmlLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit THtmlLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

    using QsciLexerCustom::defaultColor;
    using QsciLexerCustom::defaultFont;
    using QsciLexerCustom::defaultPaper;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;

private:
    QByteArray m_styles;  // the styles of the range being styled
};

// How a line changes the fold depth: text holds the line's length bytes (without or with its line
// break) and styles their styles; before and after are the scanner states (as ints) at the line's
// start and end.
int HtmlFoldDelta(const char* text, const quint8* styles, qsizetype length, int before, int after);
