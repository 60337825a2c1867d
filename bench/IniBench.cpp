// Reading and writing a project file whose "Files" list holds 10,000 and 100,000 entries.
// The figures should grow linearly with the count.

#include "core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

TStringList MakeEntries(int count)
{
    TStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append("pages\\section" + QByteArray::number(i % 97) + "\\page" + QByteArray::number(i) + ".html");
    return entries;
}

// A realistic project file: a few small sections around the big list.
QString MakeProject(const QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("big.Vellumo"));
    TBigIniFile ini(path);
    ini.WriteString("Header", "Name", "Benchmark site");
    ini.WriteString("Header", "Author", "Someone");
    ini.WriteNumberedList("Files", MakeEntries(count));
    ini.WriteInteger("Desktop", "Current", -1);
    ini.WriteNumberedList("Desktop", {});
    ini.WriteBool("Options", "Log", true);
    ini.UpdateFile();
    return path;
}

void BM_ReadProjectFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = MakeProject(dir, int(state.range(0)));
    for (auto _ : state) {
        TBigIniFile ini(path);
        TStringList files;
        ini.ReadNumberedList("Files", files);
        benchmark::DoNotOptimize(files.size());
    }
    state.SetComplexityN(state.range(0));
}

void BM_WriteProjectFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = MakeProject(dir, int(state.range(0)));
    TStringList changed = MakeEntries(int(state.range(0)));
    for (auto _ : state) {
        // A save that changes the list: replace it in a loaded store and write the file.
        state.PauseTiming();
        auto ini = std::make_unique<TBigIniFile>(path);
        changed.swapItemsAt(0, changed.size() - 1);
        state.ResumeTiming();
        ini->WriteNumberedList("Files", changed);
        ini->UpdateFile();
        state.PauseTiming();
        ini.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ReadProjectFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WriteProjectFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
