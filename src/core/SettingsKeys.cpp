/*
 * Keeps the tables of known sections and keys, and converts values between their stored bytes and
 * typed form. The tables start with what the header declares and grow through the two declaring
 * functions, a section before its keys; they take no lock, so declaring must not overlap other use
 * of the tables. Typed writes, and reads that use a key's own default, pass through SettingValue,
 * so both apply the same checks.
 */
#include "core/SettingsKeys.h"

namespace {

// Tries the stored text, then the key's default, then 0, and clamps the result. For EditorFontSize
// (default 13, range 6 to 72) "100" gives "72" and "abc" gives "13".
QByteArray IntegerValue(const TSettingKey& key, const QByteArray& stored)
{
    qint32 value = 0;
    if (!TBigIniFile::ParseInteger(stored, value) && !TBigIniFile::ParseInteger(key.Default, value)) value = 0;
    return QByteArray::number(qBound(key.Minimum, value, key.Maximum));
}

// Any number but 0 becomes "1", so "5" reads as set. The default is returned unchecked and must
// itself be "1" or "0".
QByteArray BoolValue(const TSettingKey& key, const QByteArray& stored)
{
    qint32 value = 0;
    if (!TBigIniFile::ParseInteger(stored, value)) return key.Default;
    return value != 0 ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

// Returns the spelling declared in Choices, not the stored one: " lf " gives "LF" for
// NewFileLineEnd. Callers can therefore compare exactly.
QByteArray ChoiceValue(const TSettingKey& key, const QByteArray& stored)
{
    const QByteArray trimmed = stored.trimmed();
    for (const QByteArray& choice : QByteArray(key.Choices).split('|'))
        if (choice.compare(trimmed, Qt::CaseInsensitive) == 0) return choice;
    return key.Default;
}

QList<const TSettingsSection*>& Sections()
{
// The macro ends in a comma because the section list puts nothing between its entries.
#define VELLUMO_SECTION_ADDRESS(id, name, kind) &SettingsSections::id,
    // Being local, the table is built on first use, so even a declaration made during static
    // initialization finds it filled.
    static QList<const TSettingsSection*> table = {VELLUMO_SETTINGS_SECTIONS(VELLUMO_SECTION_ADDRESS)};
#undef VELLUMO_SECTION_ADDRESS
    return table;
}

QList<const TSettingKey*>& Keys()
{
#define VELLUMO_KEY_ADDRESS(id, ...) &SettingsKeys::id,
    static QList<const TSettingKey*> table = {VELLUMO_SETTINGS_KEYS(VELLUMO_KEY_ADDRESS)};
#undef VELLUMO_KEY_ADDRESS
    return table;
}

bool SameName(const char* a, const char* b)
{
    return QByteArray(a).compare(QByteArray(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const QList<const TSettingsSection*>& SettingsSectionTable()
{
    return Sections();
}

const QList<const TSettingKey*>& SettingsKeyTable()
{
    return Keys();
}

bool DeclareSettingsSection(const TSettingsSection& section)
{
    for (const TSettingsSection* known : Sections()) {
        if (known == &section || SameName(known->Name, section.Name)) return false;
        // Such a name would be one of the sections a list per name makes (a global tag's text).
        if (known->Kind == TSettingsSection::ListPerName &&
            QByteArray(section.Name).toUpper().endsWith(QByteArray(known->Name).toUpper()))
            return false;
    }
    Sections().append(&section);
    return true;
}

bool DeclareSettingKey(const TSettingKey& key)
{
    // Compares addresses, not names: the key must point to the very section object that was
    // declared, not to a copy.
    if (!Sections().contains(key.Section)) return false;
    // The same key name may occur in different sections.
    for (const TSettingKey* known : Keys())
        if (known == &key || (known->Section == key.Section && SameName(known->Name, key.Name))) return false;
    Keys().append(&key);
    return true;
}

QByteArray GlobalTagTextSection(const QByteArray& name)
{
    return name + SettingsSections::GlobalZorvoTagText.Name;
}

QByteArray SettingValue(const TSettingKey& key, const QByteArray& stored)
{
    switch (key.Type) {
    case TSettingKey::Integer:
        return IntegerValue(key, stored);
    case TSettingKey::Bool:
        return BoolValue(key, stored);
    case TSettingKey::Choice:
        return ChoiceValue(key, stored);
    // Text is stored and read as it stands, without trimming.
    case TSettingKey::Text:
        break;
    }
    return stored;
}

bool SettingStored(const TBigIniFile& ini, const TSettingKey& key)
{
    // No stored value can hold a line break, so this default never comes back from a stored key.
    static const QByteArray absent = QByteArrayLiteral("\n");
    // Looks at the raw value, so a damaged one counts as stored although a typed read would give
    // the default.
    return ini.ReadString(key.Section->Name, key.Name, absent) != absent;
}

QByteArray ReadSettingBytes(const TBigIniFile& ini, const TSettingKey& key)
{
    return SettingValue(key, ini.ReadString(key.Section->Name, key.Name, key.Default));
}

QString ReadSettingText(const TBigIniFile& ini, const TSettingKey& key)
{
    return QString::fromLocal8Bit(ReadSettingBytes(ini, key));
}

// For an Integer key the bytes are already a clamped decimal number, so toInt cannot fail.
int ReadSettingInteger(const TBigIniFile& ini, const TSettingKey& key)
{
    return ReadSettingBytes(ini, key).toInt();
}

int ReadSettingInteger(const TBigIniFile& ini, const TSettingKey& key, int defaultValue)
{
    qint32 value = 0;
    if (!TBigIniFile::ParseInteger(ini.ReadString(key.Section->Name, key.Name, QByteArray()), value))
        return defaultValue;
    // Only a stored number is clamped; defaultValue is returned as given, even outside the key's
    // range.
    return qBound(key.Minimum, value, key.Maximum);
}

bool ReadSettingBool(const TBigIniFile& ini, const TSettingKey& key)
{
    return ReadSettingBytes(ini, key) == "1";
}

// The other overloads end here. The value is corrected before it is stored: 100 for EditorFontSize
// is written as "72". The caller still has to call UpdateFile, as WriteSettings does.
void WriteSetting(TBigIniFile& ini, const TSettingKey& key, const QByteArray& value)
{
    ini.WriteString(key.Section->Name, key.Name, SettingValue(key, value));
}

void WriteSetting(TBigIniFile& ini, const TSettingKey& key, const QString& value)
{
    // Must stay the same encoding that ReadSettingText decodes.
    WriteSetting(ini, key, value.toLocal8Bit());
}

void WriteSetting(TBigIniFile& ini, const TSettingKey& key, int value)
{
    WriteSetting(ini, key, QByteArray::number(value));
}

void WriteSetting(TBigIniFile& ini, const TSettingKey& key, bool value)
{
    WriteSetting(ini, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}
