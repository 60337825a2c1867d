#include "TextCase.h"

#include <QChar>
#include <QString>

bool IsAscii(QByteArrayView text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

namespace {

// Decodes one UTF-8 character at pos. Returns its length in bytes (0 when the bytes there are
// not well-formed UTF-8) and stores the code point.
int DecodeUtf8(const QByteArray& s, qsizetype pos, char32_t& cp)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c0 = b(pos);
    const qsizetype left = s.size() - pos;
    if (c0 < 0x80) {
        cp = c0;
        return 1;
    }
    int len;
    char32_t min;
    if ((c0 & 0xE0) == 0xC0) {
        len = 2;
        cp = c0 & 0x1F;
        min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        len = 3;
        cp = c0 & 0x0F;
        min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        len = 4;
        cp = c0 & 0x07;
        min = 0x10000;
    } else return 0;
    if (left < len) return 0;
    for (int i = 1; i < len; ++i) {
        const unsigned char ci = b(pos + i);
        if ((ci & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (ci & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The folded form of one character; bytes that are not UTF-8 map to values above the
// Unicode range so they only ever equal themselves.
char32_t FoldUnit(const QByteArray& s, qsizetype pos, int& len)
{
    char32_t cp = 0;
    len = DecodeUtf8(s, pos, cp);
    if (len == 0) {
        len = 1;
        return 0x110000u + static_cast<unsigned char>(s[pos]);
    }
    if (cp < 0x80) return char32_t(AsciiLower(char(cp)));
    const char32_t folded = QChar::toCaseFolded(cp);
    return folded < 0x80 ? cp : folded;
}

void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) out.append(char(cp));
    else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Length in bytes of a match of the folded needle at pos of haystack, or -1.
qsizetype MatchAt(const QByteArray& haystack, qsizetype pos, const std::u32string& needle)
{
    qsizetype p = pos;
    for (char32_t want : needle) {
        if (p >= haystack.size()) return -1;
        int len = 0;
        if (FoldUnit(haystack, p, len) != want) return -1;
        p += len;
    }
    return p - pos;
}

}  // namespace

QByteArray FoldCase(const QByteArray& text)
{
    bool folded = true;  // plain ASCII without capitals is its own folded form: share it
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z')) {
            folded = false;
            break;
        }
    }
    if (folded) return text;

    QByteArray out;
    out.reserve(text.size());
    if (IsAscii(text)) {
        for (char c : text) out.append(AsciiLower(c));
        return out;
    }
    for (qsizetype i = 0; i < text.size();) {
        int len = 0;
        const char32_t u = FoldUnit(text, i, len);
        if (u >= 0x110000u) out.append(char(u - 0x110000u));  // not UTF-8: the byte itself
        else AppendUtf8(out, u);
        i += len;
    }
    return out;
}

qsizetype FindNoCase(const QByteArray& haystack, const QByteArray& needle, qsizetype from, qsizetype* matchLength)
{
    if (needle.isEmpty() || from < 0) return -1;
    const qsizetype n = haystack.size();
    const qsizetype m = needle.size();
    if (IsAscii(needle)) {
        // An ASCII needle only ever matches ASCII bytes, one for one.
        const char first = AsciiLower(needle[0]);
        const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - ('a' - 'A')) : first;
        const char* h = haystack.constData();
        for (qsizetype i = from; i + m <= n; ++i) {
            if (h[i] != first && h[i] != firstUpper) continue;
            qsizetype j = 1;
            while (j < m && AsciiLower(h[i + j]) == AsciiLower(needle[j])) ++j;
            if (j == m) {
                if (matchLength) *matchLength = m;
                return i;
            }
        }
        return -1;
    }
    std::u32string folded;
    for (qsizetype i = 0; i < m;) {
        int len = 0;
        folded.push_back(FoldUnit(needle, i, len));
        i += len;
    }
    for (qsizetype i = from; i < n; ++i) {
        // Only start at a character boundary: skip UTF-8 continuation bytes of a whole character.
        if (const qsizetype len = MatchAt(haystack, i, folded); len >= 0) {
            if (matchLength) *matchLength = len;
            return i;
        }
        char32_t cp = 0;
        const int len = DecodeUtf8(haystack, i, cp);
        if (len > 1) i += len - 1;
    }
    return -1;
}

bool SameTextNoCase(QByteArrayView a, QByteArrayView b)
{
    const bool asciiA = IsAscii(a);
    if (asciiA != IsAscii(b)) return false;  // a non-ASCII character never folds to ASCII
    if (asciiA) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
        return true;
    }
    return FoldCase(a.toByteArray()) == FoldCase(b.toByteArray());
}
