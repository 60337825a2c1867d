// Pictures of the image viewer and the insert-image dialog, written to the build folder's gallery/
// for a person to look at: a picture of the demo site in its tab of the main window, and both pages
// of the dialog filled in for one of the demo's pages.

#include "core/AppFolders.h"
#include "editors/EditorsFeature.h"
#include "editors/ImageDialog.h"
#include "editors/ImageViewer.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "support/GalleryDemo.h"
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
    // Opening the project makes its folder the current one.
    const QString current = QDir::currentPath();
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start());
    TfrmMain& window = demo.Window();
    const QString site = demo.Site();
    const std::shared_ptr<TScriptedPrompter>& prompter = demo.Prompter;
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
