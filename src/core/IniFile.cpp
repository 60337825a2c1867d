#include "IniFile.h"

#include "FileIO.h"
#include "TextCase.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <exception>

namespace {

QString FileError(const QString& fileName, const QString& what, const QString& systemMessage)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(fileName), systemMessage);
}

bool HoldsLineBreak(const QByteArray& text)
{
    return text.contains('\n') || text.contains('\r');
}

// Every line of the file is one key: a line break inside a name or a value would make the rest of
// it read as lines of their own (new keys, new sections).
void CheckOneLine(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value))
        throw EInOutError(QStringLiteral("Cannot store the value of %1 in [%2]: it holds a line break.")
                              .arg(QString::fromLocal8Bit(key), QString::fromLocal8Bit(section)));
}

QByteArray ValueOf(const QByteArray& line)
{
    return line.mid(line.indexOf('=') + 1);
}

}  // namespace

// ---- Store -----------------------------------------------------------------------------------

TBigIniFile::TBigIniFile(const QString& fileName) : m_fileName(fileName), m_uncaughtAtStart(std::uncaught_exceptions())
{
    if (!m_fileName.isEmpty()) ReadFile();
    m_modified = false;
}

TBigIniFile::~TBigIniFile()
{
    // A write that already failed was reported to the caller; trying again here would only
    // repeat the error.
    if (m_writeFailed) return;
    // Released while an error unwinds: the change the error interrupted is not written half done.
    if (std::uncaught_exceptions() > m_uncaughtAtStart) return;
    try {
        UpdateFile();
    } catch (const EInOutError& e) {
        qWarning("%s", e.what());
    }
}

void TBigIniFile::ReadFile()
{
    const QFileInfo info(m_fileName);
    if (!info.exists() || info.isDir()) return;
    Parse(ReadRegularFile(m_fileName));
}

void TBigIniFile::LoadFromBytes(const QByteArray& data)
{
    Parse(data);
    m_modified = false;
}

void TBigIniFile::Parse(const QByteArray& raw)
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_current = nullptr;

    // Ctrl-Z ends the file.
    const qsizetype eof = raw.indexOf('\x1A');
    const qsizetype n = eof >= 0 ? eof : raw.size();
    const char* data = raw.constData();

    bool skipping = false;  // inside a repeated section, whose lines are dropped
    TIniSection* current = nullptr;
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && data[end] != '\n' && data[end] != '\r') ++end;
        const QByteArray line(data + start, end - start);
        // A line ends at LF, CR LF or a lone CR.
        start = (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n') ? end + 2 : end + 1;

        if (line.isEmpty()) continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const QByteArray name = line.mid(1, line.size() - 2);
            const QByteArray folded = FoldCase(name);
            // Of sections with the same name only the first one in the file is kept; the lines
            // of the later ones are dropped, not merged.
            skipping = m_sectionIndex.contains(folded);
            if (skipping) continue;
            m_sections.push_back(std::make_unique<TIniSection>(name));
            current = m_sections.back().get();
            m_sectionIndex.insert(folded, current);
            continue;
        }
        if (current && !skipping) current->Append(line);  // lines before the first header belong nowhere
    }
}

QByteArray TBigIniFile::ToBytes() const
{
    qsizetype size = 0;
    for (const auto& section : m_sections) {
        size += section->Name().size() + 6;
        section->ForEachLine([&](qsizetype, const QByteArray& line) { size += line.size() + 2; });
    }
    QByteArray out;
    out.reserve(size);
    for (const auto& section : m_sections) {
        if (section->IsEmpty()) continue;  // a section without lines is not written
        out.append('[').append(section->Name()).append("]\r\n");
        section->ForEachLine([&](qsizetype, const QByteArray& line) { out.append(line).append("\r\n"); });
        out.append("\r\n");
    }
    return out;
}

