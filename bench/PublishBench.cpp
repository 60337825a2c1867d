// Publishing a generated site of 1,000 pages (about 10 KB each, each using 30 of 60 tags defined
// as project and global tags, every 10th page also one more project tag) and 1,000 other files,
// against "cp -a" of the same source tree in the same run. Each iteration copies the source with
// cp -a into a fresh folder and times one publish: into a fresh folder, again into the folder of
// an earlier run with nothing changed or with the value of the tag of every 10th page changed, and
// the whole program as a process. The counters give both times and their ratio.
#include "core/IniFile.h"
#include "publish/PublishEngine.h"
#include "tags/ZorvoTags.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int Pages = 1000;
constexpr int OtherFiles = 1000;
constexpr int ProjectTags = 30;
constexpr int GlobalTags = 30;
constexpr int TagsPerPage = 30;
constexpr int PageSize = 10 * 1024;
// The project tag that only every TaggedEvery-th page uses, and the number of those pages.
constexpr char TenthTag[] = "TenthTag";
constexpr int TaggedEvery = 10;
constexpr int TaggedPages = (Pages + TaggedEvery - 1) / TaggedEvery;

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

QByteArray TenthTagValue(int version)
{
    return "<span class=\"tenth\">value " + QByteArray::number(version) + " of the tag of every tenth page</span>";
}

// The site with its project file, and the global tags in the settings file of a data folder laid
// out as the program's own (DataHome/Vellumo/Vellumo.cfg), so that the program started with
// XDG_DATA_HOME set to DataHome reads the same tags as the engine given the settings file.
struct TGeneratedSite {
    QTemporaryDir root;
    QString source = root.path() + QStringLiteral("/site/");
    QString project = source + QStringLiteral("bench.Vellumo");
    QString dataHome = root.path() + QStringLiteral("/data");
    QString settings = dataHome + QStringLiteral("/Vellumo/Vellumo.cfg");

