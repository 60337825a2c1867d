#pragma once
// One section of the INI store: its lines in order, with an index from key to the first line
// that has it. Keys match without regard to letter case.
//
// Lines live in a vector; a removed line leaves an empty slot (a stored line is never empty)
// until the next append finds enough of them to compact. The index is an open-addressing table
// of line positions, hashed on the folded key read straight from the line, plus a plain array for
// the keys "1", "2", ... of numbered lists; reading or writing a list of N lines costs O(N) with
// one allocation per line.

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class TIniSection {
public:
    explicit TIniSection(const QByteArray& name) : m_name(name) {}

    const QByteArray& Name() const { return m_name; }
    bool IsEmpty() const { return LineCount() == 0; }
    qsizetype LineCount() const { return qsizetype(m_lines.size()) - m_removed; }

    // Position of the first line whose key is key, or -1. Positions stay valid until the next Append.
    qsizetype Find(QByteArrayView key) const;
    const QByteArray& LineAt(qsizetype pos) const { return m_lines[size_t(pos)]; }
    // Replaces a line by one with the same key in any letter case.
    void Replace(qsizetype pos, const QByteArray& line) { m_lines[size_t(pos)] = line; }
    // Removes the line at pos, which must be the first line with its key.
    void RemoveFirst(qsizetype pos);
    void Append(const QByteArray& line);

    // Calls f(position, line) for every line in order.
    template <typename F>
    void ForEachLine(F f) const
    {
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (!m_lines[i].isEmpty()) f(qsizetype(i), m_lines[i]);
    }

private:
    struct Slot {
        qint32 line = Empty;  // position of the first line with the key, or Empty / Removed
        qint32 count = 0;     // how many lines have the key
        quint32 hash = 0;     // low bits of the key's hash, checked before the line is read
    };
    static constexpr qint32 Empty = -1;
    static constexpr qint32 Removed = -2;

    Slot* FindEntry(QByteArrayView key) const;
    void Insert(qsizetype pos);
    void Rehash(size_t capacity);
    void Compact();

    QByteArray m_name;
    std::vector<QByteArray> m_lines;
    qsizetype m_removed = 0;
    std::vector<Slot> m_slots;     // hash table of keys
    size_t m_used = 0;             // slots of m_slots not Empty (live or Removed)
    std::vector<Slot> m_numbered;  // keys "1", "2", ... at the index of their number
};

// The key of a line: the text before its first "="; false when the line holds no "=".
bool LineKey(QByteArrayView line, QByteArrayView& key);
