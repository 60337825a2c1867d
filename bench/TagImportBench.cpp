// Adding a tag file of 20,000, 40,000 and 200,000 global ZorvoTags to a settings file that holds a
// few tags of its own (what "--add-global-tags" does). The time per tag must not grow with the
// count.

#include "core/IniFile.h"
#include "tags/GlobalTagImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Opening with WriteOnly empties an existing file first, so each call replaces the whole content.
// A failure is only printed to stderr, and the benchmark goes on.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) std::fprintf(stderr, "cannot write\n");
}

// Builds the tag file in memory: the INI object gets an empty path and is read back with ToBytes,
// never saved. A count of 2 gives the names Tag0 and Tag1 and the sections Tag0_GlobalDefine and
// Tag1_GlobalDefine, one line each.
QByteArray TagFile(int count)
{
    TBigIniFile ini{QString()};
    TStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) names.append("Tag" + QByteArray::number(i));
    ini.WriteNumberedList("GlobalZorvoTags", names);
    for (const QByteArray& name : std::as_const(names))
        ini.WriteNumberedList(name + "_GlobalDefine", {"<p>" + name + "</p>"});
    return ini.ToBytes();
}

// TAG7 differs only in case from the generated Tag7, so every import meets one name the user
// already has, with another value. Footer has no counterpart among the generated names.
const QByteArray UserSettings = "[Options]\r\nMax=1\r\n[GlobalZorvoTags]\r\nCount=2\r\n1=Footer\r\n2=TAG7\r\n"
                                "[Footer_GlobalDefine]\r\nCount=1\r\n1=(c) me\r\n"
                                "[TAG7_GlobalDefine]\r\nCount=1\r\n1=mine\r\n";

void BM_AddGlobalTags(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Vellumo.cfg"));
    const QString offered = dir.filePath(QStringLiteral("tags.cfg"));
    WriteFile(offered, TagFile(int(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        // The import changes the settings file, so it is put back untimed. Otherwise later
        // iterations would meet tags that are already there.
        WriteFile(settings, UserSettings);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AddGlobalZorvoTags(settings, offered).size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The count is the N against which the linear fit of Complexity(oN) is made.
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_AddGlobalTags)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
