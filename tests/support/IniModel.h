/*
 * Checks the INI store against a second implementation whose correctness can be seen by reading
 * it. TModel keeps sections in file order with their raw lines and scans from the front, so the
 * first match wins wherever names repeat. RunIniOps loads one starting file into a TBigIniFile,
 * copies its sections into a TModel, then decodes bytes into operations and applies each to both.
 * The two are compared after every operation, so a mismatch is reported at the step that caused
 * it. At the end the file image is loaded again to see that it survives a round trip.
 */
#pragma once
// A plain model of the INI store, written for clarity (linear searches, a list of lines per
// section), and a driver that runs a sequence of operations given as bytes on both the real
// store and the model, comparing the file image, the modified flag and every value read.
// Used by a unit test with random sequences and by a fuzz target.

#include "core/IniFile.h"
#include "core/TextCase.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <string>

namespace inimodel {

// Lines stay whole, as "key=value" text, so a line without '=' and a repeated key keep their place
// in the file image.
struct TModelSection {
    QByteArray name;
    QList<QByteArray> lines;
};

// Splits at the first '=': "a=b=c" has the key "a". A line without '=', such as "name", has no
// key; the result is then false and key is left as it was.
inline bool KeyOf(const QByteArray& line, QByteArray& key)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    key = line.left(eq);
    return true;
}

class TModel {
public:
    // Must match the store's Modified() after every operation, so a write that changes nothing has
    // to leave it alone.
    bool modified = false;
    QList<TModelSection> sections;

    // The pointer leads into the sections list, so it must not be used after a section is added or
    // removed.
    TModelSection* Section(const QByteArray& name)
    {
        for (auto& s : sections)
            if (SameTextNoCase(s.name, name)) return &s;
        return nullptr;
    }
    // Adding an empty section does not set modified, because ToBytes leaves out sections without
    // lines and the file image stays the same.
    TModelSection& SectionOrNew(const QByteArray& name)
    {
        if (TModelSection* s = Section(name)) return *s;
        sections.append({name, {}});
        return sections.last();
    }
    // Among duplicates the first line wins: with 1=x and 1=y, key "1" means x, and y shows up once
    // x is deleted. The result is -1 when no key matches.
    static qsizetype FirstLine(const TModelSection& s, const QByteArray& key)
    {
        for (qsizetype i = 0; i < s.lines.size(); ++i) {
            QByteArray k;
            if (KeyOf(s.lines[i], k) && SameTextNoCase(k, key)) return i;
        }
        return -1;
    }
    // A key that exists with nothing after '=' gives an empty value; def is for a missing section
    // or key. The value starts after the first '=', so "a=b=c" gives "b=c".
    QByteArray ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def)
    {
        TModelSection* s = Section(section);
        if (!s) return def;
        const qsizetype i = FirstLine(*s, key);
        return i < 0 ? def : s->lines[i].mid(s->lines[i].indexOf('=') + 1);
    }
    // Parsing is shared with the store, so the comparison covers which text is read and not how it
    // becomes a number.
    qint32 ReadInteger(const QByteArray& section, const QByteArray& key, qint32 def)
    {
        qint32 v = 0;
        return TBigIniFile::ParseInteger(ReadString(section, key, QByteArray()), v) ? v : def;
    }
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
    {
        // An empty key is a command, not a line: it erases the section, or, with section and value
        // empty too, just clears the modified flag.
        if (key.isEmpty()) {
            if (section.isEmpty() && value.isEmpty()) modified = false;
            else EraseSection(section);
            return;
        }
        TModelSection& s = SectionOrNew(section);
        const QByteArray line = key + '=' + value;
        // A key that holds '=' is not found again: "a=b" with value 1 makes the line "a=b=1",
        // whose key is "a", so writing it twice appends two lines.
        const qsizetype i = FirstLine(s, key);
        if (i < 0) {
            s.lines.append(line);
            modified = true;
        } else if (s.lines[i] != line) {
            // The whole line was compared, case included, so writing NAME=v over Name=v counts as
            // a change and takes the new spelling.
            s.lines[i] = line;
            modified = true;
        }
    }
    void DeleteKey(const QByteArray& section, const QByteArray& key)
    {
        // A missing section is created even though there is nothing to delete. That fixes its
        // place in the order, which shows once a later write gives it a line.
        TModelSection& s = SectionOrNew(section);
        const qsizetype i = FirstLine(s, key);
        if (i < 0) return;
        s.lines.removeAt(i);
        modified = true;
    }
    // Removes the first section of that name with all its lines; without a match the modified flag
    // stays as it is.
    void EraseSection(const QByteArray& section)
    {
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (SameTextNoCase(sections[i].name, section)) {
                sections.removeAt(i);
                modified = true;
                return;
            }
        }
    }
    TStringList ReadNumberedList(const QByteArray& section)
    {
        TStringList out;
        const qint32 count = ReadInteger(section, "Count", 0);
        TModelSection* s = Section(section);
        // Bounds the loop when Count is far larger than the section: Count=2000000000 with 3 lines
        // gives 65539 entries. Numbers without a line give empty strings, and a negative count
        // gives an empty list.
        const qsizetype limit = qMin<qsizetype>(count, (s ? s->lines.size() : 0) + 65536);
        for (qsizetype i = 1; i <= limit; ++i) out.append(ReadString(section, QByteArray::number(i), QByteArray()));
        return out;
    }
    void WriteNumberedList(const QByteArray& section, const TStringList& source)
    {
        TModelSection* s = Section(section);
        const TStringList before = s ? s->lines : TStringList();
        const qint32 oldCount = ReadInteger(section, "Count", 0);
        WriteString(section, "Count", QByteArray::number(source.size()));
        // Taken after Count is written, so a changed Count already makes it true. The deletes and
        // writes below set the flag even when they restore the same lines; the last line then
        // corrects it. With Count=2, 1=a, 2=b, writing a and b again is no change, but if Count
        // stood last, the lines move and it is one.
        const bool was = modified;
        // One line goes per number, so of 1=x and 1=y the second remains, and the write below
        // replaces it in place.
        for (qint32 i = 1; i <= oldCount; ++i) DeleteKey(section, QByteArray::number(i));
        for (qsizetype j = 0; j < source.size(); ++j) WriteString(section, QByteArray::number(j + 1), source[j]);
        if (!was) modified = Section(section)->lines != before;
    }
    // Sections without lines are skipped; the others end with a blank line, as in "[S]", "a=1",
    // "".
    QByteArray ToBytes() const
    {
        QByteArray out;
        for (const auto& s : sections) {
            if (s.lines.isEmpty()) continue;
            out += '[' + s.name + "]\r\n";
            for (const auto& l : s.lines) out += l + "\r\n";
            out += "\r\n";
        }
        return out;
    }
};

