// The live preview in a main window with the project and editors features, in the real browser
// engine (the plugin beside the test in plugins/): the panel beside the documents and its command,
// the HTML editor's "Preview" page, live refreshes, the scroll position, link clicks, expansion
// errors, and the old viewer when the plugin is missing.
#include "preview/LivePreview.h"

#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlPreview.h"
#include "editors/SourceEditor.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewFeature.h"
#include "project/ProjectFeature.h"
#include "support/KeyTyping.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The engine starts its first render process slowly on a busy machine.
constexpr int EngineTimeoutMs = 30000;

bool EngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// How many pixels of what the widget shows have the colour (give or take smoothing).
int PixelsOf(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAbs(qRed(line[x]) - colour.red()) <= 3 && qAbs(qGreen(line[x]) - colour.green()) <= 3 &&
                qAbs(qBlue(line[x]) - colour.blue()) <= 3)
                ++count;
    }
    return count;
}

const QColor Blue(0, 128, 255);
const QColor Orange(255, 128, 0);

}  // namespace

class LivePreviewTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        InstallProjectFeature(Host());
        InstallEditorsFeature(Host());
        // The source root is the project's folder.
        m_project = m_site.File(QStringLiteral("site.Vellumo"));
        WriteBytes(m_project, "[Header]\r\nName=site\r\n");
        Host().SetProjectFile(m_project);
    }

    void TearDown() override
    {
        m_window.reset();
        MainWindowTest::TearDown();
    }

    // The preview feature with its plugin looked for in folders (none: beside the test), in a
    // window on the screen.
    void Install(const QStringList& folders = QStringList())
    {
        m_feature = InstallPreviewFeature(Host(), folders);
        m_window->resize(1300, 850);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        Host().ShowEditorView();
    }

    TWorkbenchHost& Host() const { return m_window->Host(); }

    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_site.File(name);
        WriteBytes(path, bytes);
        return path;
    }

    // Opens the file in its tab and waits until the window shows the documents.
    TframeHTMLEditor* Open(const QString& path)
    {
        auto* frame = qobject_cast<TframeHTMLEditor*>(Host().Documents().OpenFile(path));
        if (frame) QTest::qWaitFor([&] { return frame->isVisible(); }, 5000);
        return frame;
    }

    // Puts the frame's "Preview" page in front and waits until it shows the page.
    TLivePreview* ShowPreviewPage(TframeHTMLEditor* frame)
    {
        frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
        auto* live = qobject_cast<TLivePreview*>(frame->LivePage());
        if (!live || !live->EngineView()) return nullptr;
        if (!QTest::qWaitFor([&] { return !live->ServedPage().isEmpty(); }, EngineTimeoutMs)) return nullptr;
        return live;
    }

    static bool Shows(TLivePreview* live, const QColor& colour, int atLeast = 1000)
    {
        return QTest::qWaitFor([&] { return PixelsOf(live->EngineView()->Widget(), colour) >= atLeast; },
                               EngineTimeoutMs);
    }

    TTestDir m_site;
    std::unique_ptr<TfrmMain> m_window;
    TPreviewFeature* m_feature = nullptr;
    QString m_project;
};

