// The tag editors' count of the pages that use the selected tag, and its list in the results pane,
// whose rows open the page at the line.
#include "tags/ZorvoTagEditor.h"

#include "editors/EditorsFeature.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"
#include "workbench/DocumentEditor.h"
#include "workbench/Results.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace {

// A site whose pages use the global tag GREETING directly (index.html twice, about.html) and
// through the project tag WELCOME (contact.html); the style sheet holds the token but is no page.
class TagUsageEditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        WriteBytes(m_site.File(QStringLiteral("index.html")), "<h1>Home</h1>\r\n#GREETING#\r\n\r\n#greeting#\r\n");
        WriteBytes(m_site.File(QStringLiteral("about.html")), "#Greeting#");
        WriteBytes(m_site.File(QStringLiteral("contact.html")), "a\nb\n#WELCOME#\n");
        WriteBytes(m_site.File(QStringLiteral("site.css")), "#GREETING#");
        WriteBytes(m_project, "[Header]\r\nName=Demo\r\n"
                              "[Files]\r\nCount=4\r\n1=index.html\r\n2=about.html\r\n3=contact.html\r\n4=site.css\r\n"
                              "[ZorvoTags]\r\nCount=1\r\n1=WELCOME\r\n[WELCOME_Define]\r\nCount=1\r\n1=#GREETING#\r\n");
        WriteBytes(SettingsFile(), "[GlobalZorvoTags]\r\nCount=3\r\n1=GREETING\r\n2=SPARE\r\n3=LONE\r\n"
                                   "[GREETING_GlobalDefine]\r\nCount=1\r\n1=Hello\r\n"
                                   "[LONE_GlobalDefine]\r\nCount=1\r\n1=x\r\n");
        m_window = MakeWindow();
        InstallEditorsFeature(Host());
    }

    void TearDown() override
    {
        m_window.reset();
        MainWindowTest::TearDown();
    }

    TWorkbenchHost& Host() const { return m_window->Host(); }

    static void Choose(TZorvoTagEditor& editor, const QString& name)
    {
        const int index = editor.cboTag()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        editor.cboTag()->setCurrentIndex(index);
        // Setting the index from code does not emit activated, so it is sent by hand to stand for
        // the user's choice.
        emit editor.cboTag()->activated(index);
    }

    // Waits until the count for the selected tag has arrived.
    static QString UsageText(const TZorvoTagEditor& editor)
    {
        // Handles events until the label no longer shows its waiting text. Call it after an action
        // that starts a count; otherwise it returns the text already there. When the wait runs
        // out, the test is marked as failed and the waiting text is returned.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return editor.lblTagUsage()->text() != QStringLiteral("Looking for uses..."); }));
        return editor.lblTagUsage()->text();
    }

    // Turns each row into one line such as "Publish x.html:2 kept". The folder is left out because
    // the temporary path differs from run to run.
    QStringList RowTexts() const
    {
        QStringList rows;
        const TResultsModel& results = Host().Results();
        for (int i = 0; i < results.rowCount(); ++i) {
            const TResultRow& row = results.Row(i);
            rows.append(QStringLiteral("%1 %2:%3 %4")
                            .arg(row.Source, QFileInfo(row.File).fileName(), QString::number(row.Line), row.Message));
        }
        return rows;
    }

    // Must be declared before m_project, whose initial value is built from it.
    TTestDir m_site;
    QString m_project = m_site.File(QStringLiteral("site.Vellumo"));
    std::unique_ptr<TfrmMain> m_window;
};

}  // namespace

