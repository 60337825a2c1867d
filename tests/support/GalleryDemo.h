#pragma once
// The main window the gallery pictures show: a fresh copy of the demo site (VELLUMO_DEMO_SITE of
// the test target) with its project open and its tabs closed, in a data folder of its own, with the
// project and editors features installed.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "workbench/DocumentArea.h"
#include "workbench/MainWindow.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TGalleryDemo {
public:
    // Runs in the data folder before the window exists (settings a user would have).
    using TBeforeWindow = std::function<void(const QString& dataFolder, const QString& site)>;
    // Installs further features before the project opens.
    using TInstall = std::function<void(TWorkbenchHost& host)>;

    // Use with ASSERT_NO_FATAL_FAILURE: the copy of the demo site must succeed.
    void Start(const TBeforeWindow& beforeWindow = {}, const TInstall& install = {})
    {
        m_site = m_sites.File(QStringLiteral("demo-site"));
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VELLUMO_DEMO_SITE), m_site}),
            0);
        if (beforeWindow) beforeWindow(m_data.Path(), m_site);
        TMainWindowOptions options;
        options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
        options.Prompter = Prompter;
        options.Launcher = std::make_shared<TRecordingLauncher>();
        m_window = std::make_unique<TfrmMain>(std::move(options));
        TProjectCommands* commands = InstallProjectFeature(m_window->Host());
        InstallEditorsFeature(m_window->Host());
        if (install) install(m_window->Host());
        m_window->show();
        m_window->showNormal();
        m_window->resize(1280, 1000);
        commands->OpenProject(m_site + QStringLiteral("/demo.Vellumo"));
        m_window->Host().Documents().CloseAll();
    }

    // The copy's folder, without a trailing separator.
    QString Site() const { return m_site; }
    TfrmMain& Window() const { return *m_window; }
    TWorkbenchHost& Host() const { return m_window->Host(); }
    // Opens a file of the site ("js/site.js") into its tab.
    QWidget* Open(const QString& name) const { return Host().Documents().OpenFile(m_site + QLatin1Char('/') + name); }

    std::shared_ptr<TScriptedPrompter> Prompter = std::make_shared<TScriptedPrompter>();

private:
    TTestDir m_data;
    TScopedEnv m_xdg{"XDG_DATA_HOME", m_data.Path()};
    TTestDir m_sites;
    QString m_site;
    std::unique_ptr<TfrmMain> m_window;
};