// First in this file: the engine's library must not be in the process before a preview shows.
TEST_F(LivePreviewTest, PanelCommandTogglesTheAreaFollowsThePageInFrontAndLoadsTheEngineOnlyWhenShown)
{
    Install();
    QAction* command = m_feature->Command();
    ASSERT_TRUE(command);
    EXPECT_TRUE(m_feature->CommandRefusal().isEmpty()) << m_feature->CommandRefusal().toStdString();
    EXPECT_EQ(command, Host().CommandAction(QStringLiteral("actViewLivePreview")));
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Shift+F12")));
    EXPECT_TRUE(command->isCheckable());

    const QString a = File(QStringLiteral("a.html"), "<p>page Alpha</p>");
    const QString b = File(QStringLiteral("b.html"), "<p>page Beta</p>");
    const QString css = File(QStringLiteral("site.css"), "p { color: red }");
    TframeHTMLEditor* frameA = Open(a);
    TframeHTMLEditor* frameB = Open(b);
    Open(css);
    TLivePreview* panel = m_feature->Panel();
    // A style sheet in front leaves the last page followed.
    EXPECT_EQ(panel->Followed(), frameB);
    EXPECT_FALSE(EngineMapped());
    EXPECT_FALSE(panel->EngineView());

    QTabWidget* right = Host().RightArea();
    ASSERT_TRUE(right->isHidden());
    command->trigger();
    EXPECT_FALSE(right->isHidden());
    EXPECT_TRUE(command->isChecked());
    ASSERT_TRUE(panel->EngineView()) << m_feature->Loader().Problem().toStdString();
    EXPECT_TRUE(EngineMapped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->ServedPage().contains("page Beta"); }, EngineTimeoutMs));

    Host().Documents().Activate(Host().Documents().Tabs()->indexOf(frameA));
    EXPECT_EQ(panel->Followed(), frameA);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->ServedPage().contains("page Alpha"); }, EngineTimeoutMs));

    command->trigger();
    EXPECT_TRUE(right->isHidden());
    EXPECT_FALSE(command->isChecked());
    // The area's own "X" hides it too, and the check mark follows.
    command->trigger();
    ASSERT_TRUE(command->isChecked());
    right->findChild<QToolButton*>(QStringLiteral("btnCloseRight"))->click();
    EXPECT_TRUE(right->isHidden());
    EXPECT_FALSE(command->isChecked());
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// Typing in the page, or in a style sheet it loads (open in another tab, not saved), shows in the
// panel beside the editor; hidden, the panel catches up when it shows again.
TEST_F(LivePreviewTest, TypedPageAndStyleSheetShowInThePanel)
{
    Install();
    const QString css = File(QStringLiteral("css/site.css"), "body { background: rgb(0, 128, 255) }\n");
    const QString page =
        File(QStringLiteral("index.html"), "<html><head><link rel=\"stylesheet\" href=\"/css/site.css\"></head>\n"
                                           "<body><h1>Title</h1></body></html>\n");
    TframeHTMLEditor* cssFrame = Open(css);
    TframeHTMLEditor* frame = Open(page);
    TLivePreview* panel = m_feature->Panel();
    m_feature->Command()->trigger();
    ASSERT_TRUE(panel->EngineView());
    ASSERT_TRUE(Shows(panel, Blue));

    QSignalSpy refreshed(panel, &TLivePreview::Refreshed);
    frame->SynEdit1()->setCursorPosition(1, 15);  // after "Title"
    TypeText(frame->SynEdit1(), QStringLiteral("Zebra"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->ServedPage().contains("<h1>TitleZebra</h1>"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refreshed.isEmpty(); }, 5000));

    cssFrame->SynEdit1()->selectAll();
    cssFrame->InsertText(QStringLiteral("body { background: rgb(255, 128, 0) }\n"));
    EXPECT_TRUE(Shows(panel, Orange));
    EXPECT_EQ(ReadBytes(css), QByteArray("body { background: rgb(0, 128, 255) }\n"));

    Host().HideRightArea();
    TypeText(frame->SynEdit1(), QStringLiteral("Quokka"));
    m_feature->Command()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->ServedPage().contains("TitleZebraQuokka"); }, 5000));
    EXPECT_FALSE(ReadBytes(page).contains("Zebra"));

    // Saved under a new name, the page moves to that name's address.
    frame->SaveFile(m_site.File(QStringLiteral("renamed.html")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel->EngineView()->Url().path() == QStringLiteral("/renamed.html"); }, 5000))
        << panel->EngineView()->Url().toString().toStdString();

    // Another page of the site takes the sheet from what the engine keeps, without asking for
    // it; an edit of the sheet refreshes that page all the same.
    Open(File(QStringLiteral("other.html"), "<html><head><link rel=\"stylesheet\" href=\"/css/site.css\"></head>\n"
                                            "<body><p>Other</p></body></html>\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->ServedPage().contains("Other"); }, 5000));
    ASSERT_TRUE(Shows(panel, Orange));
    cssFrame->SynEdit1()->selectAll();
    cssFrame->InsertText(QStringLiteral("body { background: rgb(0, 128, 255) }\n"));
    EXPECT_TRUE(Shows(panel, Blue));

    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// The "Preview" page shows the editor's text in the engine: no copy on disk, no question; an edit
// made on the "&Editor" page shows when the preview comes back, at the place it was scrolled to.
// Without the live page (the engine gave up) the old viewer is back.
TEST_F(LivePreviewTest, PreviewPageShowsTheTextLiveAndKeepsItsScroll)
{
    Install();
    const QString page =
        File(QStringLiteral("index.html"), "<html><body style=\"margin:0\">\n"
                                           "<div style=\"height:600px;background:rgb(0,128,255)\">Top</div>\n"
                                           "<div style=\"height:4000px;background:rgb(255,128,0)\"></div>\n"
                                           "</body></html>\n");
    TframeHTMLEditor* frame = Open(page);
    TLivePreview* live = ShowPreviewPage(frame);
    ASSERT_TRUE(live) << m_feature->Loader().Problem().toStdString();
    EXPECT_TRUE(frame->htmPreview()->isHidden());
    ASSERT_TRUE(Shows(live, Blue));
    EXPECT_FALSE(QFileInfo::exists(frame->PreviewPath()));
    EXPECT_TRUE(Host().TempFileList().isEmpty());

    TPreviewView* view = live->EngineView();
    QWidget* input = view->Widget()->focusProxy() ? view->Widget()->focusProxy() : view->Widget();
    input->setFocus();
    QTest::keyClick(input, Qt::Key_PageDown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->ScrollPosition().y() > 100; }, 10000));
    const QPointF scrolled = view->ScrollPosition();

    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PageEditor);
    frame->SynEdit1()->setCursorPosition(1, frame->SynEdit1()->text(1).indexOf(QStringLiteral("Top")) + 3);
    TypeText(frame->SynEdit1(), QStringLiteral("Zebra"));
    QSignalSpy refreshed(live, &TLivePreview::Refreshed);
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refreshed.isEmpty(); }, EngineTimeoutMs));
    EXPECT_TRUE(live->ServedPage().contains("TopZebra"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->ScrollPosition() == scrolled; }, 5000))
        << view->ScrollPosition().y() << " was " << scrolled.y();
    EXPECT_FALSE(QFileInfo::exists(frame->PreviewPath()));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();

    delete live;
    EXPECT_FALSE(frame->LivePage());
    EXPECT_FALSE(frame->htmPreview()->isHidden());
    EXPECT_TRUE(frame->htmPreview()->toPlainText().contains(QStringLiteral("TopZebra")));
}

