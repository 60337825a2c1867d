#pragma once
// The settings file (Vellumo.cfg): every section and key it holds, declared once here with its
// type and default, and the typed reads and writes over the INI store that every part of the
// program uses for them. Nothing else spells a section or key of this file.
//
// Most sections hold keys. Two hold numbered lists ("Count" and 1..Count): the recent projects
// and the names of the global ZorvoTags. The texts of the global tags are a variable set of
// sections, one per tag, named after the tag: they are declared as a name pattern.

#include "core/IniFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct TSettingsSection {
    enum TKind {
        Keys,          // named keys, declared in SettingsKeys
        NumberedList,  // a list of values
        ListPerName    // one numbered list per name: the section is that name followed by Name
    };
    const char* Name;  // for ListPerName the suffix: the pattern "*" + Name
    TKind Kind;
};

// X(identifier, name, kind): every section of the file.
#define VELLUMO_SETTINGS_SECTIONS(X)                                                                                   \
    X(Options, "Options", Keys)                                                                                        \
    X(RecentProjects, "ProjMRU", NumberedList)                                                                         \
    X(Internet, "Internet", Keys)                                                                                      \
    X(GlobalZorvoTags, "GlobalZorvoTags", NumberedList)                                                                \
    X(GlobalZorvoTagText, "_GlobalDefine", ListPerName)                                                                \
    X(Editor, "Editor", Keys)                                                                                          \
    X(Appearance, "Appearance", Keys)                                                                                  \
    X(Browser, "Browser", Keys)                                                                                        \
    X(Publishing, "Publishing", Keys)

namespace SettingsSections {
#define VELLUMO_DECLARE_SECTION(id, name, kind) inline constexpr TSettingsSection id{name, TSettingsSection::kind};
VELLUMO_SETTINGS_SECTIONS(VELLUMO_DECLARE_SECTION)
#undef VELLUMO_DECLARE_SECTION
}  // namespace SettingsSections

struct TSettingKey {
    enum TType {
        Text,
        Integer,  // clamped to Minimum..Maximum when read
        Bool,     // "1" or "0"
        Choice    // one of Choices (a '|'-separated list), compared without regard to letter case
    };
    const TSettingsSection* Section;
    const char* Name;
    TType Type;
    const char* Default;  // as the file would hold it
    int Minimum;
    int Maximum;
    const char* Choices;
};

// X(identifier, section, name, type, default, minimum, maximum, choices): every key of the
// sections of keys. A section named here that is not declared above does not compile.
//  - Options: the main window's place and the last project. A "Top" of -1 (or none) means the
//    window was never placed: it opens maximized.
//  - Internet: the about box's addresses, each empty unless set.
//  - Editor: the source editors' look, the line ends of new files, the letter case of the tags the
//    insertion commands write.
//  - Appearance: the colours of the editors, the preview and the log.
//  - Browser: the web browser F5 starts, as a desktop file's Exec line; empty: the desktop's default.
//  - Publishing: how many files no longer listed a publish run removes without asking.
#define VELLUMO_SETTINGS_KEYS(X)                                                                                       \
    X(LastFile, Options, "LastFile", Text, "", 0, 0, "")                                                               \
    X(Top, Options, "Top", Integer, "0", -1000000, 1000000, "")                                                        \
    X(Left, Options, "Left", Integer, "0", -1000000, 1000000, "")                                                      \
    X(Width, Options, "Width", Integer, "0", 0, 1000000, "")                                                           \
    X(Height, Options, "Height", Integer, "0", 0, 1000000, "")                                                         \
    X(Max, Options, "Max", Bool, "0", 0, 0, "")                                                                        \
    X(UpdateUrl, Internet, "UpdateURL", Text, "", 0, 0, "")                                                            \
    X(WebPage, Internet, "WebPage", Text, "", 0, 0, "")                                                                \
    X(FeedbackEMail, Internet, "FeedbackEMail", Text, "", 0, 0, "")                                                    \
    X(EditorFont, Editor, "Font", Text, "Courier New", 0, 0, "")                                                       \
    X(EditorFontSize, Editor, "FontSize", Integer, "13", 6, 72, "")                                                    \
    X(TabWidth, Editor, "TabWidth", Integer, "8", 1, 16, "")                                                           \
    X(IndentWithSpaces, Editor, "IndentWithSpaces", Bool, "0", 0, 0, "")                                               \
    X(NewFileLineEnd, Editor, "NewFileLineEnd", Choice, "CRLF", 0, 0, "CRLF|LF")                                       \
    X(ShowWhiteSpace, Editor, "ShowWhiteSpace", Bool, "0", 0, 0, "")                                                   \
    X(WrapLines, Editor, "WrapLines", Bool, "0", 0, 0, "")                                                             \
    X(TagCase, Editor, "TagCase", Choice, "Upper", 0, 0, "Upper|Lower")                                                \
    X(ColourScheme, Appearance, "Scheme", Choice, "Light", 0, 0, "Light|Dark")                                         \
    X(BrowserCommand, Browser, "Command", Text, "", 0, 0, "")                                                          \
    X(MaxDeletes, Publishing, "MaxDeletes", Integer, "50", 0, 100000, "")

