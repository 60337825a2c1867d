// Publishing 3,000 small pages from the publish dialog while the window's event loop is watched:
// a 1 ms timer ticks on the window's thread, and the longest gap between two ticks is how long the
// window could not answer input during the run (counter MaxGapMs, the largest over the
// iterations). The same run of the engine alone, on the calling thread, is the baseline.

#include "BenchHostWindow.h"
#include "core/IniFile.h"
#include "publish/FolderEdit.h"
#include "publish/PublishDialog.h"
#include "publish/PublishEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Pages = 3000;

// A site of Pages small pages with its project file.
struct TSite {
    QTemporaryDir Dir;
    QString Project = Dir.filePath(QStringLiteral("site.Vellumo"));
    QString Out = Dir.filePath(QStringLiteral("out/"));
    QString Source = Dir.filePath(QStringLiteral("site/"));

    TSite()
    {
        QDir().mkpath(Source);
        TStringList files;
        for (int i = 0; i < Pages; ++i) {
            const QByteArray name = "site/p" + QByteArray::number(i) + ".html";
            QFile page(Dir.filePath(QString::fromLatin1(name)));
            if (page.open(QIODevice::WriteOnly)) page.write("<h1>#PROJNAME#</h1>\n<p>Fresh bread every day.</p>\n");
            files.append(name);
        }
        TBigIniFile project(Project);
        project.WriteString("Header", "Name", "Bakery");
        project.WriteNumberedList("Files", files);
        project.WriteString("Options", "SaveOnPublish", "0");
        project.UpdateFile();
    }

    void ClearOut() const { QDir(Out).removeRecursively(); }
};

void PublishWindowGap(benchmark::State& state)
{
    TSite site;
    TBenchHostWindow window(true);
    window.Host->SetProjectFile(site.Project);
    double maxGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        site.ClearOut();
        TfrmDLGPublish dialog(*window.Host, &window.Window);
        dialog.deProj_SourceRoot()->SetText(site.Source);
        dialog.deProj_DestRoot()->SetText(site.Out);
        dialog.show();
        QApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        qint64 lastTick = 0, longest = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = qMax(longest, now - lastTick);
            lastTick = now;
        });
        clock.start();
        ticks.start();
        dialog.btnPublish()->click();
        while (dialog.Running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticks.stop();
        maxGapMs = qMax(maxGapMs, double(longest) / 1e6);
        benchmark::DoNotOptimize(dialog.lbLog()->count());
    }
    state.counters["MaxGapMs"] = maxGapMs;
    state.SetItemsProcessed(state.iterations() * Pages);
}

void PublishEngineAlone(benchmark::State& state)
{
    TSite site;
    for (auto _ : state) {
        state.PauseTiming();
        site.ClearOut();
        state.ResumeTiming();
        TPublishEngine engine(QString(),
                              TPublishCallbacks{[](const QString& line) { benchmark::DoNotOptimize(line); }});
        benchmark::DoNotOptimize(engine.Run(site.Project, site.Source, site.Out).Published);
    }
    state.SetItemsProcessed(state.iterations() * Pages);
}

BENCHMARK(PublishEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PublishWindowGap)->Unit(benchmark::kMillisecond)->Iterations(3);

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