// A click on a link never navigates the view: a page of the site opens in its tab, a web address
// and a file the program does not edit go to their handler, a missing file says so.
TEST_F(LivePreviewTest, LinkClicksOpenTheirTargetAndTheViewStays)
{
    Install();
    File(QStringLiteral("about.html"), "<p>About</p>");
    File(QStringLiteral("files/doc.pdf"), "%PDF-1.4\n");
    const QByteArray block = "style=\"display:block;height:100px;background:rgb(0,128,255)\"";
    const QString page = File(QStringLiteral("index.html"), "<html><body style=\"margin:0\">\n"
                                                            "<a href=\"missing.html\" " +
                                                                block +
                                                                ">1</a>\n"
                                                                "<a href=\"https://example.org/x\" " +
                                                                block +
                                                                ">2</a>\n"
                                                                "<a href=\"files/doc.pdf\" " +
                                                                block +
                                                                ">3</a>\n"
                                                                "<a href=\"about.html#team\" " +
                                                                block +
                                                                ">4</a>\n"
                                                                "</body></html>\n");
    TframeHTMLEditor* frame = Open(page);
    TLivePreview* live = ShowPreviewPage(frame);
    ASSERT_TRUE(live) << m_feature->Loader().Problem().toStdString();
    ASSERT_TRUE(Shows(live, Blue, 4 * 100 * 100));
    TPreviewView* view = live->EngineView();
    const QUrl shown = view->Url();
    QWidget* input = view->Widget()->focusProxy() ? view->Widget()->focusProxy() : view->Widget();

    const auto click = [&](int link) {
        const QPoint at(40, link * 100 + 50);
        QTest::mouseMove(input, at);
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
    };
    click(0);
    const QString missing = QStringLiteral("Message: Missing ") + m_site.File(QStringLiteral("missing.html")) +
                            QStringLiteral("\n\rFor Loading into HTML Viewer");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_prompter->Calls == QStringList{missing}; }, 10000))
        << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    click(1);
    click(2);
    const QList<QUrl> handed{QUrl(QStringLiteral("https://example.org/x")),
                             QUrl::fromLocalFile(m_site.File(QStringLiteral("files/doc.pdf")))};
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_launcher->Opened == handed; }, 10000));
    click(3);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const TDocumentEditor* front = Host().Documents().Editor(Host().Documents().CurrentIndex());
            return front && front->FileName() == m_site.File(QStringLiteral("about.html"));
        },
        10000));
    EXPECT_EQ(Host().Documents().Count(), 2);
    EXPECT_EQ(view->Url(), shown);
    EXPECT_EQ(frame->LivePage(), live);
    EXPECT_EQ(m_prompter->Calls.size(), 1);
}

