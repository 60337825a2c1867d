// Project clean-up on large file lists: Remove Duplicates looks at every entry once, so the time
// per entry must not grow with the list (20,000 entries, half of them twice, took seconds when
// each entry was compared with every other).
#include "project/ProjectLifecycle.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

void BM_DuplicateEntries(benchmark::State& state)
{
    QStringList entries;
    for (int i = 0; i < state.range(0); ++i)
        entries << QStringLiteral("pages\\section%1\\page%2.html").arg(i / 2 % 50).arg(i / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(DuplicateEntries(QStringLiteral("/sites/demo/demo.Vellumo"), entries));
    state.SetItemsProcessed(state.iterations() * entries.size());
}

}  // namespace

BENCHMARK(BM_DuplicateEntries)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
