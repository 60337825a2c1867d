// Open pages and scripts kept in step with their files when another program changes them: what a
// document knows of its file, and real tabs of the main window on real files that the test
// changes, replaces and deletes as another program would.
#include "editors/DocumentWatch.h"
#include "editors/DiskFileState.h"
#include "editors/EditorsFeature.h"
#include "editors/SourceEditor.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <ostream>

#include <sys/stat.h>

// Texts in failure messages as text rather than a list of bytes.
void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace {

// CR LF lines, which every save keeps.
const QByteArray Original = "<p>one</p>\r\n<p>two</p>\r\n<p>three</p>\r\n";
const QByteArray Outside = "<p>zero</p>\r\n<p>one</p>\r\n<p>two, from elsewhere</p>\r\n<p>three</p>\r\n";

// Moves the file's modification time a minute on, as a later write by another program would.
void TouchLater(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(60), QFileDevice::FileModificationTime));
}

// Another program's save that writes a new file and renames it over the old one.
void ReplaceAtomically(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    WriteBytes(temporary, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

}  // namespace

TEST(DiskFileStateTest, TellsWhetherAnotherProgramChangedOrDeletedTheFile)
{
    using TAct = std::function<void(TDiskFileState & state, const QString& path)>;
    struct TCase {
        const char* Name;
        TAct Act;
        TDiskChange Expected;
    };
    const QByteArray sameSize = "<p>uno</p>\r\n<p>two</p>\r\n<p>three</p>\r\n";
    ASSERT_EQ(sameSize.size(), Original.size());
    const TCase cases[] = {
        {"untouched", [](TDiskFileState&, const QString&) {}, TDiskChange::Unchanged},
        {"only its time moved", [](TDiskFileState&, const QString& path) { TouchLater(path); }, TDiskChange::Unchanged},
        {"other bytes of the same size",
         [&](TDiskFileState&, const QString& path) {
             WriteBytes(path, sameSize);
             TouchLater(path);
         },
         TDiskChange::Changed},
        {"another size", [](TDiskFileState&, const QString& path) { WriteBytes(path, Outside); }, TDiskChange::Changed},
        {"replaced by another file", [](TDiskFileState&, const QString& path) { ReplaceAtomically(path, Outside); },
         TDiskChange::Changed},
        {"deleted", [](TDiskFileState&, const QString& path) { QFile::remove(path); }, TDiskChange::Deleted},
        {"deleted, and the deletion known",
         [](TDiskFileState& state, const QString& path) {
             QFile::remove(path);
             state.Accept(path);
         },
         TDiskChange::Unchanged},
        {"made again after its deletion was known",
         [](TDiskFileState& state, const QString& path) {
             QFile::remove(path);
             state.Accept(path);
             WriteBytes(path, Original);
         },
         TDiskChange::Changed},
        // Reading it must not block.
        {"replaced by a FIFO",
         [](TDiskFileState&, const QString& path) {
             QFile::remove(path);
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         TDiskChange::Changed},
        {"changed, and the change kept",
         [](TDiskFileState& state, const QString& path) {
             WriteBytes(path, Outside);
             state.Accept(path);
         },
         TDiskChange::Unchanged},
        {"written by the document, then touched",
         [](TDiskFileState& state, const QString& path) {
             WriteBytes(path, Outside);
             state.Written(path, Outside);
             TouchLater(path);
         },
         TDiskChange::Unchanged},
        {"changed after the document wrote it",
         [&](TDiskFileState& state, const QString& path) {
             WriteBytes(path, Outside);
             state.Written(path, Outside);
             WriteBytes(path, Original);
             TouchLater(path);
         },
         TDiskChange::Changed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDir dir;
        const QString path = dir.File(QStringLiteral("page.html"));
        WriteBytes(path, Original);
        TDiskFileState state;
        ASSERT_EQ(state.Read(path), Original);
        c.Act(state, path);
        EXPECT_EQ(state.Check(), c.Expected);
    }
}

class DocumentWatchTest : public MainWindowTest {
protected:
    // The parts of an open tab the tests look at.
    struct TTab {
        QString Path;
        QWidget* Page = nullptr;
        TDocumentEditor* Editor = nullptr;
        TSourceEditor* Text = nullptr;
        TDocumentWatch* Watch = nullptr;
        QFrame* Notice = nullptr;
        QLabel* Status = nullptr;

        QByteArray Shown() const { return Text->text().toUtf8(); }
        // Shown in its tab (the document area itself shows once the window has laid it out).
        bool NoticeShown() const { return !Notice->isHidden(); }
        QString NoticeText() const { return Notice->findChild<QLabel*>(QStringLiteral("lblDiskChange"))->text(); }
        void Click(const char* button) const { Notice->findChild<QPushButton*>(QLatin1String(button))->click(); }
    };

    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        InstallEditorsFeature(m_window->Host());
        m_window->show();
    }

    void TearDown() override
    {
        m_window.reset();
        MainWindowTest::TearDown();
    }

    TDocumentArea& Documents() const { return m_window->Host().Documents(); }

    TTab Open(const QString& name, const QByteArray& content = Original)
    {
        TTab tab;
        tab.Path = m_files.File(name);
        WriteBytes(tab.Path, content);
        tab.Page = Documents().OpenFile(tab.Path);
        if (!tab.Page) {
            ADD_FAILURE() << "no tab for " << name.toStdString();
            return tab;
        }
        tab.Editor = DocumentEditorOf(tab.Page);
        tab.Text = tab.Page->findChild<TSourceEditor*>();
        tab.Watch = tab.Page->findChild<TDocumentWatch*>();
        tab.Notice = tab.Page->findChild<QFrame*>(QStringLiteral("pnlDiskChange"));
        tab.Status = tab.Page->findChild<QLabel*>(QStringLiteral("lblEditorStatus"));
        if (!tab.Status) tab.Status = tab.Page->findChild<QLabel*>(QStringLiteral("lblScriptStatus"));
        EXPECT_TRUE(tab.Text && tab.Watch && tab.Notice && tab.Status);
        return tab;
    }

    // Types a character at the start, as the user would.
    static void TypeChange(const TTab& tab)
    {
        tab.Text->setCursorPosition(0, 0);
        tab.Text->insert(QStringLiteral("!"));
        ASSERT_TRUE(tab.Editor->Modified());
    }

    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    QString Caption(const TTab& tab) const
    {
        return Documents().Tabs()->tabText(Documents().Tabs()->indexOf(tab.Page));
    }

    TTestDir m_files;
    std::unique_ptr<TfrmMain> m_window;
};

// Each test runs on a page and on a script: both editors keep their files in step the same way.
const char* const FileNames[] = {"page.html", "app.js"};

TEST_F(DocumentWatchTest, TabWithoutChangesReloadsKeepingTheCaretAndSaysSo)
{
    // Long enough to scroll; the other program adds a line at the end.
    QByteArray before;
    for (int i = 0; i < 300; ++i) before += "<p>line " + QByteArray::number(i) + "</p>\r\n";
    const QByteArray after = before + "<p>added</p>\r\n";
    for (const char* name : FileNames) {
        SCOPED_TRACE(name);
        const TTab tab = Open(QLatin1String(name), before);
        tab.Text->setCursorPosition(150, 4);
        tab.Text->setFirstVisibleLine(140);

        WriteBytes(tab.Path, after);
        ASSERT_TRUE(WaitFor([&] { return tab.Shown() == after; }));
        int line = -1, index = -1;
        tab.Text->getCursorPosition(&line, &index);
        EXPECT_EQ(line, 150);
        EXPECT_EQ(index, 4);
        EXPECT_EQ(tab.Text->firstVisibleLine(), 140);
        EXPECT_FALSE(tab.Editor->Modified());
        EXPECT_FALSE(tab.NoticeShown());
        EXPECT_FALSE(tab.Status->isHidden());
        EXPECT_TRUE(tab.Status->text().contains(QStringLiteral("Reloaded"))) << tab.Status->text().toStdString();

        // The notice goes with the next edit.
        TypeChange(tab);
        ASSERT_TRUE(WaitFor([&] { return tab.Status->isHidden() || !tab.Status->text().contains("Reloaded"); }));
    }
}

TEST_F(DocumentWatchTest, ReplacedFileIsFollowedThroughLaterChanges)
{
    // A program that saves by renaming a new file over the old one leaves the watched file gone;
    // the next change, made in place, is noticed too.
    const TTab tab = Open(QStringLiteral("page.html"));
    ReplaceAtomically(tab.Path, Outside);
    ASSERT_TRUE(WaitFor([&] { return tab.Shown() == Outside; }));
    const QByteArray third = Outside + "<p>four</p>\r\n";
    WriteBytes(tab.Path, third);
    ASSERT_TRUE(WaitFor([&] { return tab.Shown() == third; }));
    EXPECT_FALSE(tab.Editor->Modified());
}

TEST_F(DocumentWatchTest, ModifiedTabShowsTheNoticeAndTheUserChooses)
{
    struct TCase {
        const char* Button;
        QByteArray Shown;   // the text the tab holds after the click
        bool Modified;      // the tab's state after the click
        QByteArray OnDisk;  // the file after the tab is saved (no question asked)
    };
    const QByteArray mine = "!" + Original;
    const TCase cases[] = {
        {"btnDiskReload", Outside, false, Outside},
        {"btnDiskKeep", mine, true, mine},
    };
    for (const char* name : FileNames) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.Button);
            Documents().CloseAll();
            const TTab tab = Open(QLatin1String(name));
            TypeChange(tab);

            WriteBytes(tab.Path, Outside);
            ASSERT_TRUE(WaitFor([&] { return tab.NoticeShown(); }));
            EXPECT_TRUE(tab.NoticeText().contains(QStringLiteral("changed on disk")));
            EXPECT_EQ(tab.Shown(), mine) << "the tab's own text stays until the user chooses";

            tab.Click(c.Button);
            EXPECT_FALSE(tab.NoticeShown());
            EXPECT_EQ(tab.Shown(), c.Shown);
            EXPECT_EQ(tab.Editor->Modified(), c.Modified);

            m_prompter->Calls.clear();
            tab.Editor->SaveFile(tab.Path);
            EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join('|').toStdString();
            EXPECT_EQ(ReadBytes(tab.Path), c.OnDisk);
            EXPECT_FALSE(tab.Editor->Modified());
        }
    }
}

