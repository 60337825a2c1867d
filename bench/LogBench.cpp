// Appending lines to the main window's log while it is on the screen, as a large publish run does
// when its dialog closes: N lines through TWorkbenchHost::AddToLog, then the events that show the
// list (its layout and the scroll to the last line). The time must grow linearly with N (the
// complexity fit at the end says how it grows); 100,000 lines is the largest size.

#include "BenchHostWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void LogAppend(benchmark::State& state)
{
    TBenchHostWindow window(false);
    window.Host->SetLogEnabled(true);
    const int lines = int(state.range(0));
    const QString text = QStringLiteral("/home/user/sites/bakery/pages/page-%1.html - Created in Output");
    for (auto _ : state) {
        state.PauseTiming();
        window.Host->SetLogLines({});
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) window.Host->AddToLog(text.arg(i));
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.Log->count());
    }
    state.SetComplexityN(lines);
    state.SetItemsProcessed(state.iterations() * lines);
}

BENCHMARK(LogAppend)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
