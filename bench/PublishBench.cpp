// Publishing a generated site of 1,000 pages (about 10 KB each, each using 30 of 60 tags defined
// as project and global tags) and 1,000 other files, against "cp -a" of the same source tree in
// the same run. Each iteration copies with cp -a and publishes into fresh folders; the counters
// give both times and their ratio.
#include "core/IniFile.h"
#include "publish/PublishEngine.h"
#include "tags/ZorvoTags.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Pages = 1000;
constexpr int OtherFiles = 1000;
constexpr int ProjectTags = 30;
constexpr int GlobalTags = 30;
constexpr int TagsPerPage = 30;
constexpr int PageSize = 10 * 1024;

void Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) std::fprintf(stderr, "cannot write\n");
}

QByteArray TagName(int i)
{
    return (i < ProjectTags ? "ProjTag" : "GlobalTag") + QByteArray::number(i);
}

struct TGeneratedSite {
    QTemporaryDir root;
    QString source = root.path() + QStringLiteral("/site/");
    QString project = source + QStringLiteral("bench.Vellumo");
    QString settings = root.path() + QStringLiteral("/Vellumo.cfg");

    TGeneratedSite()
    {
        QRandomGenerator random(42);
        TBigIniFile projectStore(project);
        TBigIniFile settingsStore(settings);
        TStringList projectNames, globalNames;
        for (int i = 0; i < ProjectTags + GlobalTags; ++i) {
            const QByteArray name = TagName(i);
            TStringList text;
            const int lines = 1 + int(random.bounded(3));
            for (int l = 0; l < lines; ++l)
                text.append("<span class=\"t" + QByteArray::number(i) + "\">value of " + name + " line " +
                            QByteArray::number(l) + "</span>");
            if (i % 10 == 0) text.append("nested #PROJNAME# and #" + TagName((i + 7) % 60).toUpper() + "#");
            if (i < ProjectTags) {
                projectNames.append(name);
                projectStore.WriteNumberedList(name + "_Define", text);
            } else {
                globalNames.append(name);
                settingsStore.WriteNumberedList(name + "_GlobalDefine", text);
            }
        }
        projectStore.WriteString("Header", "Name", "Benchmark Site");
        projectStore.WriteNumberedList("ZorvoTags", projectNames);
        settingsStore.WriteNumberedList("GlobalZorvoTags", globalNames);

        TStringList files;
        const QByteArray filler =
            "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>";
        for (int p = 0; p < Pages; ++p) {
            const QByteArray name = "pages/s" + QByteArray::number(p % 20) + "/page" + QByteArray::number(p) + ".html";
            QByteArray page = "<!DOCTYPE html>\n<html><head><title>#PROJNAME#</title></head><body>\n";
            int used = 0;
            while (page.size() < PageSize) {
                page += filler + '\n';
                if (used < TagsPerPage && page.size() > (used + 1) * (PageSize / (TagsPerPage + 1))) {
                    page += "<div>#" + TagName(int(random.bounded(ProjectTags + GlobalTags))).toUpper() + "#</div>\n";
                    ++used;
                }
            }
            page += "</body></html>\n";
            Write(source + QString::fromLatin1(name), page);
            files.append(name);
        }
        for (int o = 0; o < OtherFiles; ++o) {
            const QByteArray name =
                "assets/a" + QByteArray::number(o % 20) + "/file" + QByteArray::number(o) + (o % 2 ? ".png" : ".css");
            QByteArray data(4096 + int(random.bounded(8192)), '\0');
            for (char& c : data) c = char(random.bounded(256));
            Write(source + QString::fromLatin1(name), data);
            files.append(name);
        }
        projectStore.WriteNumberedList("Files", files);
        projectStore.UpdateFile();
        settingsStore.UpdateFile();
    }
};

double Seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_PublishVersusCpA(benchmark::State& state)
{
    TGeneratedSite site;
    double copyTotal = 0, publishTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const QString copyTarget = site.root.path() + QStringLiteral("/copy") + QString::number(runs);
        const QString publishTarget = site.root.path() + QStringLiteral("/out") + QString::number(runs);
        QElapsedTimer timer;
        timer.start();
        const int status = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), site.source, copyTarget});
        const double copy = Seconds(timer);
        if (status != 0) state.SkipWithError("cp -a failed");

        ClearZorvoTagCache();
        TPublishEngine engine(site.settings);
        timer.restart();
        const TPublishOutcome outcome = engine.Run(site.project, site.source, publishTarget);
        const double publish = Seconds(timer);
        if (outcome.Result != TPublishResult::Completed || outcome.ErrorLines != 0)
            state.SkipWithError("publishing failed");

        state.SetIterationTime(publish);
        copyTotal += copy;
        publishTotal += publish;
        ++runs;
        state.PauseTiming();
        QDir(copyTarget).removeRecursively();
        QDir(publishTarget).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["publish_s"] = publishTotal / runs;
    state.counters["cp_a_s"] = copyTotal / runs;
    state.counters["ratio_to_cp_a"] = publishTotal / copyTotal;
}

// Expansion alone of one generated page held in memory: the program's way (the whole text, three
// applications) and the plain way (lines, three applications that re-read and re-parse both files
// and replace with ReplaceAllText).
void BM_ExpandPage(benchmark::State& state)
{
    TGeneratedSite site;
    QFile f(site.source + QStringLiteral("pages/s0/page0.html"));
    f.open(QIODevice::ReadOnly);
    const QByteArray page = f.readAll();
    const bool reference = state.range(0) != 0;
    for (auto _ : state) {
        if (reference) {
            TStringList lines = SplitTextLines(page);
            for (int i = 0; i < 3; ++i) ExpandZorvoTagsReference(lines, site.project, site.settings);
            benchmark::DoNotOptimize(lines);
        } else {
            benchmark::DoNotOptimize(ExpandZorvoTextThreeTimes(page, site.project, site.settings));
        }
    }
    state.SetLabel(reference ? "reference" : "fast");
}

}  // namespace

BENCHMARK(BM_PublishVersusCpA)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
