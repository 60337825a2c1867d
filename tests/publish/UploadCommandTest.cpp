// vellumo --upload as a build pipeline runs it: the password from the environment, the host key
// from the user's known hosts, exit statuses that tell a server not reached from a site uploaded.
#include "core/IniFile.h"
#include "support/LoopbackServers.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct TUploadCommand {
    TTestDir dir;
    QString site = dir.Path() + QStringLiteral("site/");
    QString project = site + QStringLiteral("site.Vellumo");
    QString home = dir.Path() + QStringLiteral("home/");
    QString data = dir.Path() + QStringLiteral("xdg/");
    TSftpServer server;

    TUploadCommand()
    {
        QString error;
        EXPECT_TRUE(server.Start(&error)) << error.toStdString();
        WriteBytes(site + QStringLiteral("index.html"), "<h1>#PROJNAME#</h1>\n");
        WriteBytes(site + QStringLiteral("img/a.png"), "png");
        TBigIniFile store(project);
        store.WriteString("Header", "Name", "Demo");
        store.WriteNumberedList("Files", {"index.html", "img/a.png"});
        store.WriteString("FTP", "Protocol", "sftp");
        store.WriteString("FTP", "Host", server.Host().toUtf8());
        store.WriteInteger("FTP", "Port", server.Port());
        store.WriteString("FTP", "Username", server.User().toUtf8());
        store.WriteString("FTP", "Directory", server.RemoteDirectory().toUtf8());
        store.UpdateFile();
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        qputenv("VELLUMO_UPLOAD_PASSWORD", server.Password().toUtf8());
    }
    ~TUploadCommand() { qunsetenv("VELLUMO_UPLOAD_PASSWORD"); }

    TProgramResult Run(const QStringList& arguments)
    {
        return RunProgram(QStringLiteral(VELLUMO_EXE), arguments, data, dir.Path());
    }
};

}  // namespace

TEST(UploadCommandTest, UploadsOnlyToAKnownHostAndSaysWhy)
{
    TUploadCommand command;
    // A new host key is never trusted without a window: nothing is sent.
    TProgramResult run = command.Run({QStringLiteral("--upload"), command.project});
    EXPECT_EQ(run.Status, 4) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(command.server.HostKeyFingerprint().toUtf8())) << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(command.server.Folder() + QStringLiteral("/index.html")));

    // Known from the user's own ssh list, with its port.
    WriteBytes(command.home + QStringLiteral(".ssh/known_hosts"), command.server.KnownHostsLine() + '\n');
    run = command.Run({QStringLiteral("--upload"), command.project, QStringLiteral("--dry-run")});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("index.html - Would be written: new")) << run.Out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(command.server.Folder() + QStringLiteral("/index.html")));

    run = command.Run({QStringLiteral("--upload"), command.project});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadBytes(command.server.Folder() + QStringLiteral("/index.html")), "<h1>Demo</h1>\r\n");
    EXPECT_EQ(ReadBytes(command.server.Folder() + QStringLiteral("/img/a.png")), "png");
    EXPECT_FALSE(run.Out.contains(command.server.Password().toUtf8()));

    qputenv("VELLUMO_UPLOAD_PASSWORD", "wrong");
    run = command.Run({QStringLiteral("--upload"), command.project});
    EXPECT_EQ(run.Status, 4);
    EXPECT_TRUE(run.Err.contains("refused the login")) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains("wrong"));

    // A destination folder belongs to --publish.
    run = command.Run({QStringLiteral("--upload"), command.project, QStringLiteral("--dest"), command.dir.Path()});
    EXPECT_EQ(run.Status, 2);
}
