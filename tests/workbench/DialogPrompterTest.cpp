// The real file dialogs of TDialogPrompter, driven as a user would: a name typed into the name
// field and Return pressed.
#include "support/TestSupport.h"
#include "workbench/Prompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One typed attempt at a file dialog, as TypeAndReturn saw it. Result alone does not tell a
// cancelled dialog from an accepted one that gave nothing, so StayedOpen records it separately.
struct TDialogRun {
    QStringList Result;
    bool StayedOpen = false;
    QString Folder;  // the dialog's folder after Return
    QString Box;     // the text of a message box the dialog showed
    bool OverwriteQuestionOff = false;
};

// Shows a dialog through open(), types typed into its name field and presses Return. A message
// box the dialog shows is noted and closed with Escape; a dialog still open afterwards is cancelled.
TDialogRun TypeAndReturn(const std::function<QStringList()>& open, const QString& typed)
{
    TDialogRun run;
    // Queued before open() is called, because open() blocks in the dialog's own event loop and the
    // timer can only fire inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Read before Return is pressed, while the dialog is certain to be still open.
        run.OverwriteQuestionOff = dialog->testOption(QFileDialog::DontConfirmOverwrite);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed with the field in focus, as a user types: the dialog then leaves the text alone.
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        name->setText(typed);
        // Return may bring up a message box whose modal loop keeps keyClick from returning, so the
        // watcher that closes the box has to be queued before the key press.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                run.Box = box->text();
                box->reject();
            }
        });
        QTest::keyClick(name, Qt::Key_Return);
        // Taken after Return, since a typed folder name changes the directory, and cleaned as
        // Path() cleans its names so that the two compare as strings.
        run.Folder = QDir::cleanPath(dialog->directory().absolutePath());
        // A dialog still visible did not accept the name. Without the reject, open() would never
        // return and the test would hang.
        if (dialog->isVisible()) {
            run.StayedOpen = true;
            dialog->reject();
        }
    });
    run.Result = open();
    // The watcher holds a reference to run, so it has to fire before this function returns. With
    // no modal box left it finds nothing and changes nothing.
    QApplication::processEvents();  // the box watcher, when no box came
    return run;
}

}  // namespace

// GoogleTest builds a new fixture for each test, so each starts with its own folder, files and
// prompter.
class DialogPrompterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entry in sub is there because later tests type or open sub as an existing folder.
        for (const char* file : {"a.html", "b.css", "sub/c.html", "site.Vellumo"})
            WriteBytes(m_dir.File(QLatin1String(file)), "x");
    }

    QString Path(const char* name) const { return QDir::cleanPath(m_dir.File(QLatin1String(name))); }

    TTestDir m_dir;
    TDialogPrompter m_prompter;
};

// Names are taken whether or not the files exist: gone.html is returned beside a.html although
// SetUp never writes it.
TEST_F(DialogPrompterTest, SeveralFilesTakesTypedNamesOfMissingFiles)
{
    // An absolute path outside the folder the dialog starts in, which must come back unchanged.
    const QString elsewhere = Path("sub") + QStringLiteral("/abs.html");
    const struct {
        QString typed;
        QStringList expected;  // empty: the dialog stays open
    } cases[] = {
        {QStringLiteral("new.html"), {Path("new.html")}},
        {QStringLiteral("\"a.html\" \"gone.html\""), {Path("a.html"), Path("gone.html")}},
        {QStringLiteral("\"a.html\" \"b.css\""), {Path("a.html"), Path("b.css")}},
        {QStringLiteral("sub/later.html"), {Path("sub") + QStringLiteral("/later.html")}},
        {elsewhere, {elsewhere}},
        {QStringLiteral("\"sub\" \"x.html\""), {Path("x.html")}},  // a folder beside names is left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TDialogRun run = TypeAndReturn(
            [&] { return m_prompter.OpenFileNames(QStringLiteral("Add"), m_dir.Path(), QString(), true); }, c.typed);
        EXPECT_FALSE(run.StayedOpen);
        EXPECT_TRUE(run.Box.isEmpty()) << run.Box.toStdString();
        // Joining compares number, order and spelling at once: typing "a.html" "gone.html" must
        // give the two full paths with one '|' between them.
        EXPECT_EQ(run.Result.join(QLatin1Char('|')).toStdString(), c.expected.join(QLatin1Char('|')).toStdString());
    }

    // A folder typed alone is entered.
    const TDialogRun run =
        TypeAndReturn([&] { return m_prompter.OpenFileNames(QStringLiteral("Add"), m_dir.Path(), QString(), true); },
                      QStringLiteral("sub"));
    // Entering a folder does not accept the dialog, so the helper cancels it and the result is
    // empty.
    EXPECT_TRUE(run.StayedOpen);
    EXPECT_EQ(run.Folder, Path("sub"));
    EXPECT_TRUE(run.Result.isEmpty());
}

