// Appending lines to the main window's log while it is on the screen, as a large publish run does
// when its dialog closes: N lines through TWorkbenchHost::AddToLog, then the events that show the
// list (its layout and the scroll to the last line). The time must grow linearly with N (the
// complexity fit at the end says how it grows); 100,000 lines is the largest size.

#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The parts of a main window the host works on, with the log pane on the screen.
struct TLogWindow {
    QWidget Window;
    QStackedWidget* Views = new QStackedWidget(&Window);
    QTabWidget* SidePanel = new QTabWidget(&Window);
    QTabWidget* Documents = new QTabWidget(&Window);
    QWidget* LogPane = new QWidget(&Window);
    QListWidget* Log = new QListWidget(LogPane);
    std::unique_ptr<TWorkbenchHost> Host;

    TLogWindow()
    {
        for (int page = 0; page < 2; ++page) {
            auto* view = new QWidget(Views);
            new QVBoxLayout(view);
            Views->addWidget(view);
        }
        auto* paneLayout = new QVBoxLayout(LogPane);
        paneLayout->addWidget(Log);
        auto* layout = new QVBoxLayout(&Window);
        for (QWidget* part : {static_cast<QWidget*>(Views), static_cast<QWidget*>(SidePanel),
                              static_cast<QWidget*>(Documents), LogPane})
            layout->addWidget(part);
        Host = std::make_unique<TWorkbenchHost>(
            TWorkbenchWidgets{&Window, Views, SidePanel, Documents, nullptr, LogPane, Log}, nullptr, nullptr);
        Host->SetLogEnabled(true);
        Window.resize(1024, 720);
        Window.show();
        QApplication::processEvents();
    }
};

void LogAppend(benchmark::State& state)
{
    TLogWindow window;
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
