// Pictures of the image viewer and the insert-image dialog, written to the build folder's gallery/
// for a person to look at: a picture of the demo site in its tab of the main window, and both pages
// of the dialog filled in for one of the demo's pages.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "editors/ImageDialog.h"
#include "editors/ImageViewer.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "support/GallerySnap.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "workbench/DocumentArea.h"
#include "workbench/MainWindow.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Gallery = QStringLiteral(VELLUMO_GALLERY_FOLDER);

void Snap(QWidget* widget, const QString& name, QSize minimum)
{
    SnapToGallery(widget, Gallery + QLatin1Char('/') + name, minimum);
}

}  // namespace

TEST(ImageGallery, ImageTabAndBothPagesOfTheInsertImageDialog)
{
    TTestDir data;
    TScopedEnv xdg("XDG_DATA_HOME", data.Path());
    TTestDir sites;
    const QString site = sites.File(QStringLiteral("demo-site"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VELLUMO_DEMO_SITE), site}),
              0);
    const QString current = QDir::currentPath();

    auto prompter = std::make_shared<TScriptedPrompter>();
    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Prompter = prompter;
    options.Launcher = std::make_shared<TRecordingLauncher>();
    TfrmMain window(std::move(options));
    TProjectCommands* commands = InstallProjectFeature(window.Host());
    InstallEditorsFeature(window.Host());
    window.show();
    window.showNormal();
    window.resize(1280, 1000);
    commands->OpenProject(site + QStringLiteral("/demo.Vellumo"));
    window.Host().Documents().CloseAll();
    auto* viewer =
        qobject_cast<TframeImageViewer*>(window.Host().Documents().OpenFile(site + QStringLiteral("/img/hero.png")));
    ASSERT_NE(viewer, nullptr);
    window.tmrUpdateTimer();
    QApplication::processEvents();
    Snap(&window, QStringLiteral("image-viewer.png"), QSize(1000, 800));

    TfrmDLGImage dialog(window.Host(), &window);
    dialog.PageFileName = site + QStringLiteral("/gallery.html");
    dialog.show();
    dialog.pcType()->setCurrentIndex(TfrmDLGImage::PageSimple);
    dialog.feImageAcceptFileName(site + QStringLiteral("/img/gallery-sunset.png"));
    dialog.feImageExit();
    QApplication::processEvents();
    Snap(&dialog, QStringLiteral("image-dialog-simple.png"), QSize(500, 200));

    dialog.pcType()->setCurrentIndex(TfrmDLGImage::PageProject);
    dialog.cboProjectImages()->showPopup();
    dialog.cboProjectImages()->hidePopup();
    QTest::keyClick(dialog.cboProjectImages(), Qt::Key_Down);
    EXPECT_EQ(dialog.cboProjectImages()->currentText(), QStringLiteral("hero.png"));
    QApplication::processEvents();
    Snap(&dialog, QStringLiteral("image-dialog-project.png"), QSize(500, 200));
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
    QDir::setCurrent(current);
}