// Runs the operations encoded in data on a fresh store and a fresh model. False, with a reason,
// at the first difference. Counts stay small so the model's plain loops stay quick.
inline bool RunIniOps(const uint8_t* data, size_t size, std::string* why)
{
    // Names come in pairs that differ in case alone, also outside ASCII. The literals are split
    // because a hex escape would otherwise swallow the letters b and e that follow it.
    static const QByteArray sections[] = {"S",
                                          "s",
                                          "Files",
                                          "FILES",
                                          "\xC3\x9C"
                                          "ber",
                                          "\xC3\xBC"
                                          "BER",
                                          ""};
    // "01" and "+1" equal 1 as numbers but are different keys as text, and "a=b" puts the
    // separator inside a key.
    static const QByteArray keys[] = {"Count",
                                      "count",
                                      "1",
                                      "2",
                                      "3",
                                      "01",
                                      "+1",
                                      "Name",
                                      "NAME",
                                      "a=b",
                                      "a",
                                      "\xC3\x89t\xC3\xA9",
                                      "\xC3\xA9T\xC3\x89",
                                      "x",
                                      ""};
    static const QByteArray values[] = {"", "1", "2", "3", "0x2", "-1", "v", "V", "a=b", "\xFF", "12", "99999999999"};
    size_t at = 0;
    // Past the end of the data it gives 0, so an operation cut short still completes and any byte
    // string is a valid sequence.
    const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
    const auto pick = [&](const auto& table) -> const QByteArray& {
        return table[next() % (sizeof(table) / sizeof(table[0]))];
    };

    // Duplicate keys only come from files, so both start from one that has them.
    TBigIniFile ini{QString()};
    ini.LoadFromBytes("[S]\r\na=1\r\nA=2\r\n1=x\r\n1=y\r\nCount=2\r\nname\r\n"
                      "[Files]\r\nCount=3\r\n1=a\r\n2=b\r\n2=c\r\n3=d\r\n2=e\r\n");
    TModel model;
    // The model takes its sections from the loaded store rather than parsing the text, so both
    // start equal and differences come from the operations.
    for (const QByteArray& name : ini.SectionNames()) {
        model.sections.append({name, {}});
        ini.ReadSectionValues(name, model.sections.last().lines);
    }
    // An operation takes at least three bytes: kind, section and key, even where the key is not
    // used. For example 0, 0, 7, 6 writes the value "v" to key "Name" in section "S".
    while (at < size) {
        const unsigned op = next() % 7;
        const QByteArray& section = pick(sections);
        const QByteArray& key = pick(keys);
        switch (op) {
        case 0:
        case 1: {
            const QByteArray& value = pick(values);
            ini.WriteString(section, key, value);
            model.WriteString(section, key, value);
            break;
        }
        case 2:
            ini.DeleteKey(section, key);
            model.DeleteKey(section, key);
            break;
        case 3:
            // Erasing needs a second draw, so sections live long enough to gather lines.
            if (next() % 4 == 0) {
                ini.EraseSection(section);
                model.EraseSection(section);
            }
            break;
        case 4: {
            TStringList list;
            const unsigned n = next() % 12;
            for (unsigned i = 0; i < n; ++i) list.append(pick(values));
            ini.WriteNumberedList(section, list);
            model.WriteNumberedList(section, list);
            break;
        }
        case 5: {
            TStringList got;
            ini.ReadNumberedList(section, got);
            if (got != model.ReadNumberedList(section)) {
                if (why) *why = "numbered list differs";
                return false;
            }
            break;
        }
        case 6:
            if (ini.ReadString(section, key, "?") != model.ReadString(section, key, "?")) {
                if (why) *why = "value differs for key " + key.toStdString();
                return false;
            }
            break;
        }
        // Compared after reads too, so a read that changes the store is noticed.
        if (ini.ToBytes() != model.ToBytes()) {
            if (why) *why = "file image differs after operation " + std::to_string(op);
            return false;
        }
        if (ini.Modified() != model.modified) {
            if (why) *why = "modified flag differs after operation " + std::to_string(op);
            return false;
        }
    }
    // What was written reads back the same.
    TBigIniFile reread{QString()};
    reread.LoadFromBytes(ini.ToBytes());
    if (reread.ToBytes() != ini.ToBytes()) {
        if (why) *why = "write and read again differs";
        return false;
    }
    return true;
}

}  // namespace inimodel
