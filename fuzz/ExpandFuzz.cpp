// Expansion of any text against tags read from any bytes must never crash, and the fast expansion
// must give exactly what the plain one gives, or stop at the size limit at the same application.
// The input is three parts separated by a zero byte: the project file, the settings file and the
// text.

#include "core/IniFile.h"
#include "tags/ZorvoTags.h"

#include <cstdint>
#include <cstdlib>

namespace {

QDateTime FixedClock()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

// A small size limit keeps runs quick and reaches the limit often (values that hold their own
// tokens grow fast).
constexpr qsizetype MaxSize = qsizetype(1) << 20;

// Runs one application; false when it stopped at the limit. Anything else thrown ends the run.
template <typename Apply>
bool WithinLimit(Apply apply)
{
    try {
        apply();
        return true;
    } catch (const EZorvoExpansionLimit&) {
        return false;
    }
}

}  // namespace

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
        const bool fastWithin = WithinLimit([&] {
            fast = NormalizeLineBreaks(ApplyZorvoReplacements(fast, projectTags, globalTags, &FixedClock, MaxSize));
        });
        const bool plainWithin = WithinLimit([&] {
            plain = JoinTextLines(
                SplitTextLines(ApplyZorvoReplacementsReference(plain, projectTags, globalTags, &FixedClock, MaxSize)));
        });
        if (fastWithin != plainWithin) std::abort();
        if (!fastWithin) break;
        if (fast != plain) std::abort();
    }
    return 0;
}
