// Expansion of any text against tags read from any bytes must never crash, and the fast expansion
// must give exactly what the plain one gives. The input is three parts separated by a zero byte:
// the project file, the settings file and the text.

#include "core/IniFile.h"
#include "tags/ZorvoTags.h"

#include <cstdint>
#include <cstdlib>

namespace {

QDateTime FixedClock()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    TBigIniFile project{QString()};
    project.LoadFromBytes(parts.value(0));
    TBigIniFile settings{QString()};
    settings.LoadFromBytes(parts.value(1));
    const TZorvoReplacements projectTags = ProjectReplacements(project);
    const TZorvoReplacements globalTags = GlobalReplacements(settings);

    // The program's way: normalise the line breaks between applications. The plain way: split
    // into lines and join them again around each application, with ReplaceAllText throughout.
    QByteArray fast = NormalizeLineBreaks(parts.value(2));
    QByteArray plain = JoinTextLines(SplitTextLines(parts.value(2)));
    if (fast != plain) std::abort();
    for (int i = 0; i < 3 && !plain.isEmpty(); ++i) {
        fast = NormalizeLineBreaks(ApplyZorvoReplacements(fast, projectTags, globalTags, &FixedClock));
        plain = JoinTextLines(
            SplitTextLines(ApplyZorvoReplacementsReference(plain, projectTags, globalTags, &FixedClock)));
        if (fast != plain) std::abort();
        if (fast.size() > (1 << 22)) break;  // values that hold their own tokens grow fast
    }
    return 0;
}
