// A picture of the global ZorvoTag editor, written to the build folder's gallery/ for a person to
// look at: two tags, the second chosen with its text in the pane and the count of its pages.

#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "tags/ZorvoTagEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(ZorvoTagsGallery, DialogWithTwoTags)
{
    const QString current = QDir::currentPath();
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start([](const QString& dataFolder, const QString&) {
        WriteBytes(dataFolder + QStringLiteral("Vellumo/Vellumo.cfg"),
                   "[GlobalZorvoTags]\r\nCount=2\r\n1=COPYRIGHT\r\n2=FOOTER\r\n"
                   "[COPYRIGHT_GlobalDefine]\r\nCount=1\r\n1=&copy; 2026 #PROJAUTHOR#\r\n"
                   "[FOOTER_GlobalDefine]\r\nCount=3\r\n1=<footer>\r\n2=  <p>#COPYRIGHT# - #PROJTAGLINE#</p>\r\n"
                   "3=</footer>\r\n");
    }));
    TfrmDLGZorvoTags dialog(demo.Host(), &demo.Window());
    dialog.show();
    dialog.Editor()->cboTag()->setCurrentIndex(1);
    emit dialog.Editor()->cboTag()->activated(1);
    // The count of the pages that use the tag arrives from a background job.
    QLabel* usage = dialog.Editor()->lblTagUsage();
    EXPECT_TRUE(QTest::qWaitFor([usage] { return usage->text().startsWith(QStringLiteral("Used by")); }));
    QApplication::processEvents();
    SnapToGallery(&dialog, QStringLiteral(VELLUMO_GALLERY_FOLDER "/zorvotags-dialog.png"), QSize(500, 380));
    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
    dialog.reject();
    QDir::setCurrent(current);
}
