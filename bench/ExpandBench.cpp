// ZorvoTag expansion of pages made of one repeated line, at 64 KB, 512 KB and 4 MB: the program's
// way (the whole text, three applications). The time per byte must not grow with the page size.
// "ProjName" is a page of "#PROJNAME#" lines, which leaves no hash sign behind; "Mixed" keeps hash
// signs that are not tags (colours, anchors, "##") on every line.
#include "tags/ZorvoTags.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct TBenchProject {
    QTemporaryDir dir;
    QString project = dir.filePath(QStringLiteral("bench.Vellumo"));

    TBenchProject()
    {
        QFile f(project);
        const QByteArray text = "[Header]\r\nName=Demo Site\r\nAuthor=Ann\r\n[ZorvoTags]\r\nCount=1\r\n1=Footer\r\n"
                                "[Footer_Define]\r\nCount=1\r\n1=(c) #PROJAUTHOR#\r\n";
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) std::fprintf(stderr, "cannot write\n");
    }
};

QByteArray Page(const QByteArray& line, qsizetype size)
{
    QByteArray page;
    page.reserve(size + line.size());
    while (page.size() < size) page += line;
    return page;
}

void RunExpansion(benchmark::State& state, const QByteArray& line)
{
    const TBenchProject site;
    const QByteArray page = Page(line, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ExpandZorvoTextThreeTimes(page, site.project, QString()));
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_ExpandProjName(benchmark::State& state)
{
    RunExpansion(state, "#PROJNAME#\r\n");
}

void BM_ExpandMixed(benchmark::State& state)
{
    RunExpansion(state, "<p style=\"color:#fff\"><a href=\"#top\">#PROJNAME#</a> #footer# ## #none#</p>\r\n");
}

}  // namespace

BENCHMARK(BM_ExpandProjName)->Arg(64 << 10)->Arg(512 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMixed)->Arg(64 << 10)->Arg(512 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
