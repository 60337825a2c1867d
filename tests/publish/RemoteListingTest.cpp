// What the folder listings of FTP and SFTP servers say of each entry.
#include "publish/RemoteListing.h"

#include <gtest/gtest.h>

TEST(RemoteListingTest, EntriesOfLsLines)
{
    const QByteArray listing =
        "total 24\r\n"
        "drwxr-xr-x    2 1000     1000         4096 Dec 18 10:00 img\r\n"
        "-rw-r--r--    1 1000     1000         1983 Dec 18 10:31 about.html\r\n"
        "-rw-r--r--    1 ftp      ftp      12345678 Jan  3  2025 my page.html\r\n"
        "-rw-r--r--    1 ftp      ftp             5 Jan  3  2025  leading blank\r\n"
        "lrwxrwxrwx    1 ftp      ftp            11 Jan  3 09:15 latest -> about.html\r\n"
        "-rw-------    1 ftp      ftp            65 Dec 18 10:00 .vellumo-0123456789abcdef.part\n"
        "drwxr-xr-x    3 ftp      ftp          4096 Dec 18 10:00 .\n"
        "drwxr-xr-x    3 ftp      ftp          4096 Dec 18 10:00 ..\n"
        "-rw-r--r--    1 ftp      ftp          many Dec 18 10:00 no-size\n"
        "-rw-r--r-- 1 ftp ftp 7 Dec 18\n"
        "binary \x01\x02 junk\n";
    const QList<TRemoteEntry> entries = ParseRemoteListing(listing);
    struct TExpected {
        const char* Name;
        bool Folder, Link;
        qint64 Size;
    } const expected[] = {
        {"img", true, false, 4096},
        {"about.html", false, false, 1983},
        {"my page.html", false, false, 12345678},
        {" leading blank", false, false, 5},
        {"latest", false, true, 11},
        {".vellumo-0123456789abcdef.part", false, false, 65},
    };
    ASSERT_EQ(entries.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(entries[i].Name, QByteArray(expected[i].Name));
        EXPECT_EQ(entries[i].Folder, expected[i].Folder);
        EXPECT_EQ(entries[i].Link, expected[i].Link);
        EXPECT_EQ(entries[i].Size, expected[i].Size);
    }
}
