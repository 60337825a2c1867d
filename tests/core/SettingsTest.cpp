#include "core/Settings.h"
#include "core/IniFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TStringList Mru(const QString& settings)
{
    TStringList list;
    TBigIniFile(settings).ReadNumberedList("ProjMRU", list);
    return list;
}

QString MakeProject(const TTestDir& dir, const QString& name)
{
    const QString path = dir.File(name);
    WriteBytes(path, "[Header]\r\nName=x\r\n");
    return path;
}

}  // namespace

TEST(Settings, NoFileMeansDefaultsAndMaximized)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    const TStartSettings start = ReadStartSettings(settings);
    EXPECT_TRUE(start.Options.LastFile.isEmpty());
    EXPECT_EQ(start.Top, 0);
    EXPECT_EQ(start.Left, 0);

    TWindowState current;
    current.Width = 800;
    current.Height = 600;
    const TWindowState restored = RestoreWindowState(settings, current);
    EXPECT_EQ(restored.Show, TWindowShow::Maximized);

    // Shut down while maximized: no size is written.
    WriteSettings(settings, start.Options, restored);
    TBigIniFile ini(settings);
    EXPECT_EQ(ini.ReadString("Options", "Max", ""), "1");
    EXPECT_EQ(ini.ReadString("Options", "Width", "none"), "none");
    EXPECT_EQ(ini.ReadString("Options", "Height", "none"), "none");
}

TEST(Settings, WriteAndRestoreByWindowState)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    TOptionsRecord options{QStringLiteral("/site/a.Vellumo")};

    WriteSettings(settings, options, {40, 30, 900, 700, TWindowShow::Normal});
    TBigIniFile ini(settings);
    EXPECT_EQ(ini.ReadString("Options", "Max", ""), "0");
    EXPECT_EQ(ini.ReadInteger("Options", "Width", 0), 900);
    EXPECT_EQ(ini.ReadInteger("Options", "Height", 0), 700);

    const TStartSettings start = ReadStartSettings(settings);
    EXPECT_EQ(start.Options.LastFile, options.LastFile);
    EXPECT_EQ(start.Top, 40);
    EXPECT_EQ(start.Left, 30);
    TWindowState restored = RestoreWindowState(settings, {0, 0, 100, 100, TWindowShow::Maximized});
    EXPECT_EQ(restored.Show, TWindowShow::Normal);
    EXPECT_EQ(restored.Width, 900);
    EXPECT_EQ(restored.Height, 700);

    // Maximized keeps the stored normal size; minimized writes neither flag nor size.
    WriteSettings(settings, options, {1, 2, 300, 200, TWindowShow::Maximized});
    TBigIniFile afterMax(settings);
    EXPECT_EQ(afterMax.ReadString("Options", "Max", ""), "1");
    EXPECT_EQ(afterMax.ReadInteger("Options", "Width", 0), 900);
    WriteSettings(settings, options, {5, 6, 10, 10, TWindowShow::Minimized});
    TBigIniFile afterMin(settings);
    EXPECT_EQ(afterMin.ReadString("Options", "Max", ""), "1");
    EXPECT_EQ(afterMin.ReadInteger("Options", "Width", 0), 900);
    EXPECT_EQ(afterMin.ReadInteger("Options", "Top", 0), 5);
}

TEST(Settings, TopOfMinusOneMaximizes)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    WriteBytes(settings, "[Options]\r\nTop=-1\r\nMax=0\r\nWidth=500\r\nHeight=400\r\n");
    EXPECT_EQ(RestoreWindowState(settings, {}).Show, TWindowShow::Maximized);
    WriteBytes(settings, "[Options]\r\nTop=3\r\nMax=0\r\n");
    const TWindowState r = RestoreWindowState(settings, {0, 0, 640, 480, TWindowShow::Normal});
    EXPECT_EQ(r.Show, TWindowShow::Normal);
    EXPECT_EQ(r.Width, 640);  // no stored size: the current one
}

TEST(Settings, RecentProjectsKeepTenMostRecent)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    QStringList projects;
    for (int i = 0; i < 11; ++i) projects.append(MakeProject(dir, QStringLiteral("p%1.Vellumo").arg(i)));
    for (const QString& p : projects) AddToRecent(settings, p);

    TStringList mru = Mru(settings);
    ASSERT_EQ(mru.size(), 10);
    EXPECT_EQ(mru.first(), projects[10].toLocal8Bit());
    EXPECT_EQ(mru.last(), projects[1].toLocal8Bit());

    // An entry already held moves to the head; a blank path only prunes.
    AddToRecent(settings, projects[5]);
    mru = Mru(settings);
    EXPECT_EQ(mru.size(), 10);
    EXPECT_EQ(mru.first(), projects[5].toLocal8Bit());
    EXPECT_EQ(mru.count(projects[5].toLocal8Bit()), 1);

    QFile::remove(projects[9]);
    AddToRecent(settings, QStringLiteral("  "));
    mru = Mru(settings);
    EXPECT_EQ(mru.size(), 9);
    EXPECT_FALSE(mru.contains(projects[9].toLocal8Bit()));
}

TEST(Settings, RecentMenuDropsDeletedProjects)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    const QString a = MakeProject(dir, QStringLiteral("a.Vellumo"));
    const QString b = MakeProject(dir, QStringLiteral("b.Vellumo"));
    AddToRecent(settings, a);
    AddToRecent(settings, b);
    QFile::remove(a);
    EXPECT_EQ(ReadRecentProjects(settings), QStringList{b});
    EXPECT_EQ(Mru(settings), TStringList{b.toLocal8Bit()});

    // Unchanged list: the file is not rewritten.
    const QDateTime before = QFileInfo(settings).lastModified();
    QFile f(settings);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(before.addSecs(-60), QFileDevice::FileModificationTime);
    f.close();
    ReadRecentProjects(settings);
    EXPECT_EQ(QFileInfo(settings).lastModified(), before.addSecs(-60));
}

TEST(Settings, RecentProjectsMatchPathsTheFileSystemWay)
{
    TTestDir dir;
    const QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    const QString lower = MakeProject(dir, QStringLiteral("site.vellumo"));
    const QString upper = MakeProject(dir, QStringLiteral("SITE.vellumo"));
    AddToRecent(settings, lower);
    AddToRecent(settings, upper);
    // On a case-sensitive file system these are two projects.
    EXPECT_EQ(Mru(settings).size(), 2);
}
