// Reading any bytes as an INI file, writing the store and reading that again must give the same
// sections with the same lines; rewriting a numbered list read from it must keep it.

#include "core/IniFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct TSnapshot {
    TStringList names;
    QList<TStringList> lines;
    bool operator==(const TSnapshot& other) const { return names == other.names && lines == other.lines; }
};

// The sections that a write-back keeps: those with at least one line.
TSnapshot Snapshot(const TBigIniFile& ini)
{
    TSnapshot s;
    for (const QByteArray& name : ini.SectionNames()) {
        TStringList lines;
        ini.ReadSectionValues(name, lines);
        if (lines.isEmpty()) continue;
        s.names.append(name);
        s.lines.append(lines);
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TBigIniFile first{QString()};
    first.LoadFromBytes(input);

    TBigIniFile second{QString()};
    second.LoadFromBytes(first.ToBytes());
    if (!(Snapshot(first) == Snapshot(second))) abort();
    if (second.ToBytes() != first.ToBytes()) abort();

    // Numbered lists: what is read and written back reads back the same.
    for (const QByteArray& name : first.SectionNames()) {
        TStringList list;
        first.ReadNumberedList(name, list);
        first.WriteNumberedList(name, list);
        TStringList again;
        first.ReadNumberedList(name, again);
        if (again != list) abort();
        (void)first.ReadInteger(name, "Count", 0);
    }
    return 0;
}