void TBigIniFile::UpdateFile()
{
    if (m_modified && !m_fileName.isEmpty()) {
        m_writeFailed = true;  // until the file is written
        const QByteArray image = ToBytes();
        // Written to a temporary file in the same folder and renamed over the old one, so a
        // failure leaves the old file as it was.
        TAtomicFile file(m_fileName);
        if (!file.Open() || !file.Write(image) || !file.Commit())
            throw EInOutError(FileError(m_fileName, QStringLiteral("Cannot write"), file.ErrorString()));
    }
    m_modified = false;
    m_writeFailed = false;
}

// ---- Lookups ---------------------------------------------------------------------------------

TIniSection* TBigIniFile::FindSection(const QByteArray& name) const
{
    if (m_current && SameTextNoCase(m_current->Name(), name)) return m_current;
    TIniSection* found = m_sectionIndex.value(FoldCase(name), nullptr);
    if (found) m_current = found;
    return found;
}

TIniSection* TBigIniFile::FindOrAddSection(const QByteArray& name)
{
    if (TIniSection* found = FindSection(name)) return found;
    m_sections.push_back(std::make_unique<TIniSection>(name));
    TIniSection* section = m_sections.back().get();
    m_sectionIndex.insert(FoldCase(name), section);
    m_current = section;
    return section;
}

TStringList TBigIniFile::SectionNames() const
{
    TStringList names;
    names.reserve(qsizetype(m_sections.size()));
    for (const auto& section : m_sections) names.append(section->Name());
    return names;
}

bool TBigIniFile::SectionExists(const QByteArray& section) const
{
    return FindSection(section) != nullptr;
}

// ---- Keys ------------------------------------------------------------------------------------

QByteArray TBigIniFile::ReadString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const
{
    const TIniSection* found = FindSection(section);
    if (!found) return defaultValue;
    const qsizetype pos = found->Find(key);
    return pos < 0 ? defaultValue : ValueOf(found->LineAt(pos));
}

void TBigIniFile::WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    if (key.isEmpty()) {
        if (section.isEmpty() && value.isEmpty()) UpdateFile();
        else EraseSection(section);
        return;
    }
    CheckOneLine(section, key, value);
    WriteLine(*FindOrAddSection(section), key, value);
}

void TBigIniFile::WriteLine(TIniSection& section, const QByteArray& key, const QByteArray& value)
{
    const QByteArray newLine = key + '=' + value;
    const qsizetype pos = section.Find(key);
    if (pos < 0) {
        section.Append(newLine);
        m_modified = true;
    } else if (section.LineAt(pos) != newLine) {
        section.Replace(pos, newLine);
        m_modified = true;
    }
}

bool TBigIniFile::ParseInteger(QByteArrayView value, qint32& result)
{
    if (value.isEmpty()) return false;
    qint64 number = 0;
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        if (value.size() == 2) return false;
        for (qsizetype i = 2; i < value.size(); ++i) {
            const char c = value[i];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return false;
            number = number * 16 + digit;
            if (number > INT32_MAX) return false;
        }
        result = qint32(number);
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (value[0] == '-' || value[0] == '+') {
        negative = value[0] == '-';
        i = 1;
    }
    if (i == value.size()) return false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
        if (number > qint64(INT32_MAX) + 1) return false;
    }
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return false;
    result = qint32(number);
    return true;
}

qint32 TBigIniFile::ReadInteger(const QByteArray& section, const QByteArray& key, qint32 defaultValue) const
{
    qint32 result = 0;
    return ParseInteger(ReadString(section, key, QByteArray()), result) ? result : defaultValue;
}

void TBigIniFile::WriteInteger(const QByteArray& section, const QByteArray& key, qint32 value)
{
    WriteString(section, key, QByteArray::number(value));
}

