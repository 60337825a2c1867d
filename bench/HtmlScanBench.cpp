// The HTML highlighter's scanner over a 10 MB page of HTML with embedded CSS, JavaScript and PHP
// blocks, scanned in one call, and the same page scanned line by line carrying the state through
// its int as the editor does.
#include "editors/HtmlScanner.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

QByteArray Page(qsizetype size)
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

void BM_ScanWhole(benchmark::State& state)
{
    const QByteArray page = Page(10 << 20);
    std::vector<quint8> styles(size_t(page.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanHtml(page.constData(), page.size(), {}, styles.data()).ToInt());
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ScanWhole)->Unit(benchmark::kMillisecond);

void BM_ScanByLine(benchmark::State& state)
{
    const QByteArray page = Page(10 << 20);
    std::vector<quint8> styles(size_t(page.size()));
    for (auto _ : state) {
        int carried = 0;
        qsizetype from = 0;
        while (from < page.size()) {
            qsizetype to = page.indexOf('\n', from);
            to = to < 0 ? page.size() : to + 1;
            carried =
                ScanHtml(page.constData() + from, to - from, THtmlScanState::FromInt(carried), styles.data() + from)
                    .ToInt();
            from = to;
        }
        benchmark::DoNotOptimize(carried);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ScanByLine)->Unit(benchmark::kMillisecond);

}  // namespace
