#pragma once
// THtmlLexer: the combined HTML highlighter of the HTML editor (HTML with CSS in <style>,
// JavaScript in <script> and PHP in <% %>), the QScintilla side of the HtmlScanner. It styles
// only the lines it is asked for, resuming from the scanner state kept at each line start.

#include <Qsci/qscilexercustom.h>

class THtmlLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit THtmlLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;
};
