#pragma once
// TSettingsValues: the values of the settings file's keys (SettingsKeys.h) held in memory, read
// once from the file; what the program's parts look up while they run, so that nothing re-reads
// the file (which may hold thousands of global tags) per editor or per keystroke.

#include "core/SettingsKeys.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class TBigIniFile;

class TSettingsValues {
public:
    // Every key of the table from the store, checked as ReadSettingBytes checks it.
    void Load(const TBigIniFile& ini);

    // The value of key: the one set or loaded, else its default.
    QByteArray Bytes(const TSettingKey& key) const;
    QString Text(const TSettingKey& key) const;
    int Integer(const TSettingKey& key) const;
    bool Bool(const TSettingKey& key) const;

    // Sets key to value, checked and clamped as a read would be.
    void Set(const TSettingKey& key, const QByteArray& value);
    void Set(const TSettingKey& key, const QString& value);
    void Set(const TSettingKey& key, int value);
    void Set(const TSettingKey& key, bool value);
    void Set(const TSettingKey& key, const char* value) { Set(key, QByteArray(value)); }

    // The keys of the table whose values here differ from those in other.
    QList<const TSettingKey*> Differences(const TSettingsValues& other) const;
    // Writes keys into the store (the caller calls UpdateFile).
    void WriteTo(TBigIniFile& ini, const QList<const TSettingKey*>& keys) const;

private:
    QHash<const TSettingKey*, QByteArray> m_values;
};

// Whether the dark colour scheme is chosen.
inline bool DarkColourScheme(const TSettingsValues& values)
{
    return values.Bytes(SettingsKeys::ColourScheme) == "Dark";
}
