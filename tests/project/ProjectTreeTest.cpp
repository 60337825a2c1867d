// The project tree in the main window: category nodes, classification, sorting, stored paths,
// the log line of an add, and the double-click.
#include "ProjectWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>

TEST_F(ProjectWindowTest, TreeHoldsSevenCategoryNodesFoundByNumber)
{
    auto window = MakeProjectWindow();
    TProjectTree* tree = Tree(window.get());
    EXPECT_EQ(tree->objectName(), QStringLiteral("tvProject"));
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(tree->topLevelItemCount(), 7);
    const QStringList captions = {"HTML Based", "Style Sheets", "Scripts", "Images", "Special", "Config", "Other"};
    for (int number = 0; number < 7; ++number) {
        TMyTreeNode* node = tree->CategoryNode(number);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->IsCategory());
        EXPECT_EQ(node->text(0), captions[number]);
        EXPECT_EQ(node->FilePath(), QString());
        EXPECT_EQ(node->ImageIndex(), 0);
        EXPECT_EQ(node->SelectedIndex(), 1);
        EXPECT_FALSE(node->icon(0).isNull());
    }
    EXPECT_EQ(tree->CategoryNode(7), nullptr);
    for (int image = 0; image < TProjectTree::ImageCount; ++image)
        EXPECT_FALSE(TProjectTree::TreeImage(image).isNull()) << image;

    // Category nodes stay when the tree is cleared and when a delete is asked of them.
    Commands->AddFileToProject(QStringLiteral("/s/a.html"));
    tree->Clear();
    tree->DeleteFileNode(tree->CategoryNode(0));
    EXPECT_EQ(tree->topLevelItemCount(), 7);
    EXPECT_TRUE(tree->FileNodes().isEmpty());
}

TEST_F(ProjectWindowTest, AddedFilesLandInTheirCategoryWithItsImage)
{
    const struct {
        const char* file;
        int category;
        int image;
    } cases[] = {
        {"index.html", 0, 2}, {"style.CSS", 1, 6},   {"app.js", 2, 4},      {"logo.png", 3, 3},   {"notes.tip", 4, 5},
        {"site.ini", 5, 7},   {"readme.txt", 6, 5},  {"page.php", 0, 2},    {"page.htm", 0, 2},   {"page.h", 0, 2},
        {"photo.jp", 3, 3},   {"tmpl.script", 6, 5}, {"noextension", 6, 5}, {"dir.d/file", 6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto window = MakeProjectWindow();
        const QString path = QStringLiteral("/sites/") + QLatin1String(c.file);
        Commands->AddFileToProject(path);
        const QList<TMyTreeNode*> nodes = Tree(window.get())->FileNodes();
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_EQ(nodes[0]->parent(), Tree(window.get())->CategoryNode(c.category));
        EXPECT_EQ(nodes[0]->ImageIndex(), c.image);
        EXPECT_EQ(nodes[0]->SelectedIndex(), c.image);
        EXPECT_EQ(nodes[0]->text(0), QFileInfo(path).fileName());
        // With no project open the path is kept as it was given.
        EXPECT_EQ(nodes[0]->FilePath(), path);
    }
}

TEST_F(ProjectWindowTest, FileNodesStaySortedAndMayRepeat)
{
    // Captions sort by the program's locale: here a fixed one.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto window = MakeProjectWindow();
    TProjectCommands* commands = Commands;
    for (const char* file : {"/s/b.html", "/s/A.html", "/s/style.css", "/s/a.html", "/s/b.html", "/s/B.html"})
        commands->AddFileToProject(QLatin1String(file));
    QStringList captions;
    for (const TMyTreeNode* node : Tree(window.get())->FileNodes()) captions << node->text(0);
    QLocale::setDefault(before);
    // Locale-aware and case-sensitive: by letter first, a lower-case letter before its capital; the
    // same caption twice keeps the order of adding.
    EXPECT_EQ(captions, (QStringList{"a.html", "A.html", "b.html", "b.html", "B.html", "style.css"}));
}

TEST_F(ProjectWindowTest, AddStoresPathsRelativeToTheProjectAndLogsUnderTheSwitch)
{
    TTestDir sites;
    const QString project = sites.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Header]\r\nName=Site\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(project);
    ASSERT_TRUE(window->Host().LogEnabled());
    window->lbReport()->clear();
    window->Host().ShowIntroView();

    const QString logo = sites.File(QStringLiteral("site/img/logo.png"));
    Commands->AddFileToProject(logo);
    Commands->AddFileToProject(sites.File(QStringLiteral("other/o.css")));
    EXPECT_EQ(TreeFiles(window.get()), (QStringList{"1/o.css=..\\other\\o.css", "3/logo.png=img\\logo.png"}));
    EXPECT_EQ(LogTexts(window.get()).value(0), LogLine(logo + QStringLiteral(" - Added to project.")));
    EXPECT_TRUE(window->Host().ProjectModified());
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);

    // With the switch off nothing is logged, but the project still counts as modified.
    window->Host().SetLogEnabled(false);
    window->Host().SetProjectModified(false);
    Commands->AddFileToProject(sites.File(QStringLiteral("site/index.html")));
    EXPECT_EQ(window->lbReport()->count(), 2);
    EXPECT_TRUE(window->Host().ProjectModified());
}

TEST_F(ProjectWindowTest, RightClickSelectsAndDoubleClickOpensFileNodesOnly)
{
    TTestDir sites;
    const QString project = sites.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Files]\r\nCount=1\r\n1=img\\logo.png\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(project);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Host().ShowEditorView();
    window->pcTools()->setCurrentIndex(0);
    TProjectTree* tree = Tree(window.get());
    tree->expandAll();
    QApplication::processEvents();  // lays the nodes out
    ASSERT_FALSE(tree->visualItemRect(tree->FileNodes()[0]).isEmpty());
    // A user's double-click: a click, then the second press that makes it double.
    const auto doubleClick = [&](QTreeWidgetItem* node) {
        const QPoint at = tree->visualItemRect(node).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // A right click selects the node under the mouse; selecting a category opens it up.
    tree->CategoryNode(3)->setExpanded(false);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                      tree->visualItemRect(tree->CategoryNode(3)).center());
    EXPECT_EQ(tree->SelectedNode(), tree->CategoryNode(3));
    EXPECT_TRUE(tree->CategoryNode(3)->isExpanded());
    QApplication::processEvents();

    doubleClick(tree->CategoryNode(3));
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_FALSE(window->Host().ProjectModified());
    tree->expandAll();  // the double-click folded the category
    QApplication::processEvents();
    doubleClick(tree->FileNodes()[0]);
    // The tab gets the file's full path, whatever folder is current.
    EXPECT_EQ(Opened, QStringList{sites.File(QStringLiteral("site/img/logo.png"))});
}