namespace SettingsKeys {
#define VELLUMO_DECLARE_KEY(id, section, name, type, fallback, minimum, maximum, choices)                              \
    inline constexpr TSettingKey id{                                                                                   \
        &SettingsSections::section, name, TSettingKey::type, fallback, minimum, maximum, choices};
VELLUMO_SETTINGS_KEYS(VELLUMO_DECLARE_KEY)
#undef VELLUMO_DECLARE_KEY
}  // namespace SettingsKeys

// Every section and every key above, in the order declared, then those features declared.
const QList<const TSettingsSection*>& SettingsSectionTable();
const QList<const TSettingKey*>& SettingsKeyTable();

// A feature that keeps a setting of its own (one built apart from the program, or living in the
// tests) declares its section and keys once, when it is installed; they must outlive the program's
// use of them (constants). Refused (false) when a section of that name, or a key of that name in
// its section, is declared already (letter case aside), or the key's section is not declared; a
// section whose name a list per name could make ("FOO_GlobalDefine") is refused too.
bool DeclareSettingsSection(const TSettingsSection& section);
bool DeclareSettingKey(const TSettingKey& key);

// The section that holds the text of the global tag name: name + "_GlobalDefine".
QByteArray GlobalTagTextSection(const QByteArray& name);

// Typed reads: a missing or damaged value (text where a number is expected, a choice that is not
// one) gives the key's default; a number out of range is clamped to it.
QByteArray ReadSettingBytes(const TBigIniFile& ini, const TSettingKey& key);
QString ReadSettingText(const TBigIniFile& ini, const TSettingKey& key);
int ReadSettingInteger(const TBigIniFile& ini, const TSettingKey& key);
// The same with another default, for keys whose default depends on the moment (a window's size).
int ReadSettingInteger(const TBigIniFile& ini, const TSettingKey& key, int defaultValue);
bool ReadSettingBool(const TBigIniFile& ini, const TSettingKey& key);
bool SettingStored(const TBigIniFile& ini, const TSettingKey& key);

// The stored form of a value; it is checked as a read would check it.
QByteArray SettingValue(const TSettingKey& key, const QByteArray& stored);

void WriteSetting(TBigIniFile& ini, const TSettingKey& key, const QByteArray& value);
void WriteSetting(TBigIniFile& ini, const TSettingKey& key, const QString& value);
void WriteSetting(TBigIniFile& ini, const TSettingKey& key, int value);
void WriteSetting(TBigIniFile& ini, const TSettingKey& key, bool value);
// Without this a text literal would pick the bool overload.
inline void WriteSetting(TBigIniFile& ini, const TSettingKey& key, const char* value)
{
    WriteSetting(ini, key, QByteArray(value));
}
