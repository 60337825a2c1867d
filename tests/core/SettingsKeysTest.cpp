/*
 * Checks the tables of settings sections and keys, and the reads and writes that go through them.
 * A stored value passes through the rules of its key, which give a default, a clamped number or
 * the declared spelling of a choice; writes apply the same rules before the file is saved. The
 * last test adds entries to the shared tables, so its names must not match another declaration.
 */
#include "core/SettingsKeys.h"
#include "core/IniFile.h"
#include "core/TextCase.h"
#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QByteArray Folded(const char* text)
{
    return FoldCase(QByteArray(text));
}

}  // namespace

// The store matches sections and keys without regard to letter case, so two declarations that
// differ only in case would be one entry of the file.
TEST(SettingsKeys, EverySectionAndKeyIsDeclaredOnceInADeclaredSection)
{
    QSet<QByteArray> sections;
    QList<QByteArray> patterns;
    for (const TSettingsSection* section : SettingsSectionTable()) {
        EXPECT_FALSE(sections.contains(Folded(section->Name))) << section->Name;
        sections.insert(Folded(section->Name));
        // The name of such a section is only an ending, put after a tag's name: tag A has its text
        // in A_GlobalDefine. That is why it is compared as a suffix below.
        if (section->Kind == TSettingsSection::ListPerName) patterns.append(Folded(section->Name));
    }
    // No fixed section can be taken for the text of a global tag.
    for (const TSettingsSection* section : SettingsSectionTable())
        for (const QByteArray& suffix : std::as_const(patterns))
            if (section->Kind != TSettingsSection::ListPerName)
                EXPECT_FALSE(Folded(section->Name).endsWith(suffix)) << section->Name;

    QSet<QByteArray> keys;
    for (const TSettingKey* key : SettingsKeyTable()) {
        // The section is part of the compared name, so two sections may hold the same key name but
        // one section may not hold it twice.
        const QByteArray where = QByteArray(key->Section->Name) + '/' + key->Name;
        EXPECT_TRUE(SettingsSectionTable().contains(key->Section)) << where.constData();
        EXPECT_EQ(key->Section->Kind, TSettingsSection::Keys) << where.constData();
        EXPECT_FALSE(keys.contains(FoldCase(where))) << where.constData();
        keys.insert(FoldCase(where));
        // A default reads back as itself: it is a number in range, a boolean or one of the choices.
        EXPECT_EQ(SettingValue(*key, key->Default), QByteArray(key->Default)) << where.constData();
    }
}

TEST(SettingsKeys, DamagedValuesFallBackToTheDefaultOrAClamp)
{
    struct TCase {
        const TSettingKey& Key;
        QByteArray Stored;
        QByteArray Read;
    };
    // A number out of range goes to the nearer limit, so 4000 becomes 72 and -12 becomes 6, while
    // text that is no number gives the default 13. A boolean reads 7 as 1. A choice is matched
    // without regard to case or outer blanks and comes back in its declared spelling.
    const TCase cases[] = {
        {SettingsKeys::EditorFontSize, "large", "13"},
        {SettingsKeys::EditorFontSize, "99999999999", "13"},  // past 32 bits: no number at all
        {SettingsKeys::EditorFontSize, "4000", "72"},
        {SettingsKeys::EditorFontSize, "-12", "6"},
        {SettingsKeys::EditorFontSize, "", "13"},
        {SettingsKeys::TabWidth, "0", "1"},
        {SettingsKeys::TabWidth, "0x4", "4"},
        {SettingsKeys::WrapLines, "yes", "0"},
        {SettingsKeys::WrapLines, "7", "1"},
        {SettingsKeys::ColourScheme, "dark", "Dark"},
        {SettingsKeys::ColourScheme, "Purple", "Light"},
        {SettingsKeys::NewFileLineEnd, " lf ", "LF"},
        {SettingsKeys::TagCase, "", "Upper"},
        {SettingsKeys::BrowserCommand, "firefox --new-window", "firefox --new-window"},
    };
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("Vellumo.cfg"));
    for (const TCase& c : cases) {
        WriteBytes(file, "[" + QByteArray(c.Key.Section->Name) + "]\r\n" + c.Key.Name + "=" + c.Stored + "\r\n");
        const TBigIniFile ini(file);
        EXPECT_EQ(ReadSettingBytes(ini, c.Key), c.Read) << c.Key.Name << "=" << c.Stored.constData();
    }
}

