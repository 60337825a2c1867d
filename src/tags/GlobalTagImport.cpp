/*
 * Copies global tags from one settings-like file into another, skipping names the target already
 * holds. Both files are read first, texts are then copied tag by tag, and the list of names is
 * written last, followed by a single save.
 */
#include "GlobalTagImport.h"

#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "core/TextCase.h"
#include "tags/ZorvoTags.h"

#include <QSet>

QList<QByteArray> AddGlobalZorvoTags(const QString& settingsFile, const QString& sourceFile)
{
    const QByteArray list = SettingsSections::GlobalZorvoTags.Name;
    const QByteArray suffix = SettingsSections::GlobalZorvoTagText.Name;

    const TBigIniFile source(sourceFile);
    TStringList offered;
    source.ReadNumberedList(list, offered);

    TBigIniFile settings(settingsFile);
    TStringList names;
    settings.ReadNumberedList(list, names);
    // The names held, in the folded form in which the store matches section names.
    QSet<QByteArray> held;
    held.reserve(names.size() + offered.size());
    for (const QByteArray& name : std::as_const(names)) held.insert(FoldCase(name));
    QList<QByteArray> added;
    for (const QByteArray& name : std::as_const(offered)) {
        if (name.isEmpty()) continue;
        const QByteArray folded = FoldCase(name);
        if (held.contains(folded)) continue;
        // Also guards against repeats within the source: of "Menu" and "MENU" only the first is
        // added.
        held.insert(folded);
        TStringList text;
        source.ReadNumberedList(name + suffix, text);
        settings.WriteNumberedList(name + suffix, text);
        names.append(name);
        added.append(name);
    }
    // With nothing new the settings file is not written at all.
    if (!added.isEmpty()) {
        settings.WriteNumberedList(list, names);
        settings.UpdateFile();
    }
    return added;
}
