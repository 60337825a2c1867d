#include "GlobalTagImport.h"

#include "core/IniFile.h"
#include "core/TextCase.h"
#include "tags/ZorvoTags.h"

QList<QByteArray> AddGlobalZorvoTags(const QString& settingsFile, const QString& sourceFile)
{
    const QByteArray list = ZorvoTagSections::Global;
    const QByteArray suffix = ZorvoTagSections::GlobalDefineSuffix;

    const TBigIniFile source(sourceFile);
    TStringList offered;
    source.ReadNumberedList(list, offered);

    TBigIniFile settings(settingsFile);
    TStringList names;
    settings.ReadNumberedList(list, names);
    QList<QByteArray> added;
    for (const QByteArray& name : std::as_const(offered)) {
        if (name.isEmpty()) continue;
        bool held = false;
        for (const QByteArray& existing : std::as_const(names)) held = held || SameTextNoCase(existing, name);
        if (held) continue;
        TStringList text;
        source.ReadNumberedList(name + suffix, text);
        settings.WriteNumberedList(name + suffix, text);
        names.append(name);
        added.append(name);
    }
    if (!added.isEmpty()) {
        settings.WriteNumberedList(list, names);
        settings.UpdateFile();
    }
    return added;
}
