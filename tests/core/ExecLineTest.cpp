/*
 * Checks how a browser's command line is split into a program and its arguments, and where the
 * page's path or address goes in.
 */
#include "core/ExecLine.h"

#include <gtest/gtest.h>

TEST(ExecLine, SplitsLikeADesktopFileAndPutsInTheFile)
{
    // The blank and the tilde show that the path stays one argument, while the address writes the
    // blank as %20.
    const QString page = QStringLiteral("/tmp/my site/~index.html");
    const QString address = QStringLiteral("file:///tmp/my%20site/~index.html");
    struct TCase {
        const char* Line;
        QStringList Command;
    };
    // Without a code for the file, the page goes at the end. An empty program name or an unclosed
    // quote gives an empty list, not part of a command.
    const TCase cases[] = {
        {"firefox", {"firefox", page}},
        {"  firefox   --new-window  ", {"firefox", "--new-window", page}},
        {"firefox %u", {"firefox", address}},
        {"chromium --app=%U", {"chromium", "--app=" + address}},
        {"browser %f --title=\"100%% mine\"", {"browser", page, "--title=100% mine"}},
        {"\"/opt/My Browser/run\" -x", {"/opt/My Browser/run", "-x", page}},
        {"run \"say \\\"hi\\\" \\\\ \\$HOME\"", {"run", "say \"hi\" \\ $HOME", page}},
        {"browser %i %c %k", {"browser", page}},                                           // codes without a value here
        {"sh -c 'rm -rf ~' ; echo", {"sh", "-c", "'rm", "-rf", "~'", ";", "echo", page}},  // no shell
        {"\"\" %f", {}},
        {"", {}},
        {"   ", {}},
        {"firefox \"unclosed", {}},
    };
    for (const TCase& c : cases) EXPECT_EQ(SplitExecLine(QString::fromUtf8(c.Line), page), c.Command) << c.Line;
}
