// The new-project wizard: its pages and texts, its buttons, what "Finish" writes, and the
// new-project command that opens the result.
#include "ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "project/ProjectFile.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Drives the new-project wizard through its own widgets and checks its pages, its file list and
// the bytes that "Finish" leaves on disk. Tests of the dialog alone build it with MakeWizard;
// tests of the whole command trigger actProjNew in a project window and give Commands a runner
// that fills in the wizard, clicks "Finish" and returns its result. Answers to dialogs and
// questions have to be queued in m_prompter before the click that uses them. What the wizard asked
// is then read back from m_prompter->Calls, which keeps growing until a test clears it.
QStringList LabelTexts(QWidget* page)
{
    QStringList texts;
    // findChildren searches the whole subtree, so labels inside nested widgets are found too. The
    // page test takes the first entry as the page's heading, so the order matters as well as the
    // content.
    for (const QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

}  // namespace

// Builds on the project window fixture, but a test gets a main window only if it calls
// MakeProjectWindow; the others work on a wizard that stands alone.
class WizNewProjectTest : public ProjectWindowTest {
protected:
    std::unique_ptr<TfrmWizNewProject> MakeWizard()
    {
        // The wizard reports to the fixture's prompter, so its dialogs and messages end up in
        // m_prompter->Calls. The clock is fixed, which keeps the results independent of the day
        // the test runs.
        return std::make_unique<TfrmWizNewProject>(*m_prompter,
                                                   [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 0)); });
    }
};

// Texts are compared in full, with their line breaks and double spaces, so a change of wording in
// the wizard has to be made here too.
TEST_F(WizNewProjectTest, PagesTextsAndFields)
{
    auto wizard = MakeWizard();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Project Wizard"));
    EXPECT_EQ(wizard->size(), QSize(655, 409));
    QStackedWidget* pages = wizard->nbWizard();
    // Stops the test here on a wrong count, because widget(i) gives null for a page that does not
    // exist and the loop below dereferences it.
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The two arrays run in parallel by page index: index 2 pairs pgFiles with "Project Files".
    // The object names do not follow the page order, as Page1 is the last page, at index 3.
    const char* names[] = {"pgIntro", "Page2", "pgFiles", "Page1"};
    const char* headings[] = {"Welcome", "Project Details", "Project Files", "Finished !"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), QLatin1String(names[i]));
        // value(0) gives an empty string for a page without labels, so that case fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(LabelTexts(pages->widget(i)).value(0), QLatin1String(headings[i]));
    }
    EXPECT_TRUE(
        LabelTexts(pages->widget(0))
            .contains(QStringLiteral("This wizard will quickly create a project to work with using Tessarin.\r\n\r\n"
                                     "It collects the information to get the file running quickly, other information "
                                     "can be filled in via the "
                                     "main project interface.\r\n\r\n"
                                     "To move from page to page use the \"Back\" and \"Next\" buttons, at the end "
                                     "there will be a \"Finish\" "
                                     "button.  You can cancel at any time using the \"Cancel\" button.\r\n\r\n"
                                     "To start with please enter a filename in the box below, or use the Button to use "
                                     "a \"Save Dialog\".")));
    EXPECT_TRUE(LabelTexts(pages->widget(0)).contains(QStringLiteral("Project Filename : ")));
    EXPECT_TRUE(LabelTexts(pages->widget(1))
                    .contains(QStringLiteral("Now we just need to collect some project details for information's sake. "
                                             " Other informational fields are "
                                             "available in the chief project settings dialog on the main interface.")));
    EXPECT_TRUE(LabelTexts(pages->widget(2))
                    .contains(QStringLiteral("You can add some pre-created files here to your project.  They will be "
                                             "sorted on the project tree upon "
                                             "load of your new project.")));
    EXPECT_TRUE(LabelTexts(pages->widget(3))
                    .contains(QStringLiteral("You have now completed the New Project Wizard.\r\n\r\n"
                                             "To Continue merely press the \"Finish\" Button and your file will be "
                                             "created with the settings you have "
                                             "provided and then opened in the editor window.")));

    EXPECT_EQ(wizard->feFilename()->placeholderText(),
              QStringLiteral("Enter project filename here, or use button to the right to select filename..."));
    const QString authorHint = QStringLiteral("Enter the name of the project's author here...");
    // Each row ties a line edit to its object name, its hint and the label expected on the details
    // page. The author hint is shared by three of the fields.
    const struct {
        QLineEdit* field;
        const char* name;
        QString hint;
        const char* label;
    } fields[] = {
        {wizard->txtProject_Name(), "txtProject_Name",
         QStringLiteral("Enter a descriptive name for your project here..."), "Project Name : "},
        {wizard->txtProject_Author(), "txtProject_Author", authorHint, "Project Creator : "},
        {wizard->txtProject_Email(), "txtProject_Email", authorHint, "Project E-Mail : "},
        {wizard->txtProject_TagLine(), "txtProject_TagLine", authorHint, "Project Tag-Line : "},
    };
    const QStringList detailLabels = LabelTexts(pages->widget(1));
    for (const auto& f : fields) {
        EXPECT_EQ(f.field->objectName(), QLatin1String(f.name));
        EXPECT_EQ(f.field->placeholderText(), f.hint) << f.name;
        EXPECT_TRUE(f.field->text().isEmpty());
        EXPECT_TRUE(detailLabels.contains(QLatin1String(f.label))) << f.label;
    }
    // These two labels belong to controls that are not line edits, so they have no row in the
    // table above.
    for (const char* label : {"Creation Date : ", "Description : "})
        EXPECT_TRUE(detailLabels.contains(QLatin1String(label))) << label;
    EXPECT_TRUE(wizard->deCreationDate()->calendarPopup());
    EXPECT_EQ(wizard->memProject_Desc()->toPlainText(),
              QStringLiteral("Enter a brief  description of your project here..."));
    // Tab has to type a tab character in the description instead of moving on to the next control.
    EXPECT_FALSE(wizard->memProject_Desc()->tabChangesFocus());

    // Looks a button up by object name, which gives null when there is none. The names say little:
    // BitBtn1 is "Cancel" and BitBtn3 is "Next".
    const auto button = [&](const char* name) { return wizard->findChild<QPushButton*>(QLatin1String(name)); };
    ASSERT_NE(button("BitBtn1"), nullptr);
    EXPECT_EQ(button("BitBtn1")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(button("btnBack")->text(), QStringLiteral("Back"));
    EXPECT_EQ(button("BitBtn3")->text(), QStringLiteral("Next"));
    EXPECT_EQ(wizard->btnFinish()->text(), QStringLiteral("Finish"));
    EXPECT_NE(wizard->findChild<QToolButton*>(QStringLiteral("ToolButton1")), nullptr);
    EXPECT_NE(wizard->findChild<QToolButton*>(QStringLiteral("ToolButton3")), nullptr);
}