TEST_F(DocumentWatchTest, SavingOverAnOutsideChangeAsksFirst)
{
    // The save comes before the watcher has told anything: the check before the write asks.
    struct TCase {
        TModalResult Answer;
        bool Written;
    };
    const TCase cases[] = {{TModalResult::Yes, true}, {TModalResult::No, false}, {TModalResult::Cancel, false}};
    for (const char* name : FileNames) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(name) + " answer " + std::to_string(int(c.Answer)));
            Documents().CloseAll();
            const TTab tab = Open(QLatin1String(name));
            TypeChange(tab);
            WriteBytes(tab.Path, Outside);

            m_prompter->Calls.clear();
            m_prompter->Answers = {c.Answer};
            m_window->Action(TCommand::actFileSave)->trigger();
            ASSERT_EQ(m_prompter->Calls.size(), 1) << m_prompter->Calls.join('|').toStdString();
            EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Question: ") + tab.Path));
            EXPECT_TRUE(m_prompter->Calls[0].contains(QStringLiteral("changed on disk")));
            EXPECT_EQ(ReadBytes(tab.Path), c.Written ? "!" + Original : Outside);
            EXPECT_EQ(tab.Editor->Modified(), !c.Written);
        }
    }
}

TEST_F(DocumentWatchTest, DeletedFileIsReportedAndTheTextKeptForSavingAnew)
{
    for (const char* name : FileNames) {
        SCOPED_TRACE(name);
        const TTab tab = Open(QLatin1String(name));
        const int narrowest = tab.Page->minimumSizeHint().width();
        ASSERT_TRUE(QFile::remove(tab.Path));
        ASSERT_TRUE(WaitFor([&] { return tab.Editor->Modified(); }));
        // A long notice never makes the tab wider than it or the notice bar needs, which would
        // squeeze the side panel.
        EXPECT_LE(tab.Page->minimumSizeHint().width(), std::max(narrowest, tab.Notice->minimumSizeHint().width()));
        EXPECT_TRUE(tab.NoticeShown());
        EXPECT_TRUE(tab.NoticeText().contains(QStringLiteral("deleted")));
        EXPECT_TRUE(tab.Status->text().contains(QStringLiteral("deleted")));
        EXPECT_TRUE(Caption(tab).endsWith(QLatin1Char('*')));
        EXPECT_EQ(tab.Shown(), Original);

        // Reported once; the save writes the file anew without a question.
        tab.Click("btnDiskKeep");
        tab.Watch->CheckDisk();
        EXPECT_FALSE(tab.NoticeShown());
        m_prompter->Calls.clear();
        tab.Editor->SaveFile(tab.Path);
        EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join('|').toStdString();
        EXPECT_EQ(ReadBytes(tab.Path), Original);
        EXPECT_FALSE(tab.Editor->Modified());
        EXPECT_FALSE(Caption(tab).endsWith(QLatin1Char('*')));
        // Once written anew, the status line no longer says the file is gone.
        EXPECT_FALSE(tab.Status->text().contains(QStringLiteral("deleted"))) << tab.Status->text().toStdString();
    }
}

