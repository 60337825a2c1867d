/*
 * Imports the tags of an offered file into a settings file twice, to show that the first run adds
 * just what the user lacks and the second changes nothing.
 */
#include "tags/GlobalTagImport.h"
#include "core/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(GlobalTagImport, AddsMissingTagsAndKeepsTheUsersOwn)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    const QString offered = dir.File(QStringLiteral("tags.cfg"));
    WriteBytes(settings, "[Options]\r\nMax=1\r\n\r\n[GlobalZorvoTags]\r\nCount=1\r\n1=Badge\r\n\r\n"
                         "[Badge_GlobalDefine]\r\nCount=1\r\n1=mine\r\n");
    WriteBytes(offered, "[GlobalZorvoTags]\r\nCount=2\r\n1=BADGE\r\n2=Motto\r\n\r\n"
                        "[BADGE_GlobalDefine]\r\nCount=1\r\n1=theirs\r\n\r\n"
                        "[Motto_GlobalDefine]\r\nCount=2\r\n1=Fresh\r\n2=daily\r\n");

    // The offered BADGE counts as the user's Badge, whatever its letter case, so Motto alone is
    // added and returned.
    EXPECT_EQ(AddGlobalZorvoTags(settings, offered), QList<QByteArray>{"Motto"});
    TBigIniFile ini(settings);
    TStringList names, badge, motto;
    ini.ReadNumberedList("GlobalZorvoTags", names);
    ini.ReadNumberedList("Badge_GlobalDefine", badge);
    ini.ReadNumberedList("Motto_GlobalDefine", motto);
    EXPECT_EQ(names, (TStringList{"Badge", "Motto"}));
    // The definition has to be skipped along with the name: copying the offered section would put
    // theirs in place of the user's text.
    EXPECT_EQ(badge, TStringList{"mine"});
    EXPECT_EQ(motto, (TStringList{"Fresh", "daily"}));
    // Sections that have nothing to do with tags must survive the rewriting of the settings file.
    EXPECT_EQ(ini.ReadString("Options", "Max", ""), "1");

    // A second import adds nothing and leaves the file alone.
    const QByteArray before = ReadBytes(settings);
    EXPECT_TRUE(AddGlobalZorvoTags(settings, offered).isEmpty());
    EXPECT_EQ(ReadBytes(settings), before);
}
