// The HTML highlighter's scanner over a 10 MB page of HTML with embedded CSS, JavaScript and PHP
// blocks, scanned in one call, and the same page scanned line by line carrying the state through
// its int as the editor does.
#include "HtmlBenchPage.h"
#include "editors/HtmlScanner.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_ScanWhole(benchmark::State& state)
{
    const QByteArray page = HtmlBenchPage(10 << 20);
    std::vector<quint8> styles(size_t(page.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanHtml(page.constData(), page.size(), {}, styles.data()).ToInt());
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ScanWhole)->Unit(benchmark::kMillisecond);

void BM_ScanByLine(benchmark::State& state)
{
    const QByteArray page = HtmlBenchPage(10 << 20);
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
