#pragma once
// A main window on temporary folders: the user's data folder (XDG_DATA_HOME) and a program folder
// with small help pages, a scripted prompter, a recording launcher and a clock that stands still
// unless the test moves it. It holds no feature: fixtures of
// the features install theirs into its host.

#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "workbench/MainWindow.h"
#include "workbench/WorkbenchHost.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_xdg = std::make_unique<TScopedEnv>("XDG_DATA_HOME", m_data.Path());
        WriteBytes(m_program.File(QStringLiteral("Help/welcome.html")),
                   "<html><body><h1>Welcome page</h1></body></html>");
        WriteBytes(m_program.File(QStringLiteral("Help/index.html")),
                   "<html><body><h1>Help contents</h1></body></html>");
    }

    std::unique_ptr<TfrmMain> MakeWindow(const QStringList& arguments = {})
    {
        TMainWindowOptions options;
        options.ProgramFolder = m_program.Path();
        options.Arguments = arguments;
        options.Prompter = m_prompter;
        options.Clock = [this] { return m_now; };
        options.Launcher = m_launcher;
        return std::make_unique<TfrmMain>(std::move(options));
    }

    QString SettingsFile() const { return m_data.Path() + QStringLiteral("Vellumo/Vellumo.cfg"); }

    TTestDir m_data;
    TTestDir m_program;
    std::unique_ptr<TScopedEnv> m_xdg;
    std::shared_ptr<TScriptedPrompter> m_prompter = std::make_shared<TScriptedPrompter>();
    std::shared_ptr<TRecordingLauncher> m_launcher = std::make_shared<TRecordingLauncher>();
    // What the windows' clock says; a test moves it on to tell events apart.
    QDateTime m_now{QDate(2026, 3, 14), QTime(9, 26, 53)};
};
