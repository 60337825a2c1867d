// The custom tags file as the HTML editor reads it: the names in alphabetical order and a tag's
// texts, every line ended by CR LF, with missing sections read as empty texts.
#include "tags/CustomTags.h"

#include "core/InOutError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QByteArray File = "[CustomTags]\r\nCount=4\r\n1=note\r\n2=Box\r\n3=apple\r\n4=Zed\r\n"
                        "[BeforeBox]\r\nCount=2\r\n1=<div class=\"box\">\r\n2=  <p>\r\n"
                        "[AfterBOX]\r\nCount=1\r\n1=</p></div>\r\n"
                        "[Beforenote]\r\nCount=1\r\n1=<!-- note -->\r\n";

}  // namespace

TEST(CustomTags, NamesAreSortedAlphabeticallyWhateverTheirCaseAndOrder)
{
    TTestDir dir;
    WriteBytes(dir.File(QStringLiteral("CustTags.cfg")), File);
    EXPECT_EQ(SortedCustomTagNames(dir.File(QStringLiteral("CustTags.cfg"))),
              (TStringList{"apple", "Box", "note", "Zed"}));
    // A file that does not exist lists nothing.
    EXPECT_TRUE(SortedCustomTagNames(dir.File(QStringLiteral("none.cfg"))).isEmpty());
}

TEST(CustomTags, TextsEndEveryLineWithCarriageReturnAndLineFeed)
{
    TTestDir dir;
    const QString path = dir.File(QStringLiteral("CustTags.cfg"));
    WriteBytes(path, File);
    struct TCase {
        const char* Name;
        QByteArray Before, After;
    };
    const TCase cases[] = {
        // Section names match whatever their letter case.
        {"Box", "<div class=\"box\">\r\n  <p>\r\n", "</p></div>\r\n"},
        // Only one section, or none at all: the missing text is empty.
        {"note", "<!-- note -->\r\n", ""},
        {"apple", "", ""},
        {"unlisted", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCustomTagTexts texts = ReadCustomTagTexts(path, c.Name);
        EXPECT_EQ(texts.Before, c.Before);
        EXPECT_EQ(texts.After, c.After);
    }
}

TEST(CustomTags, NameTakenIgnoresLetterCaseOnly)
{
    const TStringList names{"Box", "Äpfel"};
    EXPECT_TRUE(CustomTagNameTaken(names, "box"));
    EXPECT_TRUE(CustomTagNameTaken(names, "äPFEL"));
    EXPECT_FALSE(CustomTagNameTaken(names, "Boxes"));
    EXPECT_FALSE(CustomTagNameTaken(names, "Bo"));
}