bool TBigIniFile::ReadBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TBigIniFile::WriteBool(const QByteArray& section, const QByteArray& key, bool value)
{
    WriteString(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void TBigIniFile::ReadSectionValues(const QByteArray& section, TStringList& target) const
{
    const TIniSection* found = FindSection(section);
    if (!found) return;
    target.reserve(target.size() + found->LineCount());
    found->ForEachLine([&](qsizetype, const QByteArray& line) { target.append(line); });
}

void TBigIniFile::EraseSection(const QByteArray& section)
{
    TIniSection* found = FindSection(section);
    if (!found) return;
    m_sectionIndex.remove(FoldCase(section));
    m_current = nullptr;
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->get() == found) {
            m_sections.erase(it);
            break;
        }
    }
    m_modified = true;
}

void TBigIniFile::DeleteKey(const QByteArray& section, const QByteArray& key)
{
    TIniSection* target = FindOrAddSection(section);
    const qsizetype pos = target->Find(key);
    if (pos < 0) return;
    target->RemoveFirst(pos);
    m_modified = true;
}

// ---- Numbered lists --------------------------------------------------------------------------

// Removes the first line with each of the keys "1" to count: one pass over the section, so the
// cost follows the lines held, not the count.
void TBigIniFile::RemoveNumberedKeys(TIniSection& section, qint32 count)
{
    std::vector<qsizetype> doomed;
    section.ForEachLine([&](qsizetype pos, const QByteArray& line) {
        QByteArrayView key;
        qint32 number = 0;
        // Only the plain decimal spelling counts: "01" or "+1" is not the key "1".
        if (LineKey(line, key) && ParseInteger(key, number) && number >= 1 && number <= count && key[0] != '0' &&
            key[0] != '+' && section.Find(key) == pos)
            doomed.push_back(pos);
    });
    for (qsizetype pos : doomed) section.RemoveFirst(pos);
    if (!doomed.empty()) m_modified = true;
}

void TBigIniFile::ReadNumberedList(const QByteArray& section, TStringList& target) const
{
    qint32 count = ReadInteger(section, "Count", 0);
    if (count <= 0) return;
    const TIniSection* found = FindSection(section);
    // Missing entries read as empty lines, but a damaged "Count" far beyond what the section
    // holds must not ask for billions of them.
    const qsizetype held = found ? found->LineCount() : 0;
    count = qint32(qMin<qsizetype>(count, held + MaxMissingListEntries));
    target.reserve(target.size() + count);
    for (qint32 i = 1; i <= count; ++i) {
        if (!found) {
            target.append(QByteArray());
            continue;
        }
        const qsizetype pos = found->Find(QByteArray::number(i));
        target.append(pos < 0 ? QByteArray() : ValueOf(found->LineAt(pos)));
    }
}

void TBigIniFile::WriteNumberedList(const QByteArray& section, const TStringList& source)
{
    // Checked before anything changes: a refused entry leaves the whole list as it was.
    CheckOneLine(section, QByteArrayLiteral("Count"), QByteArray());
    for (qsizetype j = 0; j < source.size(); ++j) CheckOneLine(section, QByteArray::number(j + 1), source[j]);
    TStringList before;
    ReadSectionValues(section, before);
    const qint32 oldCount = ReadInteger(section, QByteArrayLiteral("Count"), 0);
    WriteInteger(section, QByteArrayLiteral("Count"), qint32(source.size()));
    const bool wasModified = m_modified;
    RemoveNumberedKeys(*FindSection(section), oldCount);
    TIniSection& target = *FindSection(section);
    for (qsizetype j = 0; j < source.size(); ++j) WriteLine(target, QByteArray::number(j + 1), source[j]);

    // Rewriting a list with the same content leaves an unchanged store unchanged.
    if (!wasModified) {
        const TIniSection* now = FindSection(section);
        bool same = now && now->LineCount() == before.size();
        if (same) {
            qsizetype i = 0;
            now->ForEachLine([&](qsizetype, const QByteArray& line) { same = same && line == before[i++]; });
        }
        m_modified = !same;
    }
}
