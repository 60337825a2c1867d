// Pictures of the main window and the message dialogs, written to the build folder's gallery/
// for a person to look at.
#include "core/AppFolders.h"
#include "help/HelpFeature.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "project/ProjectTree.h"
#include "project/WizNewProject.h"
#include "support/GallerySnap.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "workbench/MainWindow.h"
#include "workbench/MessageDialogs.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The macro must expand to a plain string literal, because QStringLiteral builds the string at
// compile time.
const QString Gallery = QStringLiteral(VELLUMO_GALLERY_FOLDER);

void Snap(QWidget* widget, const QString& name, QSize minimum)
{
    SnapToGallery(widget, Gallery + QLatin1Char('/') + name, minimum);
}

}  // namespace

TEST(Gallery, MainWindowAndMessageDialogs)
{
    TTestDir data;
    // Set before the window is made, so that the program keeps its data in the test folder and not
    // among those of the person running the tests.
    TScopedEnv xdg("XDG_DATA_HOME", data.Path());
    auto prompter = std::make_shared<TScriptedPrompter>();
    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Prompter = prompter;
    // The options are moved away and must not be used after this. The test keeps its own share of
    // the prompter for the check below.
    TfrmMain window(std::move(options));
    InstallProjectFeature(window.Host());
    InstallHelpFeature(window.Host());
    window.show();
    // A maximised window would not take the fixed size, so the normal state comes before the
    // resize.
    window.showNormal();
    window.resize(1280, 800);
    // Called directly, so the picture shows an up-to-date state without waiting for the timer.
    window.tmrUpdateTimer();
    QApplication::processEvents();
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
    Snap(&window, QStringLiteral("main-window-welcome.png"), QSize(1000, 650));

    window.Host().ShowEditorView();
    window.Host().SetLogEnabled(true);
    window.Host().AddToLog(QStringLiteral("Project opened"));
    QApplication::processEvents();
    Snap(&window, QStringLiteral("main-window-editor.png"), QSize(1000, 650));

    TfrmAsk ask(&window);
    ask.SetQuestion(QStringLiteral("/sites/index.html\n\rIs modified, save?"));
    // Shown without exec(), which would block here until somebody answered the question.
    ask.show();
    Snap(&ask, QStringLiteral("question-dialog.png"), QSize(400, 100));

    TfrmDLGWarning warning(&window);
    warning.SetMessage(QStringLiteral("Warning!"), QStringLiteral("Something needs your attention.\n\rA second line."));
    warning.show();
    Snap(&warning, QStringLiteral("warning-dialog.png"), QSize(400, 150));
}

TEST(Gallery, ProjectTreeRecentProjectsAndWizard)
{
    TTestDir data;
    TScopedEnv xdg("XDG_DATA_HOME", data.Path());
    // A copy of the demo site, so the demo itself is never changed.
    TTestDir sites;
    const QString site = sites.File(QStringLiteral("demo-site"));
    // Runs to its end before going on; any result but 0, including a cp that cannot be started,
    // ends the test before a project is opened.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VELLUMO_DEMO_SITE), site}),
              0);
    const QString project = site + QStringLiteral("/demo.Vellumo");
    ASSERT_TRUE(QFileInfo::exists(project));

    auto prompter = std::make_shared<TScriptedPrompter>();
    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Prompter = prompter;
    TfrmMain window(std::move(options));
    TProjectCommands* commands = InstallProjectFeature(window.Host());
    window.show();
    window.showNormal();
    window.resize(1280, 800);
    commands->OpenProject(project);
    commands->AddFileToProject(site + QStringLiteral("/notes.tip"));
    // Comes after the file is added, so that its node is unfolded in the picture too.
    commands->Tree()->expandAll();
    commands->Tree()->setCurrentItem(commands->Tree()->CategoryNode(3));
    window.tmrUpdateTimer();
    QApplication::processEvents();
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
    Snap(&window, QStringLiteral("main-window-project.png"), QSize(1000, 650));

    QMenu* recent = window.PopupMenu(QStringLiteral("popMRU"));
    // Fills the menu by hand, so the entry for the project opened above can be counted before the
    // menu is on the screen.
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    // Returns at once, unlike exec(), so the picture can be taken while the menu is open.
    recent->popup(window.mapToGlobal(QPoint(200, 150)));
    QApplication::processEvents();
    Snap(recent, QStringLiteral("recent-projects-menu.png"), QSize(60, 20));
    // An open pop-up holds the mouse and keyboard, so it is closed before the wizard appears.
    recent->hide();

    TfrmWizNewProject wizard(*prompter, {}, &window);
    // A fixed date, so the picture does not change from one day to the next.
    wizard.deCreationDate()->setDate(QDate(2026, 3, 14));
    wizard.show();
    // One name for each page, in the wizard's order. The loop runs to PageCount, so a new page
    // needs a new name here.
    const char* pages[] = {"wizard-1-welcome.png", "wizard-2-details.png", "wizard-3-files.png",
                           "wizard-4-finished.png"};
    wizard.txtProject_Name()->setText(QStringLiteral("Harbour Lane Bakery"));
    wizard.lbProject_Files()->addItems({site + QStringLiteral("/index.html"), site + QStringLiteral("/css/site.css")});
    for (int page = 0; page < TfrmWizNewProject::PageCount; ++page) {
        QApplication::processEvents();
        Snap(&wizard, QLatin1String(pages[page]), QSize(600, 380));
        // Moves on only after the picture is taken. It is called after the last page as well, when
        // no further picture follows.
        wizard.BitBtn3Click();
    }
}
