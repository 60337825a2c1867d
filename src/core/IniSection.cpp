#include "IniSection.h"

#include "TextCase.h"

namespace {

// Spreads the bits of h over the whole word, so that the low bits that pick a slot differ
// even for keys as alike as "Name" and "Mame".
quint64 Mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// FNV-1a over the folded key; equal for keys that differ only in letter case.
quint64 KeyHash(QByteArrayView key)
{
    quint64 h = 1469598103934665603ull;
    if (IsAscii(key)) {
        for (char c : key) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
        return Mix(h);
    }
    for (char c : FoldCase(key.toByteArray())) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return Mix(h);
}

// The number of a key spelt as a plain decimal number from 1 up ("1", "25"; not "01" or "+1").
bool NumberKey(QByteArrayView key, qsizetype& number)
{
    if (key.isEmpty() || key.size() > 9 || key[0] == '0') return false;
    number = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool LineKey(QByteArrayView line, QByteArrayView& key)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    key = line.first(eq);
    return true;
}

TIniSection::Slot* TIniSection::FindEntry(QByteArrayView key) const
{
    qsizetype number = 0;
    if (NumberKey(key, number) && number < qsizetype(m_numbered.size()) && m_numbered[size_t(number)].line >= 0)
        return const_cast<Slot*>(&m_numbered[size_t(number)]);
    if (m_slots.empty()) return nullptr;
    const quint64 hash = KeyHash(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.line == Empty) return nullptr;
        if (slot.line >= 0 && slot.hash == quint32(hash >> 32)) {
            QByteArrayView other;
            LineKey(m_lines[size_t(slot.line)], other);
            if (SameTextNoCase(key, other)) return const_cast<Slot*>(&slot);
        }
    }
}

qsizetype TIniSection::Find(QByteArrayView key) const
{
    const Slot* slot = FindEntry(key);
    return slot ? slot->line : -1;
}

void TIniSection::Insert(qsizetype pos)
{
    QByteArrayView key;
    if (!LineKey(m_lines[size_t(pos)], key)) return;
    if (Slot* found = FindEntry(key)) {
        ++found->count;  // a later line with a key already held
        return;
    }
    // Numbered-list keys go to a table indexed by their number, which keeps long lists
    // cache-friendly; a number far beyond the lines held goes to the hash table instead.
    qsizetype number = 0;
    if (NumberKey(key, number) && number <= 2 * qsizetype(m_lines.size()) + 1024) {
        if (number >= qsizetype(m_numbered.size())) m_numbered.resize(size_t(number) * 2 + 16);
        m_numbered[size_t(number)] = {qint32(pos), 1, 0};
        return;
    }
    if ((m_used + 1) * 2 > m_slots.size()) {
        Rehash(m_slots.size() * 2);  // indexes every line, this one included
        return;
    }
    const quint64 hash = KeyHash(key);
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].line >= 0) i = (i + 1) & mask;
    if (m_slots[i].line == Empty) ++m_used;
    m_slots[i] = {qint32(pos), 1, quint32(hash >> 32)};
}

void TIniSection::Rehash(size_t capacity)
{
    // Only live keys are kept; a key's count is rebuilt from the lines.
    capacity = qMax<size_t>(capacity, 16);
    while ((m_lines.size() - size_t(m_removed)) * 2 >= capacity) capacity *= 2;
    m_slots.assign(capacity, Slot{});
    m_numbered.clear();
    m_used = 0;
    for (size_t pos = 0; pos < m_lines.size(); ++pos)
        if (!m_lines[pos].isEmpty()) Insert(qsizetype(pos));
}

void TIniSection::Append(const QByteArray& line)
{
    if (m_removed > 16 && m_removed * 2 > qsizetype(m_lines.size())) Compact();
    m_lines.push_back(line);
    Insert(qsizetype(m_lines.size()) - 1);
}

void TIniSection::RemoveFirst(qsizetype pos)
{
    QByteArrayView key;
    LineKey(m_lines[size_t(pos)], key);
    Slot& slot = *FindEntry(key);
    if (--slot.count == 0) {
        slot.line = Removed;
    } else {
        // Several lines had this key: the next one after the removed line now counts.
        qsizetype next = pos + 1;
        QByteArrayView other;
        while (m_lines[size_t(next)].isEmpty() || !LineKey(m_lines[size_t(next)], other) || !SameTextNoCase(key, other))
            ++next;
        slot.line = qint32(next);
    }
    m_lines[size_t(pos)] = QByteArray();
    ++m_removed;
}

void TIniSection::Compact()
{
    std::vector<QByteArray> kept;
    kept.reserve(m_lines.size() - size_t(m_removed));
    for (QByteArray& line : m_lines)
        if (!line.isEmpty()) kept.push_back(std::move(line));
    m_lines = std::move(kept);
    m_removed = 0;
    Rehash(m_slots.size());
}
