#pragma once
// TBigIniFile: one INI file held in memory as ordered sections of raw lines.
//
// Every file the program keeps for itself (settings, projects, custom tags, update definitions)
// goes through this store. Section names and keys match without regard to letter case, values
// are kept verbatim, and the whole file is written back in one pass when something changed.
// Texts are bytes as they stand in the file.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "InOutError.h"
#include "IniSection.h"

#include <memory>
#include <vector>

using TStringList = QList<QByteArray>;

class TBigIniFile {
public:
    // Size of the chunks in which files are transferred; it bounds nothing.
    static constexpr qint64 TextBufferSize = 0x7FFFF;

    // Binds the store to fileName and reads it when it names an existing file. A missing file
    // (or a folder) gives an empty store; a file that exists but cannot be read, or that is not a
    // regular file (a FIFO, a device), throws EInOutError.
    explicit TBigIniFile(const QString& fileName);

    // Writes the file back when the store was changed. Callers that change a store call
    // UpdateFile() themselves before releasing it, so that a failed write reaches them; the write
    // done here is a last resort and can only warn. It is not tried again after a failed UpdateFile,
    // nor when the store is released while an exception unwinds.
    virtual ~TBigIniFile();

    TBigIniFile(const TBigIniFile&) = delete;
    TBigIniFile& operator=(const TBigIniFile&) = delete;

    const QString& FileName() const { return m_fileName; }
    bool Modified() const { return m_modified; }

    virtual QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                                  const QByteArray& defaultValue) const;
    // A section name, key or value that holds CR or LF is refused with EInOutError (naming the key)
    // and nothing changes: every entry of the file is one line. The same holds for the entries of
    // WriteNumberedList, which checks them all before it changes anything.
    virtual void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    virtual qint32 ReadInteger(const QByteArray& section, const QByteArray& key, qint32 defaultValue) const;
    virtual void WriteInteger(const QByteArray& section, const QByteArray& key, qint32 value);
    virtual bool ReadBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const;
    virtual void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    virtual void ReadSectionValues(const QByteArray& section, TStringList& target) const;
    virtual void EraseSection(const QByteArray& section);
    virtual void DeleteKey(const QByteArray& section, const QByteArray& key);
    // Writes the file atomically when the store is modified and bound to a file, then clears the
    // modified flag. Every write is checked (a full disk too); on failure it throws EInOutError
    // with the system's message and leaves content, flag and file as they were, byte for byte.
    virtual void UpdateFile();

    void ReadNumberedList(const QByteArray& section, TStringList& target) const;
    void WriteNumberedList(const QByteArray& section, const TStringList& source);

    // Section names in file order.
    TStringList SectionNames() const;
    bool SectionExists(const QByteArray& section) const;

    // The file image as UpdateFile writes it, and its reverse (content replaced, flag cleared).
    QByteArray ToBytes() const;
    void LoadFromBytes(const QByteArray& data);

    // Parses a numeric value as ReadInteger does; false when it is not a 32-bit number.
    static bool ParseInteger(QByteArrayView value, qint32& result);

private:
    // How many missing entries past the lines a section holds a numbered list still reads.
    static constexpr qsizetype MaxMissingListEntries = 65536;

    TIniSection* FindSection(const QByteArray& name) const;
    void WriteLine(TIniSection& section, const QByteArray& key, const QByteArray& value);
    TIniSection* FindOrAddSection(const QByteArray& name);
    void RemoveNumberedKeys(TIniSection& section, qint32 count);
    void ReadFile();
    void Parse(const QByteArray& data);

    QString m_fileName;
    bool m_modified = false;
    bool m_writeFailed = false;  // the last UpdateFile threw
    int m_uncaughtAtStart = 0;   // exceptions unwinding when the store was made
    std::vector<std::unique_ptr<TIniSection>> m_sections;
    QHash<QByteArray, TIniSection*> m_sectionIndex;  // folded name -> section
    // The section found last: runs of lookups in one section skip the index.
    mutable TIniSection* m_current = nullptr;
};