TEST(SettingsKeys, WritesKeepTheFileLayoutAndEveryOtherSection)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("Vellumo.cfg"));
    // New sections must come after these bytes. The blank line the store writes behind the last
    // section follows them too, so the prefix check still holds.
    const QByteArray before = "[Options]\r\nTop=5\r\n\r\n[GlobalZorvoTags]\r\nCount=1\r\n1=A\r\n\r\n"
                              "[A_GlobalDefine]\r\nCount=1\r\n1=a\r\n";
    WriteBytes(file, before);
    {
        TBigIniFile ini(file);
        WriteSetting(ini, SettingsKeys::TabWidth, 40);  // clamped as a read would clamp it
        WriteSetting(ini, SettingsKeys::ColourScheme, "dark");
        ini.UpdateFile();
    }
    // A second store reads the saved file, so the checks see what reached the disk.
    const TBigIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Editor", "TabWidth", ""), "16");
    EXPECT_EQ(ini.ReadString("Appearance", "Scheme", ""), "Dark");
    EXPECT_TRUE(ReadBytes(file).startsWith(before));
    EXPECT_EQ(GlobalTagTextSection("A"), "A_GlobalDefine");
    // A key counts as stored only when the file has a line for it, as Top does here; a default is
    // not enough.
    EXPECT_FALSE(SettingStored(ini, SettingsKeys::Left));
    EXPECT_TRUE(SettingStored(ini, SettingsKeys::Top));
}

TEST(SettingsKeys, AFeatureDeclaresItsOwnSectionAndKeysOnceAndNeverAGlobalTagsSection)
{
    // Static because the tables keep the addresses of declared objects, which must therefore
    // outlive this test.
    static constexpr TSettingsSection section{"ProbeFeature", TSettingsSection::Keys};
    static constexpr TSettingsSection sameName{"PROBEFEATURE", TSettingsSection::Keys};
    // Ignoring case, this ends like a tag's text section and would be taken for the text of a tag
    // named Footer.
    static constexpr TSettingsSection tagText{"Footer_globaldefine", TSettingsSection::Keys};
    static constexpr TSettingsSection undeclared{"ProbeUndeclared", TSettingsSection::Keys};
    static constexpr TSettingKey key{&section, "Level", TSettingKey::Integer, "3", 1, 9, ""};
    static constexpr TSettingKey sameKey{&section, "LEVEL", TSettingKey::Text, "", 0, 0, ""};
    static constexpr TSettingKey stray{&undeclared, "Level", TSettingKey::Text, "", 0, 0, ""};

    EXPECT_FALSE(DeclareSettingKey(key));  // its section first
    EXPECT_TRUE(DeclareSettingsSection(section));
    EXPECT_FALSE(DeclareSettingsSection(section));
    EXPECT_FALSE(DeclareSettingsSection(sameName));
    EXPECT_FALSE(DeclareSettingsSection(tagText));
    EXPECT_FALSE(DeclareSettingsSection(SettingsSections::Options));
    EXPECT_TRUE(DeclareSettingKey(key));
    EXPECT_FALSE(DeclareSettingKey(key));
    EXPECT_FALSE(DeclareSettingKey(sameKey));
    EXPECT_FALSE(DeclareSettingKey(stray));
    EXPECT_TRUE(SettingsKeyTable().contains(&key));
    EXPECT_FALSE(SettingsSectionTable().contains(&tagText));

    // Read and checked like the program's own keys.
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("Vellumo.cfg"));
    WriteBytes(file, "[ProbeFeature]\nLevel=12\n");
    // 12 is above the key's maximum of 9, so the read gives that limit and not the default 3.
    EXPECT_EQ(ReadSettingInteger(TBigIniFile(file), key), 9);
}
