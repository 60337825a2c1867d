// The live preview's refresh after a keystroke: each page of the demo site is shown through the
// browser engine's plugin, then one word of it changes per iteration and the view is shown the
// same address again, as the editor does ~300 ms after the last key. Measured from Show() to the
// end of the load, and to the first painted frame that shows the new word (a grab() of the view,
// polled: the word sits on a background of a colour of its own, which no earlier frame has). The
// bar is 150 ms to the painted frame; the median of each is reported as a counter, and the
// iteration time is the time to the painted frame.
//
// The pages are served as they are on disk, with no ZorvoTags expanded, except that the common
// head tag is replaced by the link to the site's style sheet, so each refresh also loads site.css
// as a published page would.

#include "preview/PreviewEngine.h"
#include "preview/PreviewEngineLoader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

TPreviewEngine* Engine()
{
    static TPreviewEngineLoader loader(DefaultPreviewPluginFolders(QCoreApplication::applicationDirPath()));
    TPreviewEngine* engine = loader.Engine();
    if (!engine) std::fprintf(stderr, "bench_live_preview: %s\n", qPrintable(loader.Problem()));
    return engine;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray MimeTypeOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html")) return "text/html; charset=utf-8";
    if (suffix == QLatin1String("css")) return "text/css";
    if (suffix == QLatin1String("js")) return "text/javascript";
    if (suffix == QLatin1String("png")) return "image/png";
    if (suffix == QLatin1String("svg")) return "image/svg+xml";
    return "application/octet-stream";
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Refresh(benchmark::State& state, const QString& name)
{
    TPreviewEngine* engine = Engine();
    if (!engine) {
        state.SkipWithError("the browser engine is not available");
        return;
    }
    const QDir site(QStringLiteral(VELLUMO_DEMO_SITE));
    const QByteArray original =
        ReadFile(site.filePath(name))
            .replace("#HEADCOMMON#", "<meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"css/site.css\">");
    QByteArray page = original;

    int loads = 0;
    bool loadOk = false;
    TPreviewEvents events;
    events.Resolve = [&](const QUrl& url) {
        TPreviewReply reply;
        const QString path = url.path().mid(1);
        reply.Body = path == name ? page : ReadFile(site.filePath(path));
        reply.Found = path == name || QFileInfo(site.filePath(path)).isFile();
        reply.MimeType = MimeTypeOf(path);
        return reply;
    };
    events.Loaded = [&](bool ok) {
        ++loads;
        loadOk = ok;
    };
    QWidget window;
    window.resize(1000, 700);
    TPreviewView* view = engine->CreateView(std::move(events), &window);
    view->Widget()->setGeometry(0, 0, 1000, 700);
    window.show();
    const QUrl url(QStringLiteral("vellumo-preview://site/") + name);

    // Waits until done() or 10 s; false on time-out. done() is asked every 2 ms and after every
    // event, so the polling leaves the cores to the engine in between.
    const auto waitFor = [](const auto& done) {
        QElapsedTimer limit;
        limit.start();
        QTimer tick;
        tick.start(2);
        while (!done()) {
            if (limit.elapsed() > 10000) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    };
    const auto frame = [&] { return view->Widget()->grab().toImage(); };
    const auto blank = [](const QImage& image) {
        if (image.isNull()) return true;
        QImage uniform(image.size(), image.format());
        uniform.fill(image.pixel(0, 0));
        return image == uniform;
    };

    view->Show(url);
    if (!waitFor([&] { return loads > 0; }) || !loadOk || !waitFor([&] { return !blank(frame()); })) {
        state.SkipWithError("the first page did not show");
        return;
    }

    // Whether the view shows the colour of the word's background.
    const auto shows = [&](QRgb colour) {
        const QImage image = frame().convertToFormat(QImage::Format_RGB32);
        // The word's line is a block across the page, over 10 pixels high: every 4th pixel will do.
        for (int y = 0; y < image.height(); y += 4) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); x += 4)
                if ((line[x] & 0xffffff) == (colour & 0xffffff)) return true;
        }
        return false;
    };

    std::vector<double> toLoad, toPaint;
    int word = 0;
    for (auto _ : state) {
        // One word typed at the top of the page's main part.
        ++word;
        const QRgb colour = qRgb(word % 256, 3, 251);
        page = QByteArray(original).replace(
            "<main>",
            QStringLiteral("<main>\n<p style=\"background: rgb(%1, 3, 251)\">Fresh%1</p>").arg(word % 256).toUtf8());
        const int loadsBefore = loads;
        QElapsedTimer timer;
        timer.start();
        view->Show(url);
        double loaded = 0, painted = 0;
        const bool ok = waitFor([&] {
            if (!loaded && loads > loadsBefore) loaded = timer.nsecsElapsed() / 1e6;
            // A grab renders the view on the window's thread, where the engine answers its loads
            // too: grabbing while the page loads slows the load down by half. So the frame is
            // looked for once the load has ended, which makes the time to it an upper bound.
            if (!painted && loaded && shows(colour)) painted = timer.nsecsElapsed() / 1e6;
            return loaded && painted;
        });
        if (!ok || !loadOk) {
            state.SkipWithError("a refresh did not finish");
            return;
        }
        toLoad.push_back(loaded);
        toPaint.push_back(painted);
        state.SetIterationTime(painted / 1e3);
    }
    state.counters["load_median_ms"] = Median(toLoad);
    state.counters["paint_median_ms"] = Median(toPaint);
    state.counters["paint_max_ms"] = toPaint.empty() ? 0 : *std::max_element(toPaint.begin(), toPaint.end());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_UNIX
    // A test tool, not the program: as root (CI) the engine starts only without its sandbox, which
    // the program itself never turns off.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    QApplication app(argc, argv);
    const QStringList pages =
        QDir(QStringLiteral(VELLUMO_DEMO_SITE)).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& name : pages)
        benchmark::RegisterBenchmark(("LivePreviewRefresh/" + name).toUtf8().constData(),
                                     [name](benchmark::State& state) { Refresh(state, name); })
            ->UseManualTime()
            ->Iterations(40)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
