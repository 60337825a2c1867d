#pragma once
// The page the HTML benchmarks work on: HTML with a style block, a script and a PHP block,
// repeated to the size asked for.

#include <QByteArray>

inline QByteArray HtmlBenchPage(qsizetype size)
{
    const QByteArray block = "<div class=\"row\" id='r1'>Text &amp; more <b>bold</b> <!-- note --></div>\n"
                             "<style type=\"text/css\">\nbody { color: #333; font: 12px \"Courier New\" }\n"
                             "/* comment */ @media print { p { margin: 0 } }\n</style>\n"
                             "<script>\nvar s = 'a\\'b' + `t ${x}` / 2; // comment\n"
                             "if (/[/]x+/g.test(s)) { return 1.5e3; }\n</script>\n"
                             "<p><% if ($user) { echo \"Hello\"; } # comment %></p>\n";
    QByteArray page;
    page.reserve(size + block.size());
    while (page.size() < size) page += block;
    return page;
}
