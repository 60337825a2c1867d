// The results pane: rows in the order they came until a header is clicked, sorted by the clicked
// column (lines as numbers), filtered by source, a row opened at its line by a double-click or
// Enter, the pane brought up when the adding code asks, and 100,000 rows added in one insertion.
#include "support/MainWindowFixture.h"

#include "workbench/DocumentArea.h"
#include "workbench/DocumentEditor.h"
#include "workbench/Results.h"
#include "workbench/ResultsPane.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>

namespace {

// A document tab that records where it was asked to put the caret.
class TGoToRecorder : public QWidget, public TDocumentEditor {
public:
    TGoToRecorder(const QString& fileName, QStringList* record) : m_fileName(fileName), m_record(record) {}
    TTabKind Kind() const override { return tkHtml; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override { return false; }
    void SaveFile(const QString&) override {}
    void GoTo(int line, int column) override
    {
        m_record->append(QStringLiteral("%1:%2:%3").arg(m_fileName).arg(line).arg(column));
    }

private:
    QString m_fileName;
    QStringList* m_record;
};

TResultRow Row(const QString& file, int line, const QString& source, const QString& message = QString())
{
    return {file, line, 1, TResultSeverity::Error, source, message};
}

}  // namespace

class ResultsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        m_pane = m_window->findChild<TResultsPane*>(QStringLiteral("ResultsPane"));
        ASSERT_TRUE(m_pane);
    }

    TResultsModel& Model() const { return m_window->Host().Results(); }

    // The shown rows as "file:line".
    QStringList Shown() const
    {
        QStringList shown;
        const QAbstractItemModel* view = m_pane->tvResults()->model();
        for (int i = 0; i < view->rowCount(); ++i)
            shown << view->index(i, TResultsModel::ColFile).data().toString() + QLatin1Char(':') +
                         view->index(i, TResultsModel::ColLine).data().toString();
        return shown;
    }

    void ClickHeader(int column)
    {
        QHeaderView* header = m_pane->tvResults()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<TfrmMain> m_window;
    TResultsPane* m_pane = nullptr;
};

TEST_F(ResultsTest, TheClickedHeaderSortsAndLinesSortAsNumbers)
{
    m_window->show();
    Model().Add({Row(QStringLiteral("b.html"), 10, QStringLiteral("Publish")),
                 Row(QStringLiteral("a.html"), 2, QStringLiteral("Publish")),
                 Row(QStringLiteral("c.html"), 33, QStringLiteral("Check")),
                 Row(QStringLiteral("d.html"), 0, QStringLiteral("Check"))});
    m_window->Host().ShowToolView(QStringLiteral("tsResults"));
    EXPECT_EQ(Shown(), (QStringList{"b.html:10", "a.html:2", "c.html:33", "d.html:"}));

    const struct {
        int Column;
        QStringList Expected;
    } clicks[] = {
        {TResultsModel::ColLine, {"d.html:", "a.html:2", "b.html:10", "c.html:33"}},
        {TResultsModel::ColLine, {"c.html:33", "b.html:10", "a.html:2", "d.html:"}},
        {TResultsModel::ColFile, {"a.html:2", "b.html:10", "c.html:33", "d.html:"}},
        // Rows of one source keep the order of the previous sort.
        {TResultsModel::ColSource, {"c.html:33", "d.html:", "a.html:2", "b.html:10"}},
    };
    for (const auto& click : clicks) {
        ClickHeader(click.Column);
        EXPECT_EQ(Shown(), click.Expected) << "column " << click.Column << ": " << Shown().join(' ').toStdString();
    }
    // Rows added later take their place in the order.
    Model().Add({Row(QStringLiteral("e.html"), 1, QStringLiteral("Check"))});
    EXPECT_EQ(Shown(), (QStringList{"c.html:33", "d.html:", "e.html:1", "a.html:2", "b.html:10"}));
}