TEST_F(WizNewProjectTest, BackAndNextMoveThePagesAndTheProgressBar)
{
    auto wizard = MakeWizard();
    auto* next = wizard->findChild<QPushButton*>(QStringLiteral("BitBtn3"));
    auto* back = wizard->findChild<QPushButton*>(QStringLiteral("btnBack"));
    // Puts the bar out of step with page 0 on purpose. Without this, the check for 0 below could
    // not show that "Back" sets the bar even when the page cannot change.
    wizard->pbar()->setValue(2);
    back->click();  // on the first page only the bar changes
    EXPECT_EQ(wizard->nbWizard()->currentIndex(), 0);
    EXPECT_EQ(wizard->pbar()->value(), 0);
    // One click more than there are pages to move to: the page goes 0, 1, 2, 3, and the fourth
    // click has to stay on 3 rather than wrap round.
    for (int i = 0; i < 4; ++i) next->click();
    EXPECT_EQ(wizard->nbWizard()->currentIndex(), 3);
    // The maximum is the index of the last page, not the number of pages, so the bar's value
    // equals the page index.
    EXPECT_EQ(wizard->pbar()->maximum(), 3);
    EXPECT_EQ(wizard->pbar()->value(), 3);
    back->click();
    EXPECT_EQ(wizard->nbWizard()->currentIndex(), 2);
    EXPECT_EQ(wizard->pbar()->value(), 2);
    EXPECT_TRUE(m_prompter->Calls.isEmpty());  // moving checks nothing
}

