// A picture of the custom tags dialog, written to the build folder's gallery/ for a person to look
// at: two tags, the second chosen with its texts in the panes.

#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "tags/CustomTagsDialog.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <gtest/gtest.h>

TEST(CustomTagsGallery, DialogWithTwoTags)
{
    const QString current = QDir::currentPath();
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start([](const QString& dataFolder, const QString&) {
        WriteBytes(dataFolder + QStringLiteral("Vellumo/CustTags.cfg"),
                   "[CustomTags]\r\nCount=2\r\n1=Note\r\n2=Figure\r\n"
                   "[BeforeNote]\r\nCount=2\r\n1=<aside class=\"note\">\r\n2=  <p>\r\n"
                   "[AfterNote]\r\nCount=2\r\n1=</p>\r\n2=</aside>\r\n"
                   "[BeforeFigure]\r\nCount=2\r\n1=<figure>\r\n2=  <img src=\"img/hero.png\" alt=\"\">\r\n"
                   "[AfterFigure]\r\nCount=1\r\n1=</figure>\r\n");
    }));
    TfrmDLGCustomTags dialog(demo.Host(), &demo.Window());
    dialog.show();
    dialog.lbTags()->setCurrentRow(1);
    QApplication::processEvents();
    SnapToGallery(&dialog, QStringLiteral(VELLUMO_GALLERY_FOLDER "/custom-tags-dialog.png"), QSize(500, 300));
    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
    QDir::setCurrent(current);
}
