// The file browser in the side panel, with the project and editors features installed: its root
// follows the open project, the filter drives the file list, and a double-click or Enter on a
// file opens it in a document tab. A picture of the demo site in the browser goes to the gallery.
#include "project/FileBrowser.h"
#include "editors/EditorsFeature.h"
#include "project/BrowserRoot.h"
#include "project/ProjectFeature.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"
#include "workbench/DocumentEditor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QTabWidget>
#include <QTreeView>

namespace {

// The names the list shows, sorted.
QStringList Listed(const TFileBrowser* browser)
{
    const QListView* list = browser->ShellListView1();
    QStringList names;
    if (!list->model()) return names;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        names << list->model()->index(row, 0, list->rootIndex()).data().toString();
    names.sort();
    return names;
}

// Waits until the list shows expected (the file system model fills it from a thread).
QStringList ListedWhenReady(const TFileBrowser* browser, const QStringList& expected)
{
    static_cast<void>(QTest::qWaitFor([&] { return Listed(browser) == expected; }));
    return Listed(browser);
}

QModelIndex ListItem(const TFileBrowser* browser, const QString& name)
{
    const QListView* list = browser->ShellListView1();
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
        if (index.data().toString() == name) return index;
    }
    return {};
}

// A user's double-click on the list's item name (the click before it selects the item).
void DoubleClickItem(const TFileBrowser* browser, const QString& name)
{
    QListView* list = browser->ShellListView1();
    const QModelIndex item = ListItem(browser, name);
    ASSERT_TRUE(item.isValid()) << name.toStdString();
    const QPoint centre = list->visualRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// Brings the browser's tab to the front of the shown window and lets its layout settle.
void ShowBrowserTab(TfrmMain& window)
{
    window.pcTools()->setCurrentWidget(window.Host().ToolView(QStringLiteral("tsBrowser")));
    QApplication::processEvents();
}

}  // namespace

TEST(BrowserRootTest, RootComesFromThePublishingKeysOrTheProjectFolder)
{
    TTestDir dir;
    const QString project = dir.File(QStringLiteral("site/site.Vellumo"));
    const QString folder = dir.File(QStringLiteral("site/"));
    struct TCase {
        QByteArray publishing;
        TBrowserRoot which;
        QString expected;
    };
    const TCase cases[] = {
        {"SourceRoot=/srv/src\r\nDestRoot=/srv/out/\r\n", TBrowserRoot::Source, QStringLiteral("/srv/src/")},
        {"SourceRoot=/srv/src\r\nDestRoot=/srv/out/\r\n", TBrowserRoot::Destination, QStringLiteral("/srv/out/")},
        // A missing key, and the empty value a blank folder field writes, mean the project's folder.
        {"DestRoot=/srv/out\r\n", TBrowserRoot::Source, folder},
        {"SourceRoot=/srv/src\r\n", TBrowserRoot::Destination, folder},
        {"DestRoot=\r\n", TBrowserRoot::Destination, folder},
        // A relative root is taken from the project's folder.
        {"DestRoot=../out\r\n", TBrowserRoot::Destination, dir.File(QStringLiteral("out/"))},
    };
    for (const TCase& c : cases) {
        WriteBytes(project, "[Header]\r\nName=Site\r\n[Publishing]\r\n" + c.publishing);
        EXPECT_EQ(BrowserRootFolder(project, c.which), c.expected) << c.publishing.toStdString();
    }
}

class FileBrowserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_project = m_sites.File(QStringLiteral("site/site.Vellumo"));
        for (const char* file : {"site/index.html", "site/style.css", "site/logo.png", "site/README",
                                 "site/pages/a.htm", "out/index.html", "out/extra.js"})
            WriteBytes(m_sites.File(QLatin1String(file)), "<p>x</p>");
        WriteBytes(m_project, "[Header]\r\nName=Site\r\n[Publishing]\r\nDestRoot=" +
                                  m_sites.File(QStringLiteral("out")).toUtf8() + "\r\n");
        m_window = MakeWindow();
        InstallProjectFeature(m_window->Host());
        InstallEditorsFeature(m_window->Host());
        m_browser = m_window->findChild<TFileBrowser*>();
        m_window->show();
        m_window->resize(1000, 700);
        ShowBrowserTab(*m_window);
    }

    QString Site(const char* name = "") const { return m_sites.File(QStringLiteral("site/") + QLatin1String(name)); }

    TTestDir m_sites;
    QString m_project;
    std::unique_ptr<TfrmMain> m_window;
    TFileBrowser* m_browser = nullptr;
};

