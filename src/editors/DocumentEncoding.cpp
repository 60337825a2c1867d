#include "editors/DocumentEncoding.h"

#include <algorithm>

TTextEncoding DetectTextEncoding(QByteArrayView bytes)
{
    // A byte order mark before bytes that are not UTF-8 is no UTF-8 file: edited byte by byte, the
    // mark included, every byte comes back as it was.
    if (bytes.startsWith(Utf8Bom()))
        return bytes.sliced(Utf8Bom().size()).isValidUtf8() ? TTextEncoding::Utf8WithBom : TTextEncoding::SingleByte;
    return bytes.isValidUtf8() ? TTextEncoding::Utf8 : TTextEncoding::SingleByte;
}

bool LooksLikeText(QByteArrayView head)
{
    // UTF-16 and binary files hold NUL bytes (or start with a UTF-16 byte order mark); saving
    // them with CR LF lines would destroy them.
    if (head.startsWith(QByteArrayView("\xFF\xFE", 2)) || head.startsWith(QByteArrayView("\xFE\xFF", 2))) return false;
    return !head.contains('\0');
}

QByteArrayView Utf8Bom()
{
    return QByteArrayView("\xEF\xBB\xBF", 3);
}

QByteArrayView EditedBytes(QByteArrayView fileBytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8WithBom && fileBytes.startsWith(Utf8Bom()))
        return fileBytes.sliced(Utf8Bom().size());
    return fileBytes;
}

namespace {

// Where the next CR or LF at or after from is, or end.
const char* NextBreak(const char* from, const char* end)
{
    while (from < end && *from != '\n' && *from != '\r') ++from;
    return from;
}

void AppendCrLfLines(QByteArray& out, QByteArrayView text)
{
    const char* pos = text.data();
    const char* const end = pos + text.size();
    while (pos < end) {
        const char* lineEnd = NextBreak(pos, end);
        out.append(pos, lineEnd - pos);
        out.append("\r\n", 2);
        if (lineEnd < end) {
            ++lineEnd;
            if (lineEnd[-1] == '\r' && lineEnd < end && *lineEnd == '\n') ++lineEnd;
        }
        pos = lineEnd;
    }
}

}  // namespace

QByteArray WithCrLfLines(QByteArrayView text)
{
    QByteArray out;
    // Most files have LF ends: room for one more byte per line, counted roughly by LF bytes.
    const qsizetype lineFeeds = qsizetype(std::count(text.begin(), text.end(), '\n'));
    out.reserve(text.size() + lineFeeds + 2);
    AppendCrLfLines(out, text);
    return out;
}

QByteArray SavedBytes(QByteArrayView text, TTextEncoding encoding)
{
    QByteArray out;
    const qsizetype lineFeeds = qsizetype(std::count(text.begin(), text.end(), '\n'));
    out.reserve(Utf8Bom().size() + text.size() + lineFeeds + 2);
    if (encoding == TTextEncoding::Utf8WithBom) out.append(Utf8Bom());
    AppendCrLfLines(out, text);
    return out;
}