// A page whose tags cannot be expanded shows why in the preview itself; nothing asks.
TEST_F(LivePreviewTest, ExpansionErrorShowsInThePreviewWithoutADialog)
{
    WriteBytes(m_project, DoublingTagSections(40));
    Install();
    TframeHTMLEditor* frame = Open(File(QStringLiteral("index.html"), "<p>#T1#</p>\r\n"));
    TLivePreview* live = ShowPreviewPage(frame);
    ASSERT_TRUE(live) << m_feature->Loader().Problem().toStdString();
    EXPECT_TRUE(live->ServedPage().contains("The preview could not be made:")) << live->ServedPage().left(400).data();
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// Without the plugin the old viewer shows pages as before, and the user is told why once.
TEST_F(LivePreviewTest, MissingPluginLeavesTheOldViewerAndSaysWhyOnce)
{
    TTestDir noPlugins;
    Install({noPlugins.Path()});
    const QByteArray text = "<p>Plain page</p>\n";
    TframeHTMLEditor* first = Open(File(QStringLiteral("a.html"), text));
    first->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    EXPECT_FALSE(first->LivePage());
    EXPECT_FALSE(first->htmPreview()->isHidden());
    EXPECT_EQ(first->htmPreview()->toPlainText().trimmed(), QStringLiteral("Plain page"));
    const QString problem = m_feature->Loader().Problem();
    ASSERT_FALSE(problem.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_prompter->Calls.isEmpty(); }));
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls.first().startsWith(QStringLiteral("Message: ") + problem))
        << m_prompter->Calls.first().toStdString();

    TframeHTMLEditor* second = Open(File(QStringLiteral("b.html"), "<p>Second page</p>\n"));
    second->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    EXPECT_EQ(second->htmPreview()->toPlainText().trimmed(), QStringLiteral("Second page"));
    m_feature->Command()->trigger();
    THtmlPreview* fallback = m_feature->Panel()->FallbackViewer();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->toPlainText().trimmed(), QStringLiteral("Second page"));
    EXPECT_FALSE(m_feature->Panel()->EngineView());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_prompter->Calls.size(), 1);
}
