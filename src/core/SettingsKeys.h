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
        ListPerName    // one numbered list per name: the section is the name followed by Suffix
    };
    const char* Name;  // for ListPerName the suffix that follows the name
    TKind Kind;
};

namespace SettingsSections {
inline constexpr TSettingsSection Options{"Options", TSettingsSection::Keys};
inline constexpr TSettingsSection RecentProjects{"ProjMRU", TSettingsSection::NumberedList};
inline constexpr TSettingsSection Internet{"Internet", TSettingsSection::Keys};
inline constexpr TSettingsSection GlobalZorvoTags{"GlobalZorvoTags", TSettingsSection::NumberedList};
inline constexpr TSettingsSection GlobalZorvoTagText{"_GlobalDefine", TSettingsSection::ListPerName};
inline constexpr TSettingsSection Editor{"Editor", TSettingsSection::Keys};
inline constexpr TSettingsSection Appearance{"Appearance", TSettingsSection::Keys};
inline constexpr TSettingsSection Browser{"Browser", TSettingsSection::Keys};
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
    int Minimum = 0;
    int Maximum = 0;
    const char* Choices = "";
};

namespace SettingsKeys {
// The main window's place and the last project.
inline constexpr TSettingKey LastFile{&SettingsSections::Options, "LastFile", TSettingKey::Text, ""};
// -1 (or none) means the window was never placed: it opens maximized.
inline constexpr TSettingKey Top{&SettingsSections::Options, "Top", TSettingKey::Integer, "0", -1000000, 1000000};
inline constexpr TSettingKey Left{&SettingsSections::Options, "Left", TSettingKey::Integer, "0", -1000000, 1000000};
inline constexpr TSettingKey Width{&SettingsSections::Options, "Width", TSettingKey::Integer, "0", 0, 1000000};
inline constexpr TSettingKey Height{&SettingsSections::Options, "Height", TSettingKey::Integer, "0", 0, 1000000};
inline constexpr TSettingKey Max{&SettingsSections::Options, "Max", TSettingKey::Bool, "0"};
// The about box's addresses, each empty unless set.
inline constexpr TSettingKey UpdateUrl{&SettingsSections::Internet, "UpdateURL", TSettingKey::Text, ""};
inline constexpr TSettingKey WebPage{&SettingsSections::Internet, "WebPage", TSettingKey::Text, ""};
inline constexpr TSettingKey FeedbackEMail{&SettingsSections::Internet, "FeedbackEMail", TSettingKey::Text, ""};
// The source editors.
inline constexpr TSettingKey EditorFont{&SettingsSections::Editor, "Font", TSettingKey::Text, "Courier New"};
inline constexpr TSettingKey EditorFontSize{&SettingsSections::Editor, "FontSize", TSettingKey::Integer, "13", 6, 72};
inline constexpr TSettingKey TabWidth{&SettingsSections::Editor, "TabWidth", TSettingKey::Integer, "8", 1, 16};
inline constexpr TSettingKey IndentWithSpaces{&SettingsSections::Editor, "IndentWithSpaces", TSettingKey::Bool, "0"};
inline constexpr TSettingKey NewFileLineEnd{&SettingsSections::Editor, "NewFileLineEnd", TSettingKey::Choice, "CRLF",
                                            0, 0, "CRLF|LF"};
inline constexpr TSettingKey ShowWhiteSpace{&SettingsSections::Editor, "ShowWhiteSpace", TSettingKey::Bool, "0"};
inline constexpr TSettingKey WrapLines{&SettingsSections::Editor, "WrapLines", TSettingKey::Bool, "0"};
// The letter case of the tags the insertion commands write.
inline constexpr TSettingKey TagCase{&SettingsSections::Editor, "TagCase", TSettingKey::Choice, "Upper", 0, 0,
                                     "Upper|Lower"};
// The colours of the editors, the preview and the log.
inline constexpr TSettingKey ColourScheme{&SettingsSections::Appearance, "Scheme", TSettingKey::Choice, "Light", 0, 0,
                                          "Light|Dark"};
// The web browser F5 starts, as a desktop file's Exec line; empty: the desktop's default.
inline constexpr TSettingKey BrowserCommand{&SettingsSections::Browser, "Command", TSettingKey::Text, ""};
}  // namespace SettingsKeys

// Every section and every key above, in the order declared.
const QList<const TSettingsSection*>& SettingsSectionTable();
const QList<const TSettingKey*>& SettingsKeyTable();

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
