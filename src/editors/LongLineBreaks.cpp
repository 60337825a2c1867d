/*
 * Splits long lines with extra LF bytes and does the bookkeeping that hides them again. AddBreaks
 * returns the split text and fills m_breaks; after that each insertion and deletion has to be
 * reported before it happens, with its origin, or the stored positions drift away from the
 * document. The queries search m_breaks by halving, so it must stay strictly ascending.
 */
#include "editors/LongLineBreaks.h"

#include <algorithm>

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

QByteArray TLongLineBreaks::AddBreaks(QByteArrayView text, qsizetype longerThan, bool utf8)
{
    Clear();
    QByteArray result;
    result.reserve(text.size() + text.size() / PieceBytes + 1);
    qsizetype copied = 0;  // of text, into result
    qsizetype lineStart = 0;
    // The extra pass at i == text.size() takes the end of the text as a line end, so a last line
    // without one is cut too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsLineEnd(text[i])) continue;
        if (i - lineStart > longerThan) {
            // With longerThan 4000, a line of 5000 bytes is cut at 2048 and 4096 of text; the
            // first LF shifts what follows, so 2048 and 4097 are stored. As cut stays below i, no
            // piece is empty.
            for (qsizetype cut = lineStart + PieceBytes; cut < i; cut += PieceBytes) {
                while (utf8 && cut < i && IsContinuationByte(text[cut])) ++cut;
                if (cut >= i) break;
                result.append(text.sliced(copied, cut - copied));
                copied = cut;
                m_breaks.push_back(result.size());
                result.append('\n');
            }
        }
        lineStart = i + 1;
    }
    result.append(text.sliced(copied));
    return result;
}

void TLongLineBreaks::Clear()
{
    m_breaks.clear();
    m_done.clear();
    m_undone.clear();
}

void TLongLineBreaks::BeforeInsert(qsizetype position, qsizetype length, TChange change)
{
    // A new edit ends what redo could bring back.
    if (change == TChange::User) m_undone.clear();
    // A break exactly at position moves right, since the new bytes go in before it.
    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), position);
    for (auto it = first; it != m_breaks.end(); ++it) *it += length;
    if (change == TChange::User) return;
    std::vector<TTakenText>& taken = change == TChange::Undo ? m_done : m_undone;
    // Only the latest kept deletion can match; if its position or length differs, no breaks come
    // back.
    if (taken.empty() || taken.back().Position != position || taken.back().Length != length) return;
    std::vector<qsizetype> restored;
    restored.reserve(taken.back().Offsets.size());
    for (const qsizetype offset : taken.back().Offsets) restored.push_back(position + offset);
    // The shift above left no break from position up to position + length, so the restored ones
    // fit in as one block. A break at 104, taken by deleting 10 bytes at 100, was kept as offset 4
    // and returns to 104.
    m_breaks.insert(std::lower_bound(m_breaks.begin(), m_breaks.end(), position), restored.begin(), restored.end());
    taken.pop_back();
}

void TLongLineBreaks::BeforeDelete(qsizetype position, qsizetype length, TChange change)
{
    if (change == TChange::User) m_undone.clear();
    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), position);
    const auto last = std::lower_bound(first, m_breaks.end(), position + length);
    // Every deletion is kept, with or without breaks, so that an undo or redo finds its own.
    TTakenText taken{position, length, {}};
    for (auto it = first; it != last; ++it) taken.Offsets.push_back(*it - position);
    (change == TChange::Undo ? m_undone : m_done).push_back(std::move(taken));
    for (auto it = last; it != m_breaks.end(); ++it) *it -= length;
    // Comes last because erasing invalidates first and last, which the loops above still need.
    m_breaks.erase(first, last);
}

QByteArray TLongLineBreaks::Without(QByteArrayView document, qsizetype start, qsizetype end) const
{
    QByteArray result;
    result.reserve(end - start);
    qsizetype copied = start;
    for (auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), start); it != m_breaks.end() && *it < end; ++it) {
        result.append(document.sliced(copied, *it - copied));
        copied = *it + 1;
    }
    result.append(document.sliced(copied, end - copied));
    return result;
}

qsizetype TLongLineBreaks::CountBefore(qsizetype position) const
{
    return std::lower_bound(m_breaks.begin(), m_breaks.end(), position) - m_breaks.begin();
}

qsizetype TLongLineBreaks::DocumentPosition(qsizetype textPosition) const
{
    // Break i sits at m_breaks[i] in the document and at m_breaks[i] - i in the text without
    // breaks; the breaks before textPosition are those at a text position below it.
    qsizetype low = 0, high = qsizetype(m_breaks.size());
    // With breaks at 2048 and 4097, text position 2048 stays 2048, before the break, and 2049
    // becomes 2050.
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (m_breaks[size_t(middle)] - middle < textPosition) low = middle + 1;
        else high = middle;
    }
    return textPosition + low;
}

bool TLongLineBreaks::IsBreak(qsizetype position) const
{
    return std::binary_search(m_breaks.begin(), m_breaks.end(), position);
}