TEST_F(WizNewProjectTest, FileNameButtonAndTheFileList)
{
    auto wizard = MakeWizard();
    // Each inner list answers one file dialog, in the order the dialogs are opened.
    m_prompter->Files = {{QStringLiteral("/s/chosen.Tavrel")}};
    QAction* browse = wizard->feFilename()->findChild<QAction*>(QStringLiteral("feFilenameButton"));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->toolTip(), QStringLiteral("Use to select filename"));
    browse->trigger();
    EXPECT_EQ(wizard->FileName(), QStringLiteral("/s/chosen.Tavrel"));
    // An existing file is asked about at "Finish" in the program's words: the dialog does not ask.
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Save, no overwrite question: Create New Project File")});
    EXPECT_EQ(m_prompter->Filters, QStringList{QStringLiteral("Vellumo Project Files (*.Vellumo)")});
    EXPECT_EQ(m_prompter->Suffixes, QStringList{QStringLiteral(".Tavrel")});

    // Added files are appended in the dialog's order, repeats included; remove takes the
    // selected entry, and nothing without one.
    m_prompter->Files = {{QStringLiteral("/s/a.html"), QStringLiteral("/s/b.css")}, {QStringLiteral("/s/a.html")}};
    auto* add = wizard->findChild<QToolButton*>(QStringLiteral("ToolButton1"));
    auto* remove = wizard->findChild<QToolButton*>(QStringLiteral("ToolButton3"));
    add->click();
    add->click();
    // mid(1) skips the entry of the save dialog opened earlier in this test; the same holds for
    // the folders below.
    EXPECT_EQ(m_prompter->Calls.mid(1), (QStringList{QStringLiteral("Open several: Add existing files to project"),
                                                     QStringLiteral("Open several: Add existing files to project")}));
    // The add dialog starts in the project file's folder and offers every file as well.
    EXPECT_EQ(m_prompter->Folders.mid(1), (QStringList{QStringLiteral("/s/"), QStringLiteral("/s/")}));
    EXPECT_EQ(m_prompter->Filters.value(1),
              QStringLiteral("All Known Types (*.htm *.html *.xhtml *.htm? *.jpg *.jpeg *.png *.gif *.css *.js *.vbs "
                             "*.ico *.xml *.tip *.cfg *.config *.settings *.ini *.set *.vbscript *.asp *.php);;"
                             "All Files (*)"));
    QListWidget* list = wizard->lbProject_Files();
    ASSERT_EQ(list->count(), 3);
    // Nothing is selected yet, so this click must leave all three entries in place.
    remove->click();
    EXPECT_EQ(list->count(), 3);
    // Row 1 is b.css, the entry between the two copies of a.html. Both copies have to survive its
    // removal.
    list->item(1)->setSelected(true);
    remove->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("/s/a.html"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("/s/a.html"));
}

// Tries three file names that "Finish" must turn down, one after another in the same wizard. Calls
// is cleared between them so that each check sees only its own message.
TEST_F(WizNewProjectTest, FinishNeedsAFileNameAndStaysOpenWhenTheFileCannotBeWritten)
{
    auto wizard = MakeWizard();
    // The wizard has to be shown first, since the isVisible checks below would otherwise fail
    // whatever "Finish" did.
    wizard->show();
    wizard->btnFinish()->click();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: Please set a filename for the project")});
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_NE(wizard->result(), int(QDialog::Accepted));

    TTestDir dir;
    m_prompter->Calls.clear();
    // The parent folders do not exist, so the name itself is acceptable and the failure comes only
    // when the file is written.
    wizard->feFilename()->setText(dir.File(QStringLiteral("no/such/folder/p.Vellumo")));
    wizard->txtProject_Name()->setText(QStringLiteral("Kept"));
    wizard->btnFinish()->click();
    // Has to hold before Calls[0] is read below. Only the start of that message is compared.
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
    EXPECT_TRUE(wizard->isVisible());
    // What was typed must survive the failed write, so the user can correct the file name and try
    // again.
    EXPECT_EQ(wizard->txtProject_Name()->text(), QStringLiteral("Kept"));

    // A file that is no project is never offered for replacing.
    const QString sheet = dir.File(QStringLiteral("style.css"));
    // The text has no section line in square brackets, which is the ground for refusal given in
    // the expected message.
    WriteBytes(sheet, "body { color: red; }\n");
    m_prompter->Calls.clear();
    wizard->feFilename()->setText(sheet);
    wizard->btnFinish()->click();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: ") + sheet +
                                             QStringLiteral("\n\rHolds no section, not a project file.")});
    EXPECT_EQ(ReadBytes(sheet), QByteArray("body { color: red; }\n"));
    EXPECT_EQ(wizard->nbWizard()->currentIndex(), 0);
    EXPECT_TRUE(wizard->isVisible());
}

