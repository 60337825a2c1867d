// ReplaceAllText and the web-address helpers on any input must never crash. ReplaceAllText must
// also keep what it promises: a search that is not found leaves the text as it is, and an empty
// replacement never makes the text longer.

#include "core/SysHelpers.h"
#include "core/TextCase.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    const QByteArray text = parts.value(0), search = parts.value(1), replacement = parts.value(2);

    const QByteArray replaced = ReplaceAllText(text, search, replacement);
    if (FindNoCase(text, search) < 0 && replaced != text) std::abort();
    if (search.isEmpty() && replaced != text) std::abort();
    // Every match is at least one byte long, so removing matches never makes the text longer.
    if (replacement.isEmpty() && replaced.size() > text.size()) std::abort();

    const QString address = QString::fromUtf8(input);
    const TUrlParts url = SplitUrl(address);
    (void)UrlScheme(address);
    (void)UrlHost(address);
    (void)UrlDocument(address);
    (void)url;
    (void)UrlEncode(text);
    return 0;
}