TEST_F(DocumentWatchTest, TabCheckedWhenItComesToTheFront)
{
    const TTab first = Open(QStringLiteral("first.html"));
    const TTab second = Open(QStringLiteral("second.html"));
    ASSERT_EQ(Documents().CurrentIndex(), 1);
    WriteBytes(first.Path, Outside);
    // No event is processed in between: the activation itself looks at the file.
    Documents().Activate(0);
    EXPECT_EQ(first.Shown(), Outside);
    EXPECT_EQ(second.Shown(), Original);
}

TEST_F(DocumentWatchTest, OwnSavesAreNoOutsideChange)
{
    for (const char* name : FileNames) {
        SCOPED_TRACE(name);
        const TTab tab = Open(QLatin1String(name));
        for (int save = 0; save < 3; ++save) {
            TypeChange(tab);
            m_window->Action(TCommand::actFileSave)->trigger();
            // The same check the watcher's events and the tab's activation make.
            tab.Watch->CheckDisk();
            TypeChange(tab);
            tab.Watch->CheckDisk();
            EXPECT_FALSE(tab.NoticeShown());
            EXPECT_TRUE(tab.Editor->Modified()) << "the typed change is still there";
            tab.Editor->SaveFile(tab.Path);
        }
        EXPECT_TRUE(m_prompter->Calls.filter(QStringLiteral("changed on disk")).isEmpty());
        EXPECT_EQ(ReadBytes(tab.Path), QByteArray(6, '!') + Original);
    }
}