TEST_F(DialogPrompterTest, SeveralFilesPickedInTheList)
{
    QStringList picked;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // Looks for an exact display name among the rows of the shown folder. With no match,
        // value(0) gives an invalid index, which the wait below tests for.
        const auto row = [list](const QString& name) {
            const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                               Qt::DisplayRole, name, 1, Qt::MatchExactly);
            return found.value(0);
        };
        // Qt's file system model fills its rows in the background, so the list can still be empty
        // when the dialog appears.
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("b.css")).isValid(); }));
        // The plain click selects a.html alone and the Ctrl click adds b.css to it. Both go to the
        // viewport because visualRect gives viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(row(QStringLiteral("a.html"))).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(row(QStringLiteral("b.css"))).center());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClick(name, Qt::Key_Return);
        // Lets OpenFileNames return even if Return did not accept, so that a failure shows in the
        // comparison below and not as a hang.
        if (dialog->isVisible()) dialog->reject();
    });
    picked = m_prompter.OpenFileNames(QStringLiteral("Add"), m_dir.Path(), QString(), true);
    EXPECT_EQ(picked, (QStringList{Path("a.html"), Path("b.css")}));
}

TEST_F(DialogPrompterTest, OneFileMustExist)
{
    const auto open = [&] {
        // Wraps the single name to fit TypeAndReturn. A cancelled dialog therefore gives a list
        // holding one empty string, not an empty list.
        return QStringList{m_prompter.OpenFileName(QStringLiteral("Load"), m_dir.Path(), QString())};
    };
    TDialogRun run = TypeAndReturn(open, QStringLiteral("missing.Vellumo"));
    EXPECT_TRUE(run.StayedOpen);
    EXPECT_FALSE(run.Box.isEmpty());
    EXPECT_EQ(run.Result, QStringList{QString()});

    run = TypeAndReturn(open, QStringLiteral("site.Vellumo"));
    EXPECT_FALSE(run.StayedOpen);
    EXPECT_EQ(run.Result, QStringList{Path("site.Vellumo")});
}

TEST_F(DialogPrompterTest, SaveDialogAsksAboutAnExistingFileUnlessTheCallerDoes)
{
    const auto save = [&](TOverwrite overwrite) {
        // Copies overwrite, because the parameter is gone by the time TypeAndReturn calls the
        // returned function.
        return [this, overwrite] {
            return QStringList{
                m_prompter.SaveFileName(QStringLiteral("Save"), m_dir.Path(), QString(), QString(), overwrite)};
        };
    };
    TDialogRun run = TypeAndReturn(save(TOverwrite::CallerAsks), QStringLiteral("site.Vellumo"));
    EXPECT_TRUE(run.OverwriteQuestionOff);
    EXPECT_TRUE(run.Box.isEmpty()) << run.Box.toStdString();
    EXPECT_EQ(run.Result, QStringList{Path("site.Vellumo")});

    // The toolkit's own question, answered No, keeps the dialog open.
    run = TypeAndReturn(save(TOverwrite::Confirm), QStringLiteral("site.Vellumo"));
    EXPECT_FALSE(run.OverwriteQuestionOff);
    EXPECT_FALSE(run.Box.isEmpty());
    EXPECT_TRUE(run.StayedOpen);
}

// Covers the start folder and a subfolder. Path() must end in a separator, since "sub/" is
// appended to it directly.
TEST_F(DialogPrompterTest, SaveDialogGivenAFolderOpensThereWithNoNameFilledIn)
{
    for (const QString& folder : {m_dir.Path(), m_dir.Path() + QStringLiteral("sub/")}) {
        // The marker tells a name field that was found empty from one that was never read.
        QString shownFolder, shownName = QStringLiteral("(none)");
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownFolder = QDir::cleanPath(dialog->directory().absolutePath());
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) shownName = name->text();
            dialog->reject();
        });
        m_prompter.SaveFileName(QStringLiteral("Save"), folder, QString(), QString());
        EXPECT_EQ(shownFolder, QDir::cleanPath(folder));
        EXPECT_EQ(shownName, QString());
    }
}

TEST_F(DialogPrompterTest, InformationBoxHasItsTitleAndText)
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box exists only while ShowInformation blocks, so its properties are copied out from
    // inside its event loop and checked afterwards.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    m_prompter.ShowInformation(QStringLiteral("Replace"), QStringLiteral("2  replacements made."));
    EXPECT_EQ(title, QStringLiteral("Replace"));
    EXPECT_EQ(text, QStringLiteral("2  replacements made."));
    EXPECT_EQ(icon, QMessageBox::Information);
}

// Under Qt::AutoText a message box would render this tag as rich text, so all three kinds of box
// must ask for plain text.
TEST_F(DialogPrompterTest, MessageBoxesShowMarkupAsWritten)
{
    const QString tag = QStringLiteral("<img src=\"images/logo.png\" width=\"1\" height=\"1\" alt=\"logo.png\">");
    const std::function<void()> shows[] = {
        [&] { m_prompter.ShowMessage(tag); },
        [&] { m_prompter.ShowInformation(QStringLiteral("Find"), tag); },
        [&] { m_prompter.ShowError(tag); },
    };
    for (const auto& show : shows) {
        // Starts at a value other than the expected one, so the check fails if the box was never
        // inspected.
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            format = box->textFormat();
            text = box->text();
            box->accept();
        });
        show();
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(text, tag);
    }
}