TEST_F(ResultsTest, TheSourceFilterShowsOneSourceAndFollowsTheSources)
{
    Model().Add({Row(QStringLiteral("a.html"), 1, QStringLiteral("Publish")),
                 Row(QStringLiteral("b.html"), 2, QStringLiteral("Check")),
                 Row(QStringLiteral("c.html"), 3, QStringLiteral("Publish"))});
    QComboBox* sources = m_pane->cbResultsSource();
    const auto items = [sources] {
        QStringList texts;
        for (int i = 0; i < sources->count(); ++i) texts << sources->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(), (QStringList{"All sources", "Publish", "Check"}));

    sources->setCurrentIndex(1);
    EXPECT_EQ(Shown(), (QStringList{"a.html:1", "c.html:3"}));
    // A source whose name holds another's is not shown with it.
    Model().Add({Row(QStringLiteral("d.html"), 4, QStringLiteral("Publish later")),
                 Row(QStringLiteral("e.html"), 5, QStringLiteral("Publish"))});
    EXPECT_EQ(sources->currentText(), QStringLiteral("Publish"));
    EXPECT_EQ(Shown(), (QStringList{"a.html:1", "c.html:3", "e.html:5"}));

    // Clearing another source keeps the choice; clearing the chosen one shows all that is left.
    Model().ClearSource(QStringLiteral("Check"));
    EXPECT_EQ(items(), (QStringList{"All sources", "Publish", "Publish later"}));
    EXPECT_EQ(Shown(), (QStringList{"a.html:1", "c.html:3", "e.html:5"}));
    Model().ClearSource(QStringLiteral("Publish"));
    EXPECT_EQ(sources->currentIndex(), 0);
    EXPECT_EQ(Shown(), QStringList{"d.html:4"});
    Model().Clear();
    EXPECT_EQ(items(), QStringList{"All sources"});
}

TEST_F(ResultsTest, DoubleClickOrEnterOpensTheFileAtTheLine)
{
    QStringList opened;
    m_window->Host().Documents().RegisterKind({QStringLiteral(".html")}, [&](const QString& path) -> QWidget* {
        auto* editor = new TGoToRecorder(path, &opened);
        m_window->Host().Documents().AddTab(editor, path);
        return editor;
    });
    m_window->show();
    Model().Add({{QStringLiteral("/site/a.html"), 12, 5, TResultSeverity::Warning, QStringLiteral("Check"), QString()},
                 {QStringLiteral("/site/b.html"), 7, 0, TResultSeverity::Error, QStringLiteral("Check"), QString()},
                 {QString(), 0, 0, TResultSeverity::Info, QStringLiteral("Check"), QStringLiteral("no file")}},
                true);
    QTreeView* view = m_pane->tvResults();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(view->isVisible());

    const auto rowCentre = [view](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
    // A double-click is a click followed by the second press, as the window system sends it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Return);  // a row without a file opens nothing
    EXPECT_EQ(opened, (QStringList{"/site/a.html:12:5", "/site/b.html:7:0"})) << opened.join(' ').toStdString();
    EXPECT_EQ(m_window->nbMain()->currentIndex(), TfrmMain::PageMain);
}

TEST_F(ResultsTest, RowsBringThePaneUpOnlyWhenAsked)
{
    QTabWidget* bottom = m_window->pcBottom();
    Model().Add({Row(QStringLiteral("a.html"), 1, QStringLiteral("Check"))});
    EXPECT_FALSE(bottom->isVisibleTo(m_window.get()));
    Model().Add({Row(QStringLiteral("b.html"), 1, QStringLiteral("Check"))}, true);
    EXPECT_TRUE(bottom->isVisibleTo(m_window.get()));
    EXPECT_EQ(bottom->currentWidget()->objectName(), QStringLiteral("tsResults"));
    EXPECT_EQ(bottom->tabText(bottom->currentIndex()), QStringLiteral("Results"));
}

// 100,000 rows arrive in one insertion, sorted and filtered in the pane; a source spread over
// many runs of rows leaves in one go, and the other source's rows stay in their order.
TEST_F(ResultsTest, AHundredThousandRowsInOneInsertion)
{
    QVector<TResultRow> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows.append(Row(QStringLiteral("p%1.html").arg(i), 100000 - i,
                        i % 2 ? QStringLiteral("Search") : QStringLiteral("Publish")));
    m_pane->tvResults()->sortByColumn(TResultsModel::ColLine, Qt::AscendingOrder);
    QSignalSpy inserted(&Model(), &QAbstractItemModel::rowsInserted);
    Model().Add(rows);
    EXPECT_EQ(inserted.count(), 1);
    const QAbstractItemModel* shown = m_pane->tvResults()->model();
    ASSERT_EQ(shown->rowCount(), 100000);
    EXPECT_EQ(shown->index(0, TResultsModel::ColLine).data().toInt(), 1);
    EXPECT_EQ(shown->index(99999, TResultsModel::ColLine).data().toInt(), 100000);

    Model().ClearSource(QStringLiteral("Search"));
    ASSERT_EQ(Model().rowCount(), 50000);
    EXPECT_EQ(Model().Row(0).File, QStringLiteral("p0.html"));
    EXPECT_EQ(Model().Row(49999).File, QStringLiteral("p99998.html"));
    EXPECT_EQ(shown->rowCount(), 50000);
    EXPECT_EQ(Model().Sources(), QStringList{"Publish"});
}
