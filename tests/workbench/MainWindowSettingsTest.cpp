// The window side of the settings: position at creation, state and size at the first show,
// maximized at every show, written back at shut-down.
#include "support/MainWindowFixture.h"

#include "core/IniFile.h"

#include <QDir>

namespace {

// Opens the file anew on each call, so a test sees what has reached the disk. An absent key comes
// back as "<missing>", which separates a key that was not written from one written empty.
QByteArray Option(const QString& settingsFile, const char* key)
{
    return TBigIniFile(settingsFile).ReadString("Options", key, "<missing>");
}

// Seeds the settings before a window is made; calling it after MakeWindow would be too late for
// the position, which is applied at creation.
void WriteOptions(const QString& settingsFile, const QList<QPair<const char*, QByteArray>>& values)
{
    // The settings folder may not exist yet at this point; mkpath also succeeds when it does.
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    TBigIniFile ini(settingsFile);
    for (const auto& [key, value] : values) ini.WriteString("Options", key, value);
    ini.UpdateFile();
}

}  // namespace

TEST_F(MainWindowTest, FirstStartOpensMaximizedAndWritesNoSizeWhileMaximized)
{
    auto window = MakeWindow();
    window->show();
    EXPECT_TRUE(window->isMaximized());
    window->Host().SetLastFile(QStringLiteral("/sites/site.Vellumo"));
    window->close();
    EXPECT_EQ(Option(SettingsFile(), "Max"), "1");
    // A maximized size must not be stored as the normal one, so the keys stay absent. The position
    // is checked for presence alone, since its value is left to the platform.
    EXPECT_EQ(Option(SettingsFile(), "Width"), "<missing>");
    EXPECT_EQ(Option(SettingsFile(), "Height"), "<missing>");
    EXPECT_EQ(Option(SettingsFile(), "LastFile"), "/sites/site.Vellumo");
    EXPECT_NE(Option(SettingsFile(), "Top"), "<missing>");
    EXPECT_NE(Option(SettingsFile(), "Left"), "<missing>");
}

TEST_F(MainWindowTest, NormalSizeIsWrittenAndRestoredBehindTheMaximizedWindow)
{
    {
        // The inner scope destroys the first window before the second is made, so the second can
        // learn the geometry from the settings file alone.
        auto window = MakeWindow();
        window->show();
        // show() has just maximized the window, so it must return to normal before move and resize
        // can set the normal geometry.
        window->showNormal();
        window->move(30, 40);
        window->resize(900, 650);
        window->close();
    }
    EXPECT_EQ(Option(SettingsFile(), "Max"), "0");
    EXPECT_EQ(Option(SettingsFile(), "Width"), "900");
    EXPECT_EQ(Option(SettingsFile(), "Height"), "650");
    EXPECT_EQ(Option(SettingsFile(), "Left"), "30");
    EXPECT_EQ(Option(SettingsFile(), "Top"), "40");

    // Next start: the position is applied at creation, the size at the first show, and the
    // window ends up maximized with that normal size behind it.
    auto window = MakeWindow();
    // Read before show(), because pos() of a maximized window would give the maximized place.
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    window->show();
    EXPECT_TRUE(window->isMaximized());
    // size() is the maximized size here; normalGeometry() gives the 900 by 650 kept behind it.
    EXPECT_EQ(window->normalGeometry().size(), QSize(900, 650));
    window->showNormal();
    EXPECT_EQ(window->size(), QSize(900, 650));

    // Shut down maximized: "Max" is set, the normal size stays as it was.
    window->showMaximized();
    window->close();
    EXPECT_EQ(Option(SettingsFile(), "Max"), "1");
    EXPECT_EQ(Option(SettingsFile(), "Width"), "900");
    EXPECT_EQ(Option(SettingsFile(), "Height"), "650");
    EXPECT_EQ(Option(SettingsFile(), "Left"), "30");
    EXPECT_EQ(Option(SettingsFile(), "Top"), "40");
}

TEST_F(MainWindowTest, MinimizedShutDownLeavesStateAndSizeAlone)
{
    WriteOptions(SettingsFile(), {{"Top", "10"}, {"Left", "20"}, {"Max", "1"}, {"Width", "700"}, {"Height", "500"}});
    auto window = MakeWindow();
    window->show();
    window->showMinimized();
    window->close();
    EXPECT_EQ(Option(SettingsFile(), "Max"), "1");
    EXPECT_EQ(Option(SettingsFile(), "Width"), "700");
    EXPECT_EQ(Option(SettingsFile(), "Height"), "500");
}

TEST_F(MainWindowTest, EveryShowEndsMaximized)
{
    // "Max" is seeded as "0" to show that the stored state does not keep a show from maximizing.
    WriteOptions(SettingsFile(), {{"Top", "10"}, {"Left", "20"}, {"Max", "0"}, {"Width", "700"}, {"Height", "500"}});
    auto window = MakeWindow();
    window->show();
    EXPECT_TRUE(window->isMaximized());
    window->hide();
    // Leaves the hidden window in the normal state, so the last show() has to maximize it again
    // and cannot pass by keeping the old state.
    window->showNormal();
    window->hide();
    window->show();
    EXPECT_TRUE(window->isMaximized());
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreReported)
{
    // The window is made while the path is still free; the folder then stands in the way when
    // closing writes.
    auto window = MakeWindow();
    // A folder where the settings file should be: writing it fails with the system's message.
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));
    window->show();
    window->close();
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
    // "Error: " takes 7 characters, so a size above 8 demands at least two characters of message
    // after it.
    EXPECT_GT(m_prompter->Calls[0].size(), 8);
}

TEST_F(MainWindowTest, ShutDownAsksTheCloseQuestionsBeforeWritingSettings)
{
    auto window = MakeWindow();
    QStringList order;
    // Both handlers run inside the shut-down and look at the disk at that moment: no settings file
    // during the questions, one by the time ShuttingDown is sent.
    QObject::connect(&window->Host(), &TWorkbenchHost::CloseQueried, [&](TCloseQuery*) {
        order << QStringLiteral("questions");
        EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
    });
    QObject::connect(&window->Host(), &TWorkbenchHost::ShuttingDown, [&] {
        order << QStringLiteral("done");
        EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
    });
    window->show();
    window->Action(TCommand::actFileExit)->trigger();
    EXPECT_EQ(order, (QStringList{QStringLiteral("questions"), QStringLiteral("done")}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, CancelledCloseQueryKeepsTheWindowOpenWithItsWork)
{
    TTestDir sites;
    auto window = MakeWindow();
    window->show();
    const QString preview = sites.File(QStringLiteral("index.preview.html"));
    WriteBytes(preview, "preview");
    window->Host().RegisterTempFile(preview);
    // Captured by reference, so flipping it later lets the same connection first refuse the close
    // and then allow it.
    bool cancel = true;
    int done = 0;
    QObject::connect(&window->Host(), &TWorkbenchHost::CloseQueried,
                     [&](TCloseQuery* query) { query->Cancelled = cancel; });
    QObject::connect(&window->Host(), &TWorkbenchHost::ShuttingDown, [&] { ++done; });

    // A refused close must hold back the whole shut-down: the temporary file, the settings and
    // ShuttingDown.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFileInfo::exists(preview));
    EXPECT_EQ(Option(SettingsFile(), "Max"), "<missing>");
    EXPECT_EQ(done, 0);

    cancel = false;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(preview));
    EXPECT_EQ(Option(SettingsFile(), "Max"), "1");
    // One, not two: the cancelled attempt did not count as a shut-down.
    EXPECT_EQ(done, 1);
}