TEST_F(WizNewProjectTest, NewProjectCommandWritesTheFileAndOpensIt)
{
    TTestDir dir;
    WriteBytes(dir.File(QStringLiteral("a.html")), "a");
    // A name typed without extension is used as it is, relative to the current folder.
    QDir::setCurrent(dir.Path());
    auto window = MakeProjectWindow();
    // Replaces the fixture's runner, which cancels. The lambda runs inside TriggerCommand below,
    // in place of the modal dialog, and the result it returns tells the command whether there is a
    // project to open.
    Commands->SetWizardRunner([&](TfrmWizNewProject& wizard) {
        wizard.feFilename()->setText(QStringLiteral("mysite"));
        wizard.txtProject_Name()->setText(QStringLiteral("My Site"));
        wizard.txtProject_Author()->setText(QStringLiteral("Ann"));
        wizard.txtProject_Email()->setText(QStringLiteral("ann@example.org"));
        wizard.txtProject_TagLine()->setText(QStringLiteral("Pages"));
        // Differs from the fixture's date of 14 March 2026, so Created and Modified cannot be
        // swapped without the comparison below failing.
        wizard.deCreationDate()->setDate(QDate(2025, 1, 2));
        // The same file is chosen twice, to show that a repeated entry is written twice and also
        // loaded twice.
        m_prompter->Files = {{dir.File(QStringLiteral("a.html"))}, {dir.File(QStringLiteral("a.html"))}};
        wizard.ToolButton1Click();
        wizard.ToolButton1Click();
        wizard.btnFinish()->click();
        return wizard.result();
    });
    TriggerCommand(window.get(), TCommand::actProjNew);

    const QString file = dir.File(QStringLiteral("mysite"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QLocale locale = QLocale::system();
    // The file stores dates in the system locale's short format, so the expected text is built the
    // same way rather than spelled out.
    const QByteArray created = locale.toString(QDate(2025, 1, 2), QLocale::ShortFormat).toUtf8();
    const QByteArray full = dir.File(QStringLiteral("a.html")).toUtf8();
    // The whole file is compared, which fixes the order of sections and keys, the CRLF line ends
    // and the blank line after each section. The untouched description is stored with its default
    // text, and the added files with their full paths.
    EXPECT_EQ(ReadBytes(file),
              QByteArray("[Header]\r\nName=My Site\r\nAuthor=Ann\r\nEMail=ann@example.org\r\nTagLine=Pages\r\n"
                         "Created=" +
                         created + "\r\nModified=" + Today().toUtf8() +
                         "\r\n\r\n"
                         "[Description]\r\nCount=1\r\n1=Enter a brief  description of your project here...\r\n\r\n"
                         "[Files]\r\nCount=2\r\n1=" +
                         full + "\r\n2=" + full + "\r\n\r\n"));
    EXPECT_EQ(window->Host().ProjectFile(), file);
    // Reads as category 0, caption a.html, stored path a.html. The file on disk lists full paths,
    // but the opened project holds them relative to its folder, and the next check shows that this
    // does not mark it as modified.
    EXPECT_EQ(TreeFiles(window.get()), (QStringList{"0/a.html=a.html", "0/a.html=a.html"}));
    EXPECT_FALSE(window->Host().ProjectModified());
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    // Only the two add dialogs were recorded: a file that does not exist yet is created without a
    // question.
    EXPECT_EQ(m_prompter->Calls, (QStringList{QStringLiteral("Open several: Add existing files to project"),
                                              QStringLiteral("Open several: Add existing files to project")}));
}

TEST_F(WizNewProjectTest, AnExistingProjectIsReplacedOnlyAfterYesHoweverItsNameCame)
{
    // Holds details and a file list that must be replaced, next to options and tag sections that
    // must come through unchanged.
    const QByteArray old = "[Header]\r\nName=Old\r\nEmail=old@x\r\n[Options]\r\nLog=0\r\n"
                           "[Files]\r\nCount=2\r\n1=x.html\r\n2=y.html\r\n[ZorvoTags]\r\nCount=1\r\n1=Nav\r\n"
                           "[Nav_Define]\r\nCount=1\r\n1=<nav></nav>\r\n";
    // Each way of giving the name runs with its own folder, project file and window, so the second
    // round does not see what the first one wrote.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "chosen in the dialog");
        TTestDir dir;
        const QString file = dir.File(QStringLiteral("old.Vellumo"));
        WriteBytes(file, old);
        m_prompter->Calls.clear();
        // The answers are used in order: the first "Finish" gets No, the second gets Yes.
        m_prompter->Answers = {TModalResult::No, TModalResult::Yes};
        auto window = MakeProjectWindow();
        Commands->SetWizardRunner([&](TfrmWizNewProject& wizard) {
            if (typed) {
                wizard.feFilename()->setText(file);
            } else {
                m_prompter->Files = {{file}};
                wizard.feFilename()->findChild<QAction*>(QStringLiteral("feFilenameButton"))->trigger();
            }
            wizard.txtProject_Name()->setText(QStringLiteral("New"));
            wizard.memProject_Desc()->setPlainText(QStringLiteral("First\nSecond"));
            auto* next = wizard.findChild<QPushButton*>(QStringLiteral("BitBtn3"));
            // Goes to the last page first, so that the return to page 0 after No is a real move.
            for (int i = 0; i < 3; ++i) next->click();

            // No: back on the first page, nothing written, the wizard still open.
            wizard.btnFinish()->click();
            EXPECT_EQ(ReadBytes(file), old);
            EXPECT_EQ(wizard.nbWizard()->currentIndex(), 0);
            EXPECT_EQ(wizard.pbar()->value(), 0);
            EXPECT_NE(wizard.result(), int(QDialog::Accepted));

            // No has put the wizard back on page 0, so the way to the last page is walked again
            // before the second try.
            for (int i = 0; i < 3; ++i) next->click();
            wizard.btnFinish()->click();
            return wizard.result();
        });
        TriggerCommand(window.get(), TCommand::actProjNew);

        const QString question = QStringLiteral("Question: ") + file +
                                 QStringLiteral("\n\rThis project file exists. Its details and file list will be "
                                                "replaced; its other settings are kept. Go on?");
        QStringList asked = m_prompter->Calls;
        // Only the round that uses the dialog records this entry; taking it out lets both rounds
        // share one expected list. The question appears twice because each "Finish" asks again.
        asked.removeAll(QStringLiteral("Save, no overwrite question: Create New Project File"));
        EXPECT_EQ(asked, (QStringList{question, question}));

        // Yes: the details, the description and the file list are replaced; the rest is kept.
        const TBigIniFile store(file);
        EXPECT_EQ(store.ReadString("Header", "Name", ""), "New");
        // The default "missing" tells an emptied key from a removed one: the old address has to be
        // overwritten with the empty field, not dropped or kept.
        EXPECT_EQ(store.ReadString("Header", "Email", "missing"), "");
        // The default is the opposite of the stored 0, so false can come only from the kept
        // section.
        EXPECT_FALSE(store.ReadBool("Options", "Log", true));
        EXPECT_EQ(store.ReadString("Nav_Define", "1", ""), "<nav></nav>");
        TStringList files, description;
        store.ReadNumberedList("Files", files);
        store.ReadNumberedList("Description", description);
        // No file was added in the wizard, so x.html and y.html must be gone: the list is
        // replaced, not merged.
        EXPECT_TRUE(files.isEmpty());
        EXPECT_EQ(description, (TStringList{"First", "Second"}));
        EXPECT_EQ(window->Host().ProjectFile(), file);
        // The kept Log=0 has also reached the window, which shows that the project was loaded with
        // its old options after the rewrite.
        EXPECT_FALSE(window->Host().LogEnabled());
    }
}
