/*
 * Reads and writes tag names and texts as numbered lists in an ini file. A small store value
 * carries the file path, the section of the names and the suffix that turns a name into its text
 * section, so the same functions serve project and settings files. Nothing is cached here: each
 * read or write opens the file anew.
 */
#include "tags/ZorvoTagStore.h"

#include "core/SettingsKeys.h"
#include "project/ProjectFile.h"
#include "tags/ZorvoTags.h"

namespace {

// The built-in tokens in the order the tag lists show them.
const char* const BuiltInTokens[] = {
    "#PROJNAME#",
    "#PROJAUTHOR#",
    "#PROJEMAIL#",
    "#PROJDESC#",
    "#PROJCREATED#",
    "#PROJMODIFIED#",
    "#PROJTAGLINE#",
    "#PROJPUBLISHDATE#",
    "#PROJPUBLISHTIME#",
    "#PROJLASTPUBLISHEDTIME#",
    "#PROJLASTPUBLISHEDDATE#",
    "#PROJLASTPUBLISHEDBY#",
    "#PROJPUBLISHEDCOUNT#",
};

void AppendTokens(QStringList& out, const TZorvoTagStore& store)
{
    // ZorvoToken adds the "#" at both ends, so the name MENU is listed as "#MENU#". Duplicates
    // stay: a name found in both stores appears twice.
    for (const QByteArray& name : ReadZorvoTagNames(store)) out.append(QString::fromUtf8(ZorvoToken(name)));
}

}  // namespace

TZorvoTagStore GlobalZorvoTagStore(const QString& settingsFile)
{
    return {settingsFile, SettingsSections::GlobalZorvoTags.Name, SettingsSections::GlobalZorvoTagText.Name, true};
}

TZorvoTagStore ProjectZorvoTagStore(const QString& projectFile)
{
    return {projectFile, ProjectFile::SecZorvoTags, ProjectFile::DefineSuffix, false};
}

QByteArray ZorvoTagName(const QString& typed)
{
    QByteArray name = typed.toUtf8();
    // In UTF-8 the bytes of letters beyond ASCII are all 0x80 or higher, so this bytewise pass
    // cannot split one: "menü" becomes "MENü". A CR LF pair turns into two spaces, as each byte is
    // replaced by itself.
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        else if (c == '\r' || c == '\n') c = ' ';  // a name is one line of the file
    }
    return name;
}

TStringList ReadZorvoTagNames(const TZorvoTagStore& store)
{
    TBigIniFile file(store.File);
    TStringList names;
    file.ReadNumberedList(store.ListSection, names);
    return names;
}

TStringList ReadZorvoTagText(const TZorvoTagStore& store, const QByteArray& name)
{
    TBigIniFile file(store.File);
    TStringList lines;
    file.ReadNumberedList(name + store.Suffix, lines);
    return lines;
}

void WriteZorvoTagNames(const TZorvoTagStore& store, const TStringList& names)
{
    TBigIniFile file(store.File);
    file.WriteNumberedList(store.ListSection, names);
    file.UpdateFile();
}

void WriteZorvoTagText(const TZorvoTagStore& store, const QByteArray& name, const TStringList& lines)
{
    TBigIniFile file(store.File);
    file.WriteNumberedList(name + store.Suffix, lines);
    file.UpdateFile();
}

void WriteZorvoTag(const TZorvoTagStore& store, const TStringList& names, const QByteArray& name,
                   const TStringList& lines)
{
    // One file object takes both lists, so names and text share a single save instead of two that
    // could fail in between.
    TBigIniFile file(store.File);
    file.WriteNumberedList(store.ListSection, names);
    file.WriteNumberedList(name + store.Suffix, lines);
    file.UpdateFile();
}

void EraseZorvoTag(const TZorvoTagStore& store, const QByteArray& name, const TStringList& names)
{
    TBigIniFile file(store.File);
    file.EraseSection(name + store.Suffix);
    // The caller must have taken name out of names already; otherwise the tag stays listed, with
    // empty text.
    file.WriteNumberedList(store.ListSection, names);
    file.UpdateFile();
}

QStringList ZorvoTagListEntries(const QString& projectFile, const QString& settingsFile)
{
    QStringList entries;
    for (const char* token : BuiltInTokens) entries.append(QString::fromLatin1(token));
    if (!projectFile.isEmpty()) AppendTokens(entries, ProjectZorvoTagStore(projectFile));
    AppendTokens(entries, GlobalZorvoTagStore(settingsFile));
    return entries;
}
