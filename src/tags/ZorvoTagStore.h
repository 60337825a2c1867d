#pragma once
// The two stores of ZorvoTags and the editors' tag list. Project tags live in the project file
// (names in "ZorvoTags", the text of NAME in NAME + "_Define"), global tags in the settings file
// ("GlobalZorvoTags", NAME + "_GlobalDefine"). Both are numbered lists; a listed name without a
// text section is a tag with empty text. Every write opens the file, changes it and saves it
// before it returns (EInOutError when the file cannot be read or written).

#include "core/IniFile.h"

#include <QString>
#include <QStringList>

struct TZorvoTagStore {
    QString File;
    QByteArray ListSection;
    QByteArray Suffix;
    // Whether adding a tag writes the name list at once (the global store) or leaves it to Save.
    bool WritesListOnAdd = false;
};

TZorvoTagStore GlobalZorvoTagStore(const QString& settingsFile);
TZorvoTagStore ProjectZorvoTagStore(const QString& projectFile);

// A name as the editors store it: one line, the letters a to z in upper case.
QByteArray ZorvoTagName(const QString& typed);

TStringList ReadZorvoTagNames(const TZorvoTagStore& store);
TStringList ReadZorvoTagText(const TZorvoTagStore& store, const QByteArray& name);
void WriteZorvoTagNames(const TZorvoTagStore& store, const TStringList& names);
void WriteZorvoTagText(const TZorvoTagStore& store, const QByteArray& name, const TStringList& lines);
// Writes the names and the text of one tag in one save.
void WriteZorvoTag(const TZorvoTagStore& store, const TStringList& names, const QByteArray& name,
                   const TStringList& lines);
// Removes the text section of name and writes the remaining names, in one save.
void EraseZorvoTag(const TZorvoTagStore& store, const QByteArray& name, const TStringList& names);

// The editors' tag list: the thirteen built-in tokens, then the tokens of the project's tags when
// projectFile is not empty, then those of the global tags, each list in its order.
QStringList ZorvoTagListEntries(const QString& projectFile, const QString& settingsFile);
