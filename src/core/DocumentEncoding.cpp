#include "core/DocumentEncoding.h"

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

QString DecodedText(QByteArrayView fileBytes)
{
    const TTextEncoding encoding = DetectTextEncoding(fileBytes);
    const QByteArrayView text = EditedBytes(fileBytes, encoding);
    return encoding == TTextEncoding::SingleByte ? Windows1252Text(text) : QString::fromUtf8(text);
}

namespace {

// The characters of the bytes 80 to 9F; the five that Windows-1252 leaves undefined stand for
// themselves.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t Windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

// The byte of a character in Windows-1252, or -1.
int Windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c) return 0x80 + i;
    return -1;
}

void AppendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// The code point of the UTF-8 sequence at pos, which is moved past it; -1 for a malformed one.
long NextCodePoint(const unsigned char*& pos, const unsigned char* end)
{
    const unsigned char lead = *pos++;
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - pos < extra) return -1;
    long c = lead & (0x3F >> extra);
    while (extra-- > 0) {
        if ((*pos & 0xC0) != 0x80) return -1;
        c = c << 6 | (*pos++ & 0x3F);
    }
    return c;
}

// Where the next CR or LF at or after from is, or end.
const char* NextBreak(const char* from, const char* end)
{
    while (from < end && *from != '\n' && *from != '\r') ++from;
    return from;
}

// Appends text's lines to out, each followed by lineEnd; a last line without a break gets one only
// when endLastLine is set.
void AppendLines(QByteArray& out, QByteArrayView text, QByteArrayView breakBytes, bool endLastLine)
{
    const char* pos = text.data();
    const char* const end = pos + text.size();
    while (pos < end) {
        const char* lineEnd = NextBreak(pos, end);
        out.append(pos, lineEnd - pos);
        if (lineEnd < end || endLastLine) out.append(breakBytes.data(), breakBytes.size());
        if (lineEnd < end) {
            ++lineEnd;
            if (lineEnd[-1] == '\r' && lineEnd < end && *lineEnd == '\n') ++lineEnd;
        }
        pos = lineEnd;
    }
}

}  // namespace

QByteArray Windows1252ToUtf8(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8 + 16);
    for (const char byte : bytes) AppendUtf8(out, Windows1252Char(static_cast<unsigned char>(byte)));
    return out;
}

std::optional<QByteArray> Utf8ToWindows1252(QByteArrayView utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    const auto* pos = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = pos + utf8.size();
    while (pos < end) {
        const long c = NextCodePoint(pos, end);
        const int byte = c < 0 ? -1 : Windows1252Byte(char32_t(c));
        if (byte < 0) return std::nullopt;
        out.append(char(byte));
    }
    return out;
}

QString Windows1252Text(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) *out++ = QChar(Windows1252Char(static_cast<unsigned char>(byte)));
    return text;
}

bool FitsWindows1252(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Windows1252Byte(c.unicode()) >= 0; });
}

TLineEnd DetectLineEnd(QByteArrayView text)
{
    qsizetype crLf = 0, lf = 0, cr = 0;
    const char* pos = text.data();
    const char* const end = pos + text.size();
    for (pos = NextBreak(pos, end); pos < end; pos = NextBreak(pos, end)) {
        if (*pos == '\n') {
            ++lf;
            ++pos;
        } else if (pos + 1 < end && pos[1] == '\n') {
            ++crLf;
            pos += 2;
        } else {
            ++cr;
            ++pos;
        }
    }
    if (crLf >= lf && crLf >= cr) return TLineEnd::CrLf;
    return lf >= cr ? TLineEnd::Lf : TLineEnd::Cr;
}

QByteArrayView LineEndBytes(TLineEnd lineEnd)
{
    switch (lineEnd) {
    case TLineEnd::Lf:
        return QByteArrayView("\n", 1);
    case TLineEnd::Cr:
        return QByteArrayView("\r", 1);
    case TLineEnd::CrLf:
        break;
    }
    return QByteArrayView("\r\n", 2);
}

QByteArray WithCrLfLines(QByteArrayView text)
{
    QByteArray out;
    // Most files have LF ends: room for one more byte per line, counted roughly by LF bytes.
    const qsizetype lineFeeds = qsizetype(std::count(text.begin(), text.end(), '\n'));
    out.reserve(text.size() + lineFeeds + 2);
    AppendLines(out, text, LineEndBytes(TLineEnd::CrLf), true);
    return out;
}

namespace {

// prefix, then text with its line breaks as lineEnd.
QByteArray PrefixedLines(QByteArrayView prefix, QByteArrayView text, TLineEnd lineEnd, bool endLastLine)
{
    QByteArray out;
    const qsizetype lineFeeds = qsizetype(std::count(text.begin(), text.end(), '\n'));
    out.reserve(prefix.size() + text.size() + (lineEnd == TLineEnd::CrLf ? lineFeeds : 0) + 2);
    out.append(prefix.data(), prefix.size());
    AppendLines(out, text, LineEndBytes(lineEnd), endLastLine);
    return out;
}

}  // namespace

QByteArray WithLineEnds(QByteArrayView text, TLineEnd lineEnd, bool endLastLine)
{
    return PrefixedLines(QByteArrayView(), text, lineEnd, endLastLine);
}

std::optional<QByteArray> SavedBytes(QByteArrayView utf8Text, TTextEncoding encoding, TLineEnd lineEnd,
                                     bool endLastLine)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return WithLineEnds(utf8Text, lineEnd, endLastLine);
    case TTextEncoding::Utf8WithBom:
        return PrefixedLines(Utf8Bom(), utf8Text, lineEnd, endLastLine);
    case TTextEncoding::SingleByte:
        break;
    }
    return Utf8ToWindows1252(WithLineEnds(utf8Text, lineEnd, endLastLine));
}