TEST_F(FileBrowserTest, RootFollowsTheProjectAndTheRootChoice)
{
    ASSERT_NE(m_browser, nullptr);
    EXPECT_EQ(m_browser->parentWidget(), m_window->Host().ToolView(QStringLiteral("tsBrowser")));
    EXPECT_EQ(m_browser->Root(), QDir::rootPath());
    // Without a project the choice changes nothing.
    m_browser->cboBrowser()->setCurrentIndex(1);
    EXPECT_EQ(m_browser->Root(), QDir::rootPath());

    // Opening a project roots the tree at its source root (here the project's folder) and shows
    // "Source Root" again; the tree's one top node is the root, selected, its files listed.
    m_window->Host().RequestOpenProject(m_project);
    EXPECT_EQ(m_browser->cboBrowser()->currentIndex(), 0);
    EXPECT_EQ(m_browser->Root(), Site());
    EXPECT_EQ(m_browser->SelectedFolder(), Site());
    const QTreeView* tree = m_browser->ShellTreeView1();
    ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 1);
    EXPECT_EQ(tree->model()->index(0, 0, tree->rootIndex()).data().toString(), QStringLiteral("site"));
    EXPECT_EQ(ListedWhenReady(m_browser, {"index.html", "style.css"}), (QStringList{"index.html", "style.css"}));

    m_browser->cboBrowser()->setCurrentIndex(1);
    EXPECT_EQ(m_browser->Root(), m_sites.File(QStringLiteral("out/")));
    EXPECT_EQ(ListedWhenReady(m_browser, {"extra.js", "index.html"}), (QStringList{"extra.js", "index.html"}));
    m_browser->cboBrowser()->setCurrentIndex(0);
    EXPECT_EQ(m_browser->Root(), Site());

    // A root that does not exist shows nothing.
    m_browser->SetRoot(m_sites.File(QStringLiteral("gone/")));
    EXPECT_EQ(tree->model()->rowCount(tree->rootIndex()), 0);
    EXPECT_TRUE(Listed(m_browser).isEmpty());
    EXPECT_TRUE(m_browser->SelectedFolder().isEmpty());

    m_window->Action(TCommand::actProjClose)->trigger();
    EXPECT_EQ(m_browser->Root(), QDir::rootPath());
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FileBrowserTest, AnEmptySourceRootOpensAtTheProjectFolderAsTheRootChoiceDoes)
{
    // The properties write an empty source root for a folder field left blank.
    WriteBytes(m_project, "[Header]\r\nName=Site\r\n[Publishing]\r\nSourceRoot=\r\n");
    m_window->Host().RequestOpenProject(m_project);
    EXPECT_EQ(m_browser->Root(), Site());
    m_browser->cboBrowser()->setCurrentIndex(1);
    m_browser->cboBrowser()->setCurrentIndex(0);
    EXPECT_EQ(m_browser->Root(), Site());
}

TEST_F(FileBrowserTest, FilterAndFolderChooseTheListedFiles)
{
    m_browser->SetRoot(Site());
    const QStringList known{"index.html", "style.css"};
    EXPECT_EQ(ListedWhenReady(m_browser, known), known);
    // "Any File" lists the files without an extension too.
    m_browser->FilterComboBox1()->setCurrentIndex(1);
    const QStringList all{"README", "index.html", "logo.png", "site.Vellumo", "style.css"};
    EXPECT_EQ(ListedWhenReady(m_browser, all), all);
    m_browser->FilterComboBox1()->setCurrentIndex(0);
    EXPECT_EQ(ListedWhenReady(m_browser, known), known);

    m_browser->SelectFolder(Site("pages"));
    EXPECT_EQ(m_browser->SelectedFolder(), Site("pages/"));
    EXPECT_EQ(ListedWhenReady(m_browser, {"a.htm"}), QStringList{"a.htm"});
}

TEST_F(FileBrowserTest, DoubleClickOrEnterOpensAFileAndActivatesAnOpenOne)
{
    m_window->Host().RequestOpenProject(m_project);
    ASSERT_EQ(ListedWhenReady(m_browser, {"index.html", "style.css"}), (QStringList{"index.html", "style.css"}));
    QListView* list = m_browser->ShellListView1();
    const auto currentFile = [&] {
        const TDocumentArea& documents = m_window->Host().Documents();
        return documents.Editor(documents.CurrentIndex())->FileName();
    };

    ASSERT_NO_FATAL_FAILURE(DoubleClickItem(m_browser, QStringLiteral("index.html")));
    ASSERT_EQ(m_window->Host().Documents().Count(), 1);
    EXPECT_EQ(currentFile(), Site("index.html"));
    list->setCurrentIndex(ListItem(m_browser, QStringLiteral("style.css")));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(m_window->Host().Documents().Count(), 2);
    EXPECT_EQ(currentFile(), Site("style.css"));

    // An open file gets no second tab: its tab comes to the front.
    ASSERT_NO_FATAL_FAILURE(DoubleClickItem(m_browser, QStringLiteral("index.html")));
    EXPECT_EQ(m_window->Host().Documents().Count(), 2);
    EXPECT_EQ(currentFile(), Site("index.html"));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST(FileBrowserGallery, DemoSiteInTheBrowserWithAPageOpened)
{
    TGalleryDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Start());
    auto* browser = demo.Window().findChild<TFileBrowser*>();
    ASSERT_NE(browser, nullptr);
    ShowBrowserTab(demo.Window());
    EXPECT_EQ(browser->Root(), demo.Site() + QLatin1Char('/'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ListItem(browser, QStringLiteral("index.html")).isValid(); }));
    ASSERT_NO_FATAL_FAILURE(DoubleClickItem(browser, QStringLiteral("index.html")));
    ASSERT_EQ(demo.Host().Documents().Count(), 1);
    EXPECT_EQ(demo.Host().Documents().Editor(0)->FileName(), demo.Site() + QStringLiteral("/index.html"));
    // The tree's subfolders are loaded from a thread: the picture shows them once they are there.
    const QTreeView* tree = browser->ShellTreeView1();
    const QModelIndex top = tree->model()->index(0, 0, tree->rootIndex());
    static_cast<void>(QTest::qWaitFor([&] { return tree->model()->rowCount(top) >= 3; }));
    static_cast<void>(QTest::qWaitFor([&] { return demo.Window().pcMDI()->isVisible(); }));
    SnapToGallery(&demo.Window(), QStringLiteral(VELLUMO_GALLERY_FOLDER "/file-browser.png"), QSize(800, 600));
    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
