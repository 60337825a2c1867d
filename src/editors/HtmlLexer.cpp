#include "editors/HtmlLexer.h"

#include "editors/HtmlScanner.h"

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

void THtmlLexer::styleText(int start, int end)
{
    startStyling(start);
    setStyling(end - start, 0);
}