TEST_F(TagUsageEditorTest, LabelCountsThePagesOfTheOpenProjectForTheSelectedTag)
{
    TfrmDLGZorvoTags dialog(Host(), m_window.get());
    TZorvoTagEditor& editor = *dialog.Editor();
    EXPECT_EQ(editor.lblTagUsage()->text(), QString());  // nothing selected
    EXPECT_FALSE(editor.btnShowTagUsage()->isEnabled());
    EXPECT_TRUE(editor.lblTagUsage()->toolTip().contains(QStringLiteral("Save Tag")));

    Choose(editor, QStringLiteral("GREETING"));
    // Without a project there is nothing to search, so the text is there at once and no waiting is
    // needed.
    EXPECT_EQ(editor.lblTagUsage()->text(), QStringLiteral("No project open"));
    EXPECT_FALSE(editor.btnShowTagUsage()->isEnabled());

    Host().SetProjectFile(m_project);
    const struct {
        const char* Tag;
        const char* Label;
    } cases[] = {
        {"GREETING", "Used by 3 pages"},  // contact.html through WELCOME; not the style sheet
        {"LONE", "Used by no page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tag);
        Choose(editor, QString::fromUtf8(c.Tag));
        EXPECT_EQ(UsageText(editor), QString::fromUtf8(c.Label));
        // The button is enabled even for LONE, which no page uses: it depends on a finished count,
        // not on the number found.
        EXPECT_TRUE(editor.btnShowTagUsage()->isEnabled());
    }

    // What is on disk is counted: the pane's text once it is written (choosing another tag writes
    // it, as Save Tag does), and Save Tag counts again.
    Choose(editor, QStringLiteral("GREETING"));
    EXPECT_EQ(UsageText(editor), QStringLiteral("Used by 3 pages"));
    // This links LONE into the chain. Once GREETING is written as #LONE#, index.html and
    // about.html reach LONE through GREETING, and contact.html reaches it through WELCOME and then
    // GREETING, so its count goes from none to three.
    editor.memTag()->setPlainText(QStringLiteral("#LONE#"));
    Choose(editor, QStringLiteral("LONE"));
    EXPECT_EQ(UsageText(editor), QStringLiteral("Used by 3 pages"));  // through GREETING now
    WriteBytes(m_site.File(QStringLiteral("about.html")), "no tag");
    // The label does not follow changes on disk. The old number stays until Save Tag starts a new
    // count, which then finds just index.html and contact.html.
    EXPECT_EQ(editor.lblTagUsage()->text(), QStringLiteral("Used by 3 pages"));
    editor.btnSaveTag()->click();
    EXPECT_EQ(UsageText(editor), QStringLiteral("Used by 2 pages"));
}

TEST_F(TagUsageEditorTest, ProjectEditorCountsItsOwnProject)
{
    // The properties' editor works on the project file it was given.
    TZorvoTagEditor editor(Host(), ProjectZorvoTagStore(m_project));
    Choose(editor, QStringLiteral("WELCOME"));
    EXPECT_EQ(UsageText(editor), QStringLiteral("Used by 1 page"));
}

TEST_F(TagUsageEditorTest, ShowUsesFillsTheResultsPaneWhoseRowsOpenThePageAtTheLine)
{
    Host().SetProjectFile(m_project);
    // Two rows from different sources: the new list has to replace the earlier Tag usage row and
    // leave the Publish row alone.
    Host().Results().Add(
        {{QStringLiteral("/old.html"), 1, 1, TResultSeverity::Info, QStringLiteral("Tag usage"),
          QStringLiteral("an earlier list")},
         {QStringLiteral("/x.html"), 2, 1, TResultSeverity::Error, QStringLiteral("Publish"), QStringLiteral("kept")}});
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TZorvoTagEditor editor(Host(), GlobalZorvoTagStore(SettingsFile()));
    Choose(editor, QStringLiteral("GREETING"));
    editor.btnShowTagUsage()->click();
    // Two rows are there already, so a larger count shows that the new list has arrived: the kept
    // row and four uses make five.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Host().Results().rowCount() > 2; }));
    EXPECT_EQ(RowTexts(), (QStringList{"Publish x.html:2 kept", "Tag usage index.html:2 #GREETING#",
                                       "Tag usage index.html:4 #GREETING#", "Tag usage about.html:1 #GREETING#",
                                       "Tag usage contact.html:3 #WELCOME# (uses #GREETING#)"}));
    EXPECT_EQ(editor.lblTagUsage()->text(), QStringLiteral("Used by 3 pages"));
    QTabWidget* bottom = m_window->pcBottom();
    ASSERT_TRUE(bottom->isVisible());
    // Listing the uses also has to bring the results page to the front, as another page of the
    // bottom pane may be current.
    EXPECT_EQ(bottom->currentWidget()->objectName(), QStringLiteral("tsResults"));

    auto* view = bottom->currentWidget()->findChild<QTreeView*>(QStringLiteral("tvResults"));
    ASSERT_TRUE(view);
    const int lastRow = view->model()->rowCount() - 1;
    ASSERT_TRUE(view->model()->index(lastRow, 0).data().toString().endsWith(QStringLiteral("contact.html")));
    // The pane has just come up: its rows are laid out once events are handled.
    const QModelIndex last = view->model()->index(lastRow, 0);
    // Scrolling is repeated on each try, because a scroll made before the rows are laid out may
    // not bring the last one into view. A click outside the viewport would miss the row.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view->scrollTo(last);
        return view->viewport()->rect().contains(view->visualRect(last));
    }));
    const QPoint centre = view->visualRect(last).center();
    // The view takes a double click as one on a row just if that row was pressed before, so a
    // single click goes first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    TDocumentArea& documents = Host().Documents();
    ASSERT_EQ(documents.CurrentIndex(), documents.FindFile(m_site.File(QStringLiteral("contact.html"))));
    TDocumentEditor* opened = documents.Editor(documents.CurrentIndex());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->CaretPosition().Line, 3);
}