    TGeneratedSite()
    {
        QDir().mkpath(QFileInfo(settings).path());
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
        projectNames.append(TenthTag);
        projectStore.WriteNumberedList(QByteArray(TenthTag) + "_Define", {TenthTagValue(0)});
        projectStore.WriteString("Header", "Name", "Benchmark Site");
        projectStore.WriteNumberedList("ZorvoTags", projectNames);
        settingsStore.WriteNumberedList("GlobalZorvoTags", globalNames);

        TStringList files;
        const QByteArray filler =
            "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>";
        for (int p = 0; p < Pages; ++p) {
            const QByteArray name = "pages/s" + QByteArray::number(p % 20) + "/page" + QByteArray::number(p) + ".html";
            QByteArray page = "<!DOCTYPE html>\n<html><head><title>#PROJNAME#</title></head><body>\n";
            if (p % TaggedEvery == 0) page += "<div>#" + QByteArray(TenthTag).toUpper() + "#</div>\n";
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

    QString Folder(const QString& name) const { return root.path() + QLatin1Char('/') + name; }

    // Gives the tag of every tenth page another value in the project file.
    void SetTenthTagValue(int version) const
    {
        TBigIniFile projectStore(project);
        projectStore.WriteNumberedList(QByteArray(TenthTag) + "_Define", {TenthTagValue(version)});
        projectStore.UpdateFile();
    }
};

double Seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

struct TTimedPublish {
    TPublishOutcome Outcome;
    double Seconds = 0;
};

// One run of the engine into dest, timed; the tag cache is cleared first, as a new process has none.
TTimedPublish PublishTimed(const TGeneratedSite& site, const QString& dest)
{
    ClearZorvoTagCache();
    TPublishEngine engine(site.settings);
    QElapsedTimer timer;
    timer.start();
    TTimedPublish run;
    run.Outcome = engine.Run(site.project, site.source, dest);
    run.Seconds = Seconds(timer);
    return run;
}

// A program run to its end, timed; the exit code is -1 when it did not start or crashed.
struct TTimedProcess {
    int ExitCode = -1;
    double Seconds = 0;
};

TTimedProcess RunTimed(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The log lines go nowhere, as to a terminal nobody reads; errors stay visible.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    TTimedProcess run;
    run.Seconds = Seconds(timer);
    if (finished && process.exitStatus() == QProcess::NormalExit) run.ExitCode = process.exitCode();
    return run;
}

// The iterations of one benchmark against cp -a: each copies the site's source with cp -a into a
// fresh folder, timed, then calls publishOnce, which prepares what it needs untimed and returns
// the seconds of its publish, or nothing after it failed the benchmark with SkipWithError. The
// iteration's time is the publish's; the counters give the mean seconds of both and their ratio.
void CompareWithCpA(benchmark::State& state, const TGeneratedSite& site,
                    const std::function<std::optional<double>(int iteration)>& publishOnce)
{
    double copyTotal = 0, publishTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const QString copyTarget = site.Folder(QStringLiteral("copy") + QString::number(runs));
        const TTimedProcess copy = RunTimed(QStringLiteral("cp"), {QStringLiteral("-a"), site.source, copyTarget});
        QDir(copyTarget).removeRecursively();
        if (copy.ExitCode != 0) {
            state.SkipWithError("cp -a failed");
            break;
        }
        const std::optional<double> publish = publishOnce(runs);
        if (!publish) break;
        state.SetIterationTime(*publish);
        copyTotal += copy.Seconds;
        publishTotal += *publish;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["publish_s"] = publishTotal / runs;
    state.counters["cp_a_s"] = copyTotal / runs;
    state.counters["ratio_to_cp_a"] = publishTotal / copyTotal;
}

bool Completed(benchmark::State& state, const TPublishOutcome& outcome)
{
    if (outcome.Result == TPublishResult::Completed && outcome.ErrorLines == 0) return true;
    state.SkipWithError("publishing failed");
    return false;
}

// A republish must write exactly the targets whose output changed and leave every other one.
bool WroteOnly(benchmark::State& state, const TPublishOutcome& outcome, int written)
{
    if (!Completed(state, outcome)) return false;
    if (outcome.Written == written && outcome.Unchanged == outcome.Entries - written) return true;
    const QString message = QStringLiteral("expected %1 written and %2 unchanged, got %3 written and %4 unchanged")
                                .arg(written)
                                .arg(outcome.Entries - written)
                                .arg(outcome.Written)
                                .arg(outcome.Unchanged);
    state.SkipWithError(message.toUtf8().constData());
    return false;
}

// A full publish into a fresh folder.
void BM_PublishVersusCpA(benchmark::State& state)
{
    TGeneratedSite site;
    CompareWithCpA(state, site, [&](int iteration) -> std::optional<double> {
        const QString out = site.Folder(QStringLiteral("out") + QString::number(iteration));
        const TTimedPublish run = PublishTimed(site, out);
        QDir(out).removeRecursively();
        if (!Completed(state, run.Outcome)) return std::nullopt;
        return run.Seconds;
    });
}

// A republish into the folder of an earlier run, with nothing changed since.
void BM_RepublishUnchangedVersusCpA(benchmark::State& state)
{
    TGeneratedSite site;
    const QString out = site.Folder(QStringLiteral("out"));
    if (!Completed(state, PublishTimed(site, out).Outcome)) return;
    CompareWithCpA(state, site, [&](int) -> std::optional<double> {
        const TTimedPublish run = PublishTimed(site, out);
        if (!WroteOnly(state, run.Outcome, 0)) return std::nullopt;
        return run.Seconds;
    });
}

// A republish into the folder of an earlier run after the tag of every tenth page got a new value.
void BM_RepublishTagChangedVersusCpA(benchmark::State& state)
{
    TGeneratedSite site;
    const QString out = site.Folder(QStringLiteral("out"));
    if (!Completed(state, PublishTimed(site, out).Outcome)) return;
    CompareWithCpA(state, site, [&](int iteration) -> std::optional<double> {
        const int version = iteration + 1;
        site.SetTenthTagValue(version);
        const TTimedPublish run = PublishTimed(site, out);
        if (!WroteOnly(state, run.Outcome, TaggedPages)) return std::nullopt;
        QFile tagged(out + QStringLiteral("/pages/s0/page0.html"));
        if (!tagged.open(QIODevice::ReadOnly) || !tagged.readAll().contains(TenthTagValue(version))) {
            state.SkipWithError("a page that uses the changed tag lacks its new value");
            return std::nullopt;
        }
        return run.Seconds;
    });
}

// The whole program, "vellumo --publish P --dest D" into a fresh folder, against the process cp -a.
// It reads its global tags from the data folder under XDG_DATA_HOME.
void BM_PublishProcessVersusCpA(benchmark::State& state)
{
    TGeneratedSite site;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), site.dataHome);
    environment.insert(QStringLiteral("HOME"), site.root.path());
    CompareWithCpA(state, site, [&](int iteration) -> std::optional<double> {
        const QString out = site.Folder(QStringLiteral("out") + QString::number(iteration));
        const TTimedProcess run =
            RunTimed(QStringLiteral(VELLUMO_EXE),
                     {QStringLiteral("--publish"), site.project, QStringLiteral("--dest"), out}, environment);
        QDir(out).removeRecursively();
        if (run.ExitCode != 0) {
            const std::string message = "vellumo --publish exited with " + std::to_string(run.ExitCode);
            state.SkipWithError(message.c_str());
            return std::nullopt;
        }
        return run.Seconds;
    });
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

// Every publish of the site takes a second or more on a small machine: a few iterations each.
BENCHMARK(BM_PublishVersusCpA)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepublishUnchangedVersusCpA)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepublishTagChangedVersusCpA)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishProcessVersusCpA)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
