/*
 * Holds setting values in a hash keyed by the address of each key object, so a copy of a key would
 * not find its entry. The typed getters convert what Bytes returns, and the typed setters all end
 * in the QByteArray overload of Set, which passes the value through SettingValue before storing
 * it.
 */
#include "core/SettingsValues.h"

#include "core/IniFile.h"

void TSettingsValues::Load(const TBigIniFile& ini)
{
    m_values.clear();
    for (const TSettingKey* key : SettingsKeyTable()) m_values.insert(key, ReadSettingBytes(ini, *key));
}

QByteArray TSettingsValues::Bytes(const TSettingKey& key) const
{
    const auto found = m_values.constFind(&key);
    return found == m_values.constEnd() ? QByteArray(key.Default) : *found;
}

QString TSettingsValues::Text(const TSettingKey& key) const
{
    return QString::fromLocal8Bit(Bytes(key));
}

int TSettingsValues::Integer(const TSettingKey& key) const
{
    // Text that is not a whole number gives 0.
    return Bytes(key).toInt();
}

bool TSettingsValues::Bool(const TSettingKey& key) const
{
    return Bytes(key) == "1";
}

void TSettingsValues::Set(const TSettingKey& key, const QByteArray& value)
{
    // A value is one line of the file.
    QByteArray line = value;
    // Each character is replaced on its own, so "a\r\nb" becomes "a", two blanks, "b".
    line.replace('\r', ' ').replace('\n', ' ');
    m_values.insert(&key, SettingValue(key, line));
}

void TSettingsValues::Set(const TSettingKey& key, const QString& value)
{
    Set(key, value.toLocal8Bit());
}

void TSettingsValues::Set(const TSettingKey& key, int value)
{
    Set(key, QByteArray::number(value));
}

void TSettingsValues::Set(const TSettingKey& key, bool value)
{
    Set(key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

QList<const TSettingKey*> TSettingsValues::Differences(const TSettingsValues& other) const
{
    QList<const TSettingKey*> keys;
    // Comparing through Bytes makes a key with no entry equal to one stored with its default.
    for (const TSettingKey* key : SettingsKeyTable())
        if (Bytes(*key) != other.Bytes(*key)) keys.append(key);
    return keys;
}

void TSettingsValues::WriteTo(TBigIniFile& ini, const QList<const TSettingKey*>& keys) const
{
    // A key with no entry is written with its default.
    for (const TSettingKey* key : keys) WriteSetting(ini, *key, Bytes(*key));
}
