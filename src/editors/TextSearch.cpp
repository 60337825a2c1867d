#include "editors/TextSearch.h"

#include <QChar>

namespace {

const QString NotFoundText = QStringLiteral("Text was not found!");

QString Caption(TSearchDialog dialog)
{
    return dialog == TSearchDialog::Find ? QStringLiteral("Find") : QStringLiteral("Replace");
}

// One character of a document's bytes.
struct TDocumentChar {
    qsizetype Bytes;
    char32_t Code;  // U+FFFD for a byte that is not part of valid UTF-8; unused for a line end
    bool LineEnd;   // CR LF, LF or CR, which the whole text holds as CR LF
};

TDocumentChar ReadChar(QByteArrayView bytes, qsizetype pos, bool utf8)
{
    const uchar lead = uchar(bytes[pos]);
    if (lead == '\r') return {pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1, 0, true};
    if (lead == '\n') return {1, 0, true};
    if (lead < 0x80 || !utf8) return {1, lead, false};
    const TDocumentChar invalid{1, 0xFFFD, false};
    qsizetype following = 0;
    char32_t code = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return invalid;
    }
    if (pos + following >= bytes.size()) return invalid;
    for (qsizetype k = 1; k <= following; ++k) {
        const uchar next = uchar(bytes[pos + k]);
        if (next < low || next > high) return invalid;
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (next & 0x3F);
    }
    return {1 + following, code, false};
}

// The characters of the whole text that one document character stands for.
qsizetype Units(const TDocumentChar& ch)
{
    return ch.LineEnd || QChar::requiresSurrogates(ch.Code) ? 2 : 1;
}

}  // namespace

QString UpperCasedInPlace(const QString& text)
{
    QString upper(text.size(), Qt::Uninitialized);
    QChar* out = upper.data();
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = in[i].unicode();
        if (unit < 0x80) {
            out[i] = unit >= 'a' && unit <= 'z' ? QChar(char16_t(unit - 'a' + 'A')) : in[i];
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && in[i + 1].isLowSurrogate()) {
            const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(unit, in[i + 1].unicode()));
            const bool pair = QChar::requiresSurrogates(up);
            out[i] = pair ? QChar(QChar::highSurrogate(up)) : in[i];
            out[i + 1] = pair ? QChar(QChar::lowSurrogate(up)) : in[i + 1];
            ++i;
        } else {
            const char32_t up = QChar::toUpper(char32_t(unit));
            out[i] = QChar::requiresSurrogates(up) ? in[i] : QChar(char16_t(up));
        }
    }
    return upper;
}

QString DocumentWholeText(QByteArrayView bytes, bool utf8)
{
    QString text;
    text.reserve(bytes.size() + bytes.size() / 32);
    for (qsizetype pos = 0; pos < bytes.size();) {
        const TDocumentChar ch = ReadChar(bytes, pos, utf8);
        if (ch.LineEnd) {
            text += QLatin1String("\r\n");
        } else if (QChar::requiresSurrogates(ch.Code)) {
            text += QChar(QChar::highSurrogate(ch.Code));
            text += QChar(QChar::lowSurrogate(ch.Code));
        } else {
            text += QChar(char16_t(ch.Code));
        }
        pos += ch.Bytes;
    }
    return text;
}

QList<qsizetype> DocumentPositions(QByteArrayView bytes, bool utf8, const QList<qsizetype>& offsets)
{
    QList<qsizetype> positions;
    positions.reserve(offsets.size());
    qsizetype pos = 0;
    qsizetype offset = 0;  // of the character at pos
    for (const qsizetype wanted : offsets) {
        for (;;) {
            if (offset >= wanted || pos >= bytes.size()) {
                positions.append(pos);
                break;
            }
            const TDocumentChar ch = ReadChar(bytes, pos, utf8);
            if (offset + Units(ch) > wanted) {
                // Inside a character: between the CR and the LF of a line end, or inside a pair of
                // surrogates, which starts at pos.
                positions.append(ch.LineEnd && bytes[pos] == '\r' ? pos + 1 : pos);
                break;
            }
            offset += Units(ch);
            pos += ch.Bytes;
        }
    }
    return positions;
}

TTextSearch::TTextSearch(TSearchTarget& target, TSearchMessages& messages) : m_target(target), m_messages(messages) {}

bool TTextSearch::FindNext(const TSearchQuery& query)
{
    return FindStep(query, false);
}

void TTextSearch::Replace(const TSearchQuery& query)
{
    ReplaceFound(query, false);
}

int TTextSearch::ReplaceAll(const TSearchQuery& query)
{
    m_target.BeginUndoStep();
    int count = ReplaceFound(query, true);
    // Each further find step starts right after the text the step before inserted, so it searches
    // the text as it was before that replacement from the end of the match on: the matches are
    // those of one pass over the text from FindPos, and are replaced in one go.
    const QString& find = query.FindText;
    const QString text = m_target.WholeText();
    if (!find.isEmpty() && m_findPos <= text.size()) {
        const QString haystack = query.MatchCase ? text : UpperCasedInPlace(text);
        const QString needle = query.MatchCase ? find : UpperCasedInPlace(find);
        QList<qsizetype> matches;
        for (qsizetype at = haystack.indexOf(needle, m_findPos); at >= 0;
             at = haystack.indexOf(needle, at + find.size()))
            matches.append(at);
        if (!matches.isEmpty()) {
            m_target.Focus();
            m_target.ReplaceMatches(matches, find.size(), query.ReplaceText);
            count += int(matches.size());
        }
    }
    m_target.EndUndoStep();
    // The find step that ends the loop finds nothing.
    m_found = false;
    m_findPos = 0;
    m_messages.Information(QStringLiteral("Replace"), QString::number(count) + QStringLiteral("  replacements made."));
    return count;
}

bool TTextSearch::FindStep(const TSearchQuery& query, bool quiet)
{
    m_found = false;
    const QString& find = query.FindText;
    const QString text = m_target.WholeText();
    qsizetype at = -1;  // index of the match in the whole text
    if (!find.isEmpty() && m_findPos <= text.size()) {
        const QStringView tail = QStringView(text).mid(m_findPos);
        const qsizetype inTail =
            query.MatchCase ? tail.indexOf(find) : UpperCasedInPlace(tail.toString()).indexOf(UpperCasedInPlace(find));
        if (inTail >= 0) at = m_findPos + inTail;
    }
    if (at < 0) {
        if (!quiet) m_messages.Warning(Caption(query.Dialog), NotFoundText);
        m_findPos = 0;
        return false;
    }
    m_findPos = int(at + 1);  // the offset of the match's first character, counted from 1
    m_target.Focus();
    m_target.Select(at, find.size());
    m_found = true;
    m_matchLength = find.size();
    m_findPos += int(find.size() - 1);
    return true;
}

int TTextSearch::ReplaceFound(const TSearchQuery& query, bool quiet)
{
    int count = 0;
    if (!m_found) FindStep(query, quiet);
    if (m_found && m_target.HasSelection()) {
        m_target.ReplaceSelection(query.ReplaceText);
        count = 1;
        m_findPos += int(query.ReplaceText.size() - m_matchLength);
    }
    m_found = false;
    m_target.CollapseSelection();
    return count;
}
