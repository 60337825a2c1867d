// Finding the uses of one ZorvoTag in a generated site of 1,000 pages of about 10 KB (each using 30
// of 60 project and global tags, some tags holding others, and CSS colours full of "#"), against
// reading the same pages alone in the same run. The counters give both times and their ratio.
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "project/ProjectFile.h"
#include "tags/TagUsage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Pages = 1000;
// The first half, Tag0 to Tag29, are project tags and the rest, Tag30 to Tag59, global ones.
constexpr int Tags = 60;
constexpr int TagsPerPage = 30;
// A lower limit: a page grows by whole lines until it reaches this size, so it ends slightly above
// it.
constexpr int PageSize = 10 * 1024;

QByteArray TagName(int i)
{
    return "Tag" + QByteArray::number(i);
}

// The root member must stay first, because the initialisers of the paths below read it. Its
// destructor removes the whole generated folder.
struct TGeneratedSite {
    QTemporaryDir root;
    QString project = root.path() + QStringLiteral("/site/bench.Vellumo");
    QString settings = root.path() + QStringLiteral("/Vellumo.cfg");
    QStringList pages;

    TGeneratedSite()
    {
        // The fixed seed gives the same pages in every run, so results can be compared between
        // runs.
        QRandomGenerator random(7);
        TBigIniFile projectStore(project);
        TBigIniFile settingsStore(settings);
        TStringList projectNames, globalNames;
        for (int i = 0; i < Tags; ++i) {
            // Every tenth tag holds the next one: the chains the search follows.
            TStringList text{"<span>value of " + TagName(i) + "</span>"};
            // Tag30, for example, holds #TAG31#. The chain is one step long, since 31 is not a
            // multiple of ten. The reference is in upper case, while the tag lists and the pages
            // write Tag31.
            if (i % 10 == 0) text.append("#" + TagName(i + 1).toUpper() + "#");
            if (i < Tags / 2) {
                projectNames.append(TagName(i));
                projectStore.WriteNumberedList(TagName(i) + "_Define", text);
            } else {
                globalNames.append(TagName(i));
                settingsStore.WriteNumberedList(TagName(i) + "_GlobalDefine", text);
            }
        }
        projectStore.WriteNumberedList("ZorvoTags", projectNames);
        settingsStore.WriteNumberedList("GlobalZorvoTags", globalNames);

        TStringList files;
        for (int p = 0; p < Pages; ++p) {
            const QString name = QStringLiteral("pages/page%1.html").arg(p);
            QByteArray page = "<!DOCTYPE html>\n<html><head><title>#PROJNAME#</title>\n"
                              "<style>p { color: #333; background: #fafafa; border: 1px solid #ccc }</style>\n"
                              "</head><body>\n";
            int used = 0;
            while (page.size() < PageSize) {
                page += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod.</p>\n";
                // Tags are drawn with repeats, so a page has 30 uses but often fewer different
                // tags. A filler line has 80 bytes, so a page takes over a hundred of them and has
                // room for all 30 uses.
                if (used++ < TagsPerPage) page += "#" + TagName(int(random.bounded(Tags))) + "#\n";
            }
            const QString path = root.path() + QStringLiteral("/site/") + name;
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
                std::fprintf(stderr, "cannot write\n");
            files.append(name.toUtf8());
            pages.append(path);
        }
        projectStore.WriteNumberedList("Files", files);
        // Both stores are written once, after the loops have filled them. By then the mkpath calls
        // for the pages have also created the site folder that the project file goes into.
        projectStore.UpdateFile();
        settingsStore.UpdateFile();
    }
};

void BM_TagUsage(benchmark::State& state)
{
    const TGeneratedSite site;
    // Both passes run inside each timed iteration, so the time the library reports is their sum.
    // These two totals keep them apart for the counters.
    qint64 readNs = 0, searchNs = 0;
    int found = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qsizetype bytes = 0;
        // Reads the pages through ReadRegularFile and adds up their sizes, so that the baseline is
        // file access with no searching.
        for (const QString& page : site.pages) bytes += ReadRegularFile(page).size();
        benchmark::DoNotOptimize(bytes);
        readNs += timer.nsecsElapsed();
        timer.restart();
        // Tag31 is a global tag that Tag30 also holds, so a page can use it directly or through
        // Tag30. A page names at least one of the two with a chance of 1 - (58/60)^30, about 0.64,
        // or roughly 640 of the 1,000 pages.
        const TTagUsage usage = FindTagUsage(site.project, site.settings, TagName(31));
        searchNs += timer.nsecsElapsed();
        found = usage.FileCount();
    }
    state.counters["read_ms"] = double(readNs) / 1e6 / double(state.iterations());
    state.counters["usage_ms"] = double(searchNs) / 1e6 / double(state.iterations());
    // The lower bound of 1 ns rules out a division by zero.
    state.counters["ratio"] = double(searchNs) / double(qMax<qint64>(1, readNs));
    // The count comes from the last iteration. The site does not change between iterations, so it
    // stands for all of them.
    state.counters["pages"] = found;
}

}  // namespace

BENCHMARK(BM_TagUsage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
