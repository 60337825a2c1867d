// The exit status of "vellumo --publish" when the engine refuses the roots: 2, with the reason on
// stderr and nothing written.
#include "project/ProjectFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(HeadlessPublish, RefusedRootsExitWithTwo)
{
    TTestDir dir;
    const QString site = dir.Path() + QStringLiteral("site/");
    const QString project = site + QStringLiteral("site.Vellumo");
    WriteBytes(site + QStringLiteral("index.html"), "page");
    WriteBytes(project, "[Header]\r\nName=Demo\r\n[Files]\r\nCount=1\r\n1=index.html\r\n");
    const QByteArray before = ReadBytes(project);
    const QStringList destinations = {dir.Path(), dir.Path() + QString(5000, QLatin1Char('d'))};
    for (const QString& dest : destinations) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.Path() + QStringLiteral("data"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELLUMO_EXE),
                      {QStringLiteral("--publish"), project, QStringLiteral("--dest"), dest});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2) << process.readAllStandardError().constData();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.Path() + QStringLiteral("index.html")));
        EXPECT_EQ(ReadBytes(project), before);  // no statistics
    }
}
