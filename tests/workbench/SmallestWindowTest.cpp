// The main window at its smallest size: with a usual desktop's title bar and frame it fits an
// 800x600 screen, and a page in the HTML editor with the log shown still shows its Editor/Preview
// tabs and some of its text.
#include "support/MainWindowFixture.h"

#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/SourceEditor.h"
#include "workbench/DocumentArea.h"

#include <QApplication>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Room a desktop's title bar and frame take around the window: the title bar of GNOME's or KDE's
// default theme and a frame on each side.
constexpr int TitleBarRoom = 40;
constexpr int FrameRoom = 8;

// Whether widget is shown whole inside window.
bool WhollyInside(const QWidget* widget, const QWidget* window)
{
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return widget->isVisible() && window->rect().contains(rect);
}

}  // namespace

TEST_F(MainWindowTest, TheSmallestWindowFitsAnSvgaScreenWithItsTitleBarAndStaysUsable)
{
    EXPECT_LE(TfrmMain::MinimumWidth + 2 * FrameRoom, 800);
    EXPECT_LE(TfrmMain::MinimumHeight + TitleBarRoom + 2 * FrameRoom, 600);

    TTestDir dir;
    const QString page = dir.File(QStringLiteral("index.html"));
    WriteBytes(page, "<html>\n<body>\n<p>Hello</p>\n</body>\n</html>\n");
    auto window = MakeWindow();
    InstallEditorsFeature(window->Host());
    window->show();
    window->showNormal();  // a first start shows the window maximized
    window->Host().SetLogEnabled(true);
    window->Host().AddToLog(QStringLiteral("a line in the log"));
    auto* editor = qobject_cast<TframeHTMLEditor*>(window->Host().Documents().OpenFile(page));
    ASSERT_NE(editor, nullptr);
    window->tmrUpdateTimer();  // shows the document tabs
    window->resize(1, 1);      // as small as it can be made
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(TfrmMain::MinimumWidth, TfrmMain::MinimumHeight));
    EXPECT_EQ(window->minimumSize(), QSize(TfrmMain::MinimumWidth, TfrmMain::MinimumHeight));

    EXPECT_TRUE(WhollyInside(editor->pcEditor()->tabBar(), window.get()));
    EXPECT_TRUE(WhollyInside(window->lbReport(), window.get()));
    // The source shows a few lines at least.
    EXPECT_GE(editor->SynEdit1()->height(), 3 * editor->SynEdit1()->fontMetrics().height());
}
