// The project commands driven through the main window's actions, with the scripted prompter
// answering and fake document tabs standing in for the editors.
#include "ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "project/ProjectFile.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The whole entry the scripted prompter records for this question, its "Question: " prefix
// included. Tests compare it exactly, down to the two spaces after the full stop, so a change to
// the wording in the program has to be made here as well.
const QString ProjectQuestion = QStringLiteral("Question: Project file modified.  Save before close?");

// Opens the ini file afresh on each call, so the result is what is on disk at that moment and not
// what a window holds in memory. A numbered list is a section with a Count key and the entries
// under the keys 1, 2 and so on. The entries come back as bytes, which lets tests compare names
// that are not valid UTF-8.
TStringList ListOf(const QString& file, const char* section)
{
    const TBigIniFile store(file);
    TStringList list;
    store.ReadNumberedList(section, list);
    return list;
}

}  // namespace

// Gives each test its own folder tree with a few one-byte files and a path for the project file. A
// test writes its project content, makes the window, then drives it either through Commands
// directly or through TriggerCommand, which runs the menu action with its dialogs and questions.
// Results are read back from the tree, the log, the prompter's Calls, the Opened and Saves lists
// and the files on disk.
class ProjectCommandsTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        // Captions sort by the program's locale: a fixed one here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Just a path: the loop below does not write it, so each test that needs the project on
        // disk writes its own content first.
        m_project = m_sites.File(QStringLiteral("site/site.Vellumo"));
        // These files exist on disk, which is what separates them from entries such as missing.js
        // or gone.html in the tests. The stylesheet lies outside the site folder on purpose, so
        // that its entry has to climb out of the project's folder with "..".
        for (const char* file : {"site/index.html", "site/about.html", "site/img/logo.png", "other/o.css"})
            WriteBytes(m_sites.File(QLatin1String(file)), "x");
    }

    void TearDown() override
    {
        // The default locale is global to the process, so it is put back before the base class
        // cleans up. Otherwise later tests would run under the one set here.
        QLocale::setDefault(m_locale);
        ProjectWindowTest::TearDown();
    }

    // Builds a full path below the folder that holds the project file, with forward slashes. The
    // project stores the same file relative to that folder and with backslashes, so
    // Site("img/logo.png") is listed as img\logo.png.
    QString Site(const char* name) const { return m_sites.File(QStringLiteral("site/") + QLatin1String(name)); }

    // Filled when the fixture object is built, before SetUp changes the default, so it holds the
    // locale TearDown has to restore.
    QLocale m_locale;
    TTestDir m_sites;
    QString m_project;
};

TEST_F(ProjectCommandsTest, OpenSaveAndReopenRoundTrip)
{
    // The five entries cover different spellings: a plain name, a backslash path, a forward-slash
    // path out of the folder, a file that is not on disk and a full path known only at run time.
    // The Desktop section lists the open documents in an order of its own, and its Current value
    // counts from 0.
    WriteBytes(m_project, "[Header]\r\nName=Site\r\n"
                          "[Files]\r\nCount=5\r\n1=index.html\r\n2=img\\logo.png\r\n3=../other/o.css\r\n"
                          "4=missing.js\r\n5=" +
                              m_sites.File(QStringLiteral("site/about.html")).toUtf8() +
                              "\r\n"
                              "[Desktop]\r\nCurrent=1\r\nCount=3\r\n1=index.html\r\n2=img\\logo.png\r\n3=about.html\r\n"
                              "[Log]\r\nCount=1\r\n1=stored line\r\n"
                              "[Publishing]\r\nSourceRoot=/srv/site\r\n");
    auto window = MakeProjectWindow();
    window->Host().RequestOpenProject(m_project);

    EXPECT_EQ(window->Host().ProjectFile(), m_project);
    EXPECT_EQ(window->Host().LastFile(), m_project);
    EXPECT_EQ(ReadRecentProjects(window->Host().Profile().SettingsFile), QStringList{m_project});
    // Every entry is in the tree, the missing one too; a full path has become relative.
    EXPECT_EQ(TreeFiles(window.get()),
              (QStringList{"0/about.html=about.html", "0/index.html=index.html", "1/o.css=..\\other\\o.css",
                           "2/missing.js=missing.js", "3/logo.png=img\\logo.png"}));
    // The documents open in the order of the Desktop section, not of the Files section, and under
    // full paths.
    EXPECT_EQ(Opened, (QStringList{Site("index.html"), Site("img/logo.png"), Site("about.html")}));
    // Current=1 counted from 0 is the second tab, img/logo.png.
    EXPECT_EQ(window->pcMDI()->currentIndex(), 1);
    // The stored lines come back; the adds were not logged (no project was open before).
    EXPECT_EQ(LogTexts(window.get()),
              (QStringList{"stored line", LogLine(m_project + QStringLiteral(" - Loaded for editing."))}));
    // The newest line is selected: row 1 of two, counted from 0.
    EXPECT_EQ(window->lbReport()->currentRow(), 1);
    EXPECT_TRUE(window->Host().LogEnabled());
    EXPECT_FALSE(window->pnlOutput()->isHidden());
    // The stored SourceRoot has no slash at its end; the browser root gains one.
    EXPECT_EQ(window->Host().BrowserRoot(), QStringLiteral("/srv/site/"));
    EXPECT_FALSE(window->Host().ProjectModified());
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();

    // Save with the third tab in front and one untitled document.
    window->pcMDI()->setCurrentIndex(2);
    AddTab(window.get(), tkHtml, QString());
    // Changing the front tab and adding a tab are together enough to mark the project modified,
    // although no file entry has changed.
    ASSERT_TRUE(window->Host().ProjectModified());
    // Puts the intro view in front so that the page check after the save shows that the command
    // itself brought the editor view back.
    window->Host().ShowIntroView();
    TriggerCommand(window.get(), TCommand::actProjSave);
    // The list is written in tree order, category by category, and not in the order it was read:
    // the two pages, the stylesheet, the script, then the picture. The full path has been replaced
    // by its relative form for good.
    EXPECT_EQ(ListOf(m_project, "Files"),
              (TStringList{"about.html", "index.html", "..\\other\\o.css", "missing.js", "img\\logo.png"}));
    // Tabs are saved in tab order. The untitled document has no name to store, so it leaves an
    // empty fourth entry that still counts.
    EXPECT_EQ(ListOf(m_project, "Desktop"), (TStringList{"index.html", "img\\logo.png", "about.html", ""}));
    const TBigIniFile saved(m_project);
    // The default of -9 cannot be a tab index, so a missing key would not pass for a stored one.
    // The value 2 is the third tab, put in front above.
    EXPECT_EQ(saved.ReadInteger("Desktop", "Current", -9), 2);
    EXPECT_EQ(saved.ReadString("Header", "Modified", ""), Today().toUtf8());
    EXPECT_EQ(saved.ReadString("Header", "Name", ""), "Site");
    EXPECT_EQ(saved.ReadString("Publishing", "SourceRoot", ""), "/srv/site");
    // The log as it stood before the save's own line.
    EXPECT_EQ(ListOf(m_project, "Log"),
              (TStringList{"stored line", LogLine(m_project + QStringLiteral(" - Loaded for editing.")).toUtf8()}));
    EXPECT_EQ(LogTexts(window.get()).last(), LogLine(m_project + QStringLiteral(" - Project saved.")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[site.Vellumo] - .:Vellumo:."));
    EXPECT_FALSE(window->Host().ProjectModified());
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    // Calls the timer's handler directly instead of waiting for it to fire. It replaces the title
    // set by the save with the regular one, which has a colon in place of the dash.
    window->tmrUpdateTimer();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[site.Vellumo] :  .:Vellumo:."));

    // Reopening restores the tabs with the same one in front and appends the stored log again;
    // the untitled document's empty entry goes to the file opener, which reports it.
    Opened.clear();
    const int linesBefore = window->lbReport()->count();
    Commands->OpenProject(m_project);
    EXPECT_EQ(Opened, (QStringList{Site("index.html"), Site("img/logo.png"), Site("about.html"), QString()}));
    EXPECT_EQ(window->pcMDI()->count(), 4);
    EXPECT_EQ(window->pcMDI()->currentIndex(), 2);
    // Eight new lines: the two stored in the file, five for the entries and one for the load. The
    // five adds are logged this time because a project was already open when the loading began,
    // unlike at the first open.
    EXPECT_EQ(window->lbReport()->count(), linesBefore + 2 + 5 + 1);  // stored lines, adds, loaded
}

// Entries are bytes: names that are not UTF-8 (Latin-1 here) come back from the window's save
// byte for byte, beside the entries added in the window.
TEST_F(ProjectCommandsTest, SavingKeepsEntriesThatAreNotTextByteForByte)
{
    // The bytes ff, fe and a lone e9 do not form valid UTF-8, so a trip through QString decoding
    // would replace them. A hex escape in a C++ literal runs on as long as hex digits follow; here
    // a dot, a t or a backslash ends each one, which matters when changing these names.
    const TStringList stored = {"\xff\xfe.html", "caf\xe9.css", "img\\logo.png", "..\\other\\\xe9t\xe9.js"};
    TBigIniFile store(m_project);
    store.WriteNumberedList("Files", stored);
    store.UpdateFile();
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    // An ordinary entry is added in the window, so the save has to write entries read from the
    // file and entries made from a QString side by side.
    Commands->AddFileToProject(Site("index.html"));
    TriggerCommand(window.get(), TCommand::actProjSave);
    TStringList saved = ListOf(m_project, "Files");
    TStringList expected = stored + TStringList{"index.html"};
    // The save writes in tree order, which differs from the order stored here. Sorting both lists
    // leaves only the bytes of the entries to be compared.
    std::sort(saved.begin(), saved.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(saved, expected);
}

TEST_F(ProjectCommandsTest, LogSwitchOffLogsNothingButKeepsTheStoredLog)
{
    WriteBytes(m_project, "[Options]\r\nLog=0\r\n[Log]\r\nCount=2\r\n1=first\r\n2=second\r\n");
    auto window = MakeProjectWindow();
    window->show();
    Commands->OpenProject(m_project);
    EXPECT_FALSE(window->Host().LogEnabled());
    EXPECT_TRUE(window->pnlOutput()->isHidden());
    EXPECT_EQ(LogTexts(window.get()), (QStringList{"first", "second"}));

    // With the switch on this would log an "Added to project" line, and the save below a "Project
    // saved" line. Neither may show up in the window or in the stored log.
    Commands->AddFileToProject(Site("index.html"));
    EXPECT_TRUE(window->Host().ProjectModified());
    TriggerCommand(window.get(), TCommand::actProjSave);
    EXPECT_EQ(LogTexts(window.get()), (QStringList{"first", "second"}));
    EXPECT_EQ(ListOf(m_project, "Log"), (TStringList{"first", "second"}));
    EXPECT_EQ(ListOf(m_project, "Files"), TStringList{"index.html"});
    EXPECT_TRUE(window->pnlOutput()->isHidden());

    // A project with the switch on opened now: its adds are still logged under the old switch.
    const QString second = m_sites.File(QStringLiteral("second/second.Vellumo"));
    // This file has no Options section, and the log switch then counts as on. It has no stored log
    // either, so one new line is all that the open may append.
    WriteBytes(second, "[Files]\r\nCount=1\r\n1=a.html\r\n");
    Commands->OpenProject(second);
    // The lines of the first project stay in the list, since opening another project appends to
    // the log. The entry a.html leaves no line, while the load message, written after the switch
    // has changed, does.
    EXPECT_EQ(LogTexts(window.get()),
              (QStringList{"first", "second", LogLine(second + QStringLiteral(" - Loaded for editing."))}));
    EXPECT_FALSE(window->pnlOutput()->isHidden());
}

TEST_F(ProjectCommandsTest, OpeningAMissingFileChangesNothing)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    // An unsaved entry is the thing that could get lost here: with it the tree has two nodes and
    // the project is modified, and both must still hold after each refused open.
    Commands->AddFileToProject(Site("about.html"));
    const QString missing = m_sites.File(QStringLiteral("nothere.Vellumo"));
    // The first path does not exist, the second is a folder that does. The two get different
    // messages, and both messages put the line feed before the carriage return.
    for (const QString& path : {missing, m_sites.File(QStringLiteral("site"))}) {
        m_prompter->Calls.clear();
        Commands->OpenProject(path);
        const QString message = path == missing ? QStringLiteral("Message: File not found!\n\r") + path
                                                : QStringLiteral("Message: ") + path +
                                                      QStringLiteral("\n\rIs a folder, not a project file.");
        EXPECT_EQ(m_prompter->Calls, QStringList{message});
        EXPECT_EQ(window->Host().ProjectFile(), m_project);
        EXPECT_EQ(Tree(window.get())->FileNodes().size(), 2);
        EXPECT_TRUE(window->Host().ProjectModified());
    }
}

// A file that is no project (binary data, or text without a section) is refused with a message;
// neither the open project nor the file changes. An empty file opens as a new, empty project.
TEST_F(ProjectCommandsTest, OpeningANonProjectChangesNothing)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    Commands->AddFileToProject(Site("about.html"));
    // The cases differ in what gives them away: bytes that are not text, text without a section
    // line, and text whose section is not one a project uses. The notes.Vellumo case shows that
    // the suffix does not make a file a project.
    const struct {
        const char* name;
        // A QByteArray rather than a plain C string because the picture's bytes include zeros. Its
        // length of 16 is given explicitly; built from the literal alone it would end at the first
        // zero, after 8 bytes.
        QByteArray content;
        const char* message;
    } cases[] = {
        {"logo.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "Holds binary data, not a project file."},
        {"style.css", "body { color: red; }\n", "Holds no section, not a project file."},
        {"notes.Vellumo", "Name=Site\r\nCount=1\r\n", "Holds no section, not a project file."},
        {"hidden.css", "/* hide */\r\n[hidden]\r\n{ display: none }\r\n",
         "Holds no project section, not a project file."},
    };
    for (const auto& c : cases) {
        const QString path = Site(c.name);
        WriteBytes(path, c.content);
        m_prompter->Calls.clear();
        Commands->OpenProject(path);
        EXPECT_EQ(m_prompter->Calls,
                  QStringList{QStringLiteral("Message: ") + path + QStringLiteral("\n\r") + QLatin1String(c.message)});
        EXPECT_EQ(window->Host().ProjectFile(), m_project);
        EXPECT_EQ(Tree(window.get())->FileNodes().size(), 2);
        EXPECT_TRUE(window->Host().ProjectModified());
        // Comparing the bytes on disk shows that the refused file was not rewritten as a project.
        EXPECT_EQ(ReadBytes(path), c.content);
    }

    // A FIFO is not read (it would block): an error, and the project stays.
    const QString fifo = Site("pipe.Vellumo");
    // The name goes through QFile::encodeName because mkfifo takes the path in the file system's
    // encoding. If making the pipe fails the test stops here, as the check below would then be
    // about a missing file.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    m_prompter->Calls.clear();
    window->Host().RequestOpenProject(fifo);
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral("Error: ") + fifo + QStringLiteral(" is not a regular file.")});
    EXPECT_EQ(window->Host().ProjectFile(), m_project);

    const QString empty = Site("new.Vellumo");
    // A lone line break counts as an empty file. It has no section either, but unlike the text
    // cases above it is accepted, and the tree is emptied for it.
    WriteBytes(empty, "\r\n");
    m_prompter->Calls.clear();
    Commands->OpenProject(empty);
    EXPECT_EQ(window->Host().ProjectFile(), empty);
    EXPECT_TRUE(Tree(window.get())->FileNodes().isEmpty());
}

TEST_F(ProjectCommandsTest, RelativePathIsTakenFromTheFolderCurrentAtTheCall)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    auto window = MakeProjectWindow();
    // The current folder belongs to the whole process, so it is set right before the call whose
    // relative path depends on it.
    ASSERT_TRUE(QDir::setCurrent(m_sites.Path()));
    Commands->OpenProject(QStringLiteral("site/site.Vellumo"));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->Host().ProjectFile(), m_project);
    EXPECT_EQ(TreeFiles(window.get()), QStringList{"0/index.html=index.html"});
    // Opening a project makes its folder the current one. QFileInfo objects are compared instead
    // of strings because the system may spell the same folder differently, for instance when the
    // temporary folder is reached through a link.
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(m_sites.File(QStringLiteral("site"))));

    // A missing one is reported under the path as given.
    ASSERT_TRUE(QDir::setCurrent(m_sites.Path()));
    Commands->OpenProject(QStringLiteral("other/nothere.Vellumo"));
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: File not found!\n\rother/nothere.Vellumo")});
    EXPECT_EQ(window->Host().ProjectFile(), m_project);
}

TEST_F(ProjectCommandsTest, UnwritableSettingsFileIsReportedAfterTheOpenAndTheSave)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    const QString other = m_sites.File(QStringLiteral("other/other.Vellumo"));
    WriteBytes(other, "[Files]\r\nCount=1\r\n1=o.css\r\n");
    auto window = MakeProjectWindow();
    window->Host().RequestOpenProject(m_project);
    ASSERT_TRUE(m_prompter->Calls.isEmpty());
    // The settings path becomes a folder: the recent-projects list cannot be written.
    QFile::remove(SettingsFile());
    // A file cannot be written where a folder of the same name stands, so from here on each
    // attempt to store the settings fails, while the project files stay writable.
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));

    // The outer list holds one element per dialog, the inner one the paths chosen in that dialog.
    // Here one dialog returns one file.
    m_prompter->Files = {{other}};
    TriggerCommand(window.get(), TCommand::actProjOpen);
    // Two entries, the dialog and the error. There is no question between them because the open
    // project is unmodified.
    ASSERT_EQ(m_prompter->Calls.size(), 2) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_prompter->Calls[0], QStringLiteral("Open: Load project file"));
    EXPECT_TRUE(m_prompter->Calls[1].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[1].toStdString();
    // The open went through: path, tree and log all belong to the other project.
    EXPECT_EQ(window->Host().ProjectFile(), other);
    EXPECT_EQ(window->Host().LastFile(), other);
    EXPECT_EQ(TreeFiles(window.get()), QStringList{"1/o.css=o.css"});
    EXPECT_EQ(LogTexts(window.get()).last(), LogLine(other + QStringLiteral(" - Loaded for editing.")));
    EXPECT_FALSE(window->Host().ProjectModified());
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);

    // Saving keeps the other project's own list and applies every effect of the save.
    Commands->AddFileToProject(Site("about.html"));
    m_prompter->Calls.clear();
    TriggerCommand(window.get(), TCommand::actProjSave);
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
    // The added file lies in the sibling folder, so relative to other/ it becomes
    // ..\site\about.html. The project file itself was written; the error above is about the
    // settings alone.
    EXPECT_EQ(ListOf(other, "Files"), (TStringList{"..\\site\\about.html", "o.css"}));
    EXPECT_EQ(ListOf(m_project, "Files"), TStringList{"index.html"});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[other.Vellumo] - .:Vellumo:."));
    EXPECT_EQ(LogTexts(window.get()).last(), LogLine(other + QStringLiteral(" - Project saved.")));
    EXPECT_FALSE(window->Host().ProjectModified());
}

TEST_F(ProjectCommandsTest, RealOpenDialogGetsTheDefaultSuffix)
{
    TDialogPrompter prompter;
    // The starting values of suffix and mode differ from what the first dialog must report, so a
    // callback that did not run would fail the checks instead of passing by accident.
    QString suffix = QStringLiteral("unset");
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // OpenFileName blocks in the dialog's own event loop, so the reply has to be queued
    // beforehand. The zero timer fires once that loop runs, reads the dialog's settings and
    // rejects it, which ends the loop. One call serves one dialog, hence the second call further
    // down.
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            suffix = dialog->defaultSuffix();
            mode = dialog->fileMode();
            dialog->reject();
        });
    };
    answer();
    EXPECT_TRUE(prompter
                    .OpenFileName(QStringLiteral("Load project file"), m_sites.Path(),
                                  QStringLiteral("Vellumo Projects (*.Vellumo)"), QStringLiteral(".Vellumo"))
                    .isEmpty());
    // QFileDialog drops a leading dot from a default suffix, so ".Vellumo" is read back as
    // "Vellumo".
    EXPECT_EQ(suffix, QStringLiteral("Vellumo"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);

    // The dialog for several files runs in the "any file" mode, so that it takes typed names of
    // missing files too (workbench_dialogs_test types them).
    answer();
    EXPECT_TRUE(prompter.OpenFileNames(QStringLiteral("Add"), m_sites.Path(), QString(), true).isEmpty());
    EXPECT_EQ(suffix, QString());
    EXPECT_EQ(mode, QFileDialog::AnyFile);
}

TEST_F(ProjectCommandsTest, OpenCommandAsksAboutTheProjectThenEachModifiedDocument)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    const QString other = m_sites.File(QStringLiteral("other/other.Vellumo"));
    WriteBytes(other, "[Files]\r\nCount=1\r\n1=o.css\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    Commands->AddFileToProject(Site("about.html"));
    TFakeEditor* page = AddTab(window.get(), tkHtml, Site("index.html"));
    // Modified like the others, yet no question about it is expected below: a picture tab is
    // passed over.
    TFakeEditor* picture = AddTab(window.get(), tkImage, Site("img/logo.png"));
    AddTab(window.get(), tkScript, Site("a.js"));  // not modified: not asked about
    TFakeEditor* script = AddTab(window.get(), tkScript, Site("b.js"));
    TFakeEditor* untitled = AddTab(window.get(), tkHtml, QString());
    page->IsModified = picture->IsModified = script->IsModified = untitled->IsModified = true;
    const QByteArray before = ReadBytes(m_project);

    m_prompter->Files = {{other}};
    // The answers are used in the order of the questions: No for the project, Yes for index.html,
    // None for b.js and Yes for the untitled page. None leaves b.js unsaved and the sequence goes
    // on, unlike Cancel, which would stop it.
    m_prompter->Answers = {TModalResult::No, TModalResult::Yes, TModalResult::None, TModalResult::Yes};
    TriggerCommand(window.get(), TCommand::actProjOpen);
    EXPECT_EQ(m_prompter->Calls,
              (QStringList{QStringLiteral("Open: Load project file"), ProjectQuestion,
                           QStringLiteral("Question: ") + Site("index.html") + QStringLiteral("\n\rIs modified, save?"),
                           QStringLiteral("Question: ") + Site("b.js") + QStringLiteral("\n\rIs modified, save?"),
                           QStringLiteral("Question: \n\rIs modified, save?")}));
    EXPECT_EQ(m_prompter->Filters.value(0), QStringLiteral("Vellumo Projects (*.Vellumo)"));
    EXPECT_EQ(m_prompter->Suffixes.value(0), QStringLiteral(".Vellumo"));
    // Only the Yes answers saved; the untitled document goes to its save dialog (an empty name).
    EXPECT_EQ(Saves, (QStringList{QStringLiteral("Saved: ") + Site("index.html"), QStringLiteral("Saved: ")}));
    // No to the project loses its tree changes; its tabs are closed; the other project is open.
    EXPECT_EQ(ReadBytes(m_project), before);
    EXPECT_EQ(window->Host().ProjectFile(), other);
    EXPECT_EQ(window->pcMDI()->count(), 0);
    EXPECT_EQ(TreeFiles(window.get()), QStringList{"1/o.css=o.css"});

    // A cancelled dialog asks nothing and leaves the view as it was.
    m_prompter->Calls.clear();
    window->Host().ShowIntroView();
    Commands->AddFileToProject(Site("about.html"));
    // Set again right before the command, so the page checked afterwards is the one the command
    // left and not one the added file may have brought up.
    window->Host().ShowIntroView();
    // The scripted file list is used up by now, and the prompter then acts as a cancelled dialog.
    // The project is modified, so the missing question shows that the dialog comes first and the
    // questions only follow once a file is chosen.
    TriggerCommand(window.get(), TCommand::actProjOpen);
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Open: Load project file")});
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageIntro);
    EXPECT_EQ(window->Host().ProjectFile(), other);
}

TEST_F(ProjectCommandsTest, FailedSaveKeepsTheProjectModifiedAndStillAsksAboutDocuments)
{
    const QString gone = m_sites.File(QStringLiteral("gone/gone.Vellumo"));
    WriteBytes(gone, "[Files]\r\nCount=0\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(gone);
    Commands->AddFileToProject(Site("index.html"));
    // With its folder gone the project file cannot be written, while the window still has the
    // project open with one unsaved entry.
    ASSERT_TRUE(QDir(m_sites.File(QStringLiteral("gone"))).removeRecursively());

    TriggerCommand(window.get(), TCommand::actProjSave);
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
    EXPECT_TRUE(window->Host().ProjectModified());
    EXPECT_EQ(window->Host().ProjectFile(), gone);

    // Yes to the project fails, the document is still asked about, then the error is shown and
    // the open does not happen.
    TFakeEditor* page = AddTab(window.get(), tkHtml, Site("index.html"));
    page->IsModified = true;
    WriteBytes(m_project, "[Files]\r\nCount=0\r\n");
    m_prompter->Calls.clear();
    m_prompter->Files = {{m_project}};
    m_prompter->Answers = {TModalResult::Yes, TModalResult::Yes};
    TriggerCommand(window.get(), TCommand::actProjOpen);
    // The order is the dialog, the project question, the document question and then the error. The
    // failure of the first save is held back until the documents have been dealt with.
    ASSERT_EQ(m_prompter->Calls.size(), 4);
    EXPECT_EQ(m_prompter->Calls[1], ProjectQuestion);
    EXPECT_TRUE(m_prompter->Calls[2].endsWith(QStringLiteral("Is modified, save?")));
    EXPECT_TRUE(m_prompter->Calls[3].startsWith(QStringLiteral("Error: ")));
    // The document is saved even though the project was not, and its tab stays open because the
    // switch to the other project is given up.
    EXPECT_EQ(Saves, QStringList{QStringLiteral("Saved: ") + Site("index.html")});
    EXPECT_EQ(window->Host().ProjectFile(), gone);
    EXPECT_EQ(window->pcMDI()->count(), 1);
}

TEST_F(ProjectCommandsTest, RemoveDuplicatesAndMissingKeepTheRest)
{
    WriteBytes(m_project, "[Header]\r\nName=x\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    TProjectCommands* commands = Commands;
    // AddFileToProject does not look for duplicates, so all eight calls make a node. That is what
    // builds the clutter for this test; the Add command, by contrast, skips files already listed.
    commands->AddFileToProject(QStringLiteral("index.html"));  // relative
    commands->AddFileToProject(Site("index.html"));            // the same file, full path
    commands->AddFileToProject(QStringLiteral("INDEX.HTML"));  // another name where case counts
    commands->AddFileToProject(Site("img/logo.png"));
    commands->AddFileToProject(QStringLiteral("img/logo.png"));
    commands->AddFileToProject(QStringLiteral("gone.html"));
    commands->AddFileToProject(Site("img"));  // a folder, classified by its name
    commands->AddFileToProject(m_sites.File(QStringLiteral("other/o.css")));
    // Clears the mark left by the adds, so that the modified state checked later can come only
    // from the clean-up commands.
    window->Host().SetProjectModified(false);
    const int logLines = window->lbReport()->count();
    ASSERT_EQ(TreeFiles(window.get()),
              (QStringList{"0/gone.html=gone.html", "0/index.html=index.html", "0/index.html=index.html",
                           "0/INDEX.HTML=INDEX.HTML", "1/o.css=..\\other\\o.css", "3/logo.png=img\\logo.png",
                           "3/logo.png=img\\logo.png", "6/img=img"}));

    TriggerCommand(window.get(), TCommand::actProjRemoveDuplicates);
    const QString index = "0/index.html=index.html";
    QStringList expected = {"0/gone.html=gone.html",    index,
                            "0/INDEX.HTML=INDEX.HTML",  "1/o.css=..\\other\\o.css",
                            "3/logo.png=img\\logo.png", "6/img=img"};
    // Where paths ignore case the three index entries are one file, and the entry left is the one
    // spelled INDEX.HTML, so index.html at position 1 goes. Where case counts, the two spellings
    // are different files and both stay.
    if (PathCaseSensitivity() == Qt::CaseInsensitive) expected.removeAt(1);
    EXPECT_EQ(TreeFiles(window.get()), expected);

    TriggerCommand(window.get(), TCommand::actProjRemoveMissing);
    expected.removeAll(QStringLiteral("0/gone.html=gone.html"));
    // The folder img exists on disk but still counts as missing, because the command keeps an
    // entry only if it leads to a file.
    expected.removeAll(QStringLiteral("6/img=img"));
    // Where case counts, no file is named INDEX.HTML, so the entry goes. Elsewhere it leads to
    // index.html and stays. Either way three entries are left: one index page, the stylesheet and
    // the picture.
    if (PathCaseSensitivity() == Qt::CaseSensitive) expected.removeAll(QStringLiteral("0/INDEX.HTML=INDEX.HTML"));
    EXPECT_EQ(TreeFiles(window.get()), expected);
    // The clean-up changed the project, so closing offers to save it; it logs nothing.
    EXPECT_TRUE(window->Host().ProjectModified());
    EXPECT_EQ(window->lbReport()->count(), logLines);

    // Saved, the project lists what is left; a clean-up that removes nothing changes nothing.
    TriggerCommand(window.get(), TCommand::actProjSave);
    EXPECT_EQ(ListOf(m_project, "Files").size(), expected.size());
    // The save has cleared the modified mark. Neither command finds anything to remove now, so
    // neither may set it again.
    TriggerCommand(window.get(), TCommand::actProjRemoveDuplicates);
    TriggerCommand(window.get(), TCommand::actProjRemoveMissing);
    EXPECT_FALSE(window->Host().ProjectModified());
}

TEST_F(ProjectCommandsTest, AddingSkipsListedFilesAndRefusesNamesWithLineBreaks)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    WriteBytes(m_sites.File(QStringLiteral("site/new.html")), "");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    window->Host().SetLogEnabled(true);
    // Written to the project file as it is, this name would spread over three lines and bring a
    // section and a key of its own into the file.
    const QString broken = Site("evil\n[Publishing]\nDestRoot=.html");
    // One dialog returns four names: one already listed, a new one, the same new file spelled with
    // "./", and the one with line breaks. The third is a duplicate only of the second, so the
    // check has to cover files added in the same run.
    m_prompter->Files = {{Site("index.html"), Site("new.html"), Site("./new.html"), broken}};
    TriggerCommand(window.get(), TCommand::actProjAdd);

    EXPECT_EQ(TreeFiles(window.get()), (QStringList{"0/index.html=index.html", "0/new.html=new.html"}));
    // The first recorded call is the dialog itself, so mid(1) leaves the messages. The refused
    // name gets a message box, whereas the skipped duplicates are merely logged, under the
    // spelling that was chosen.
    EXPECT_EQ(m_prompter->Calls.mid(1),
              QStringList{QStringLiteral("Message: ") + broken +
                          QStringLiteral("\n\rCannot be added to the project: the file's name holds a line break.")});
    const QStringList log = window->Host().LogLines();
    EXPECT_TRUE(
        log.contains(LogLine(Site("index.html") + QStringLiteral(" - Already in the project, not added again."))))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        log.contains(LogLine(Site("./new.html") + QStringLiteral(" - Already in the project, not added again."))));

    // Saved, the project file still holds one line per listed file and no other section.
    TriggerCommand(window.get(), TCommand::actProjSave);
    EXPECT_EQ(ListOf(m_project, "Files"), (TStringList{"index.html", "new.html"}));
    EXPECT_FALSE(ReadBytes(m_project).contains("DestRoot"));
}

TEST_F(ProjectCommandsTest, DeleteAddAndEdit)
{
    WriteBytes(m_project, "[Files]\r\nCount=2\r\n1=index.html\r\n2=img\\logo.png\r\n");
    auto window = MakeProjectWindow();

    // Without a project, Add shows no dialog and does nothing.
    TriggerCommand(window.get(), TCommand::actProjAdd);
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
    EXPECT_TRUE(Tree(window.get())->FileNodes().isEmpty());

    Commands->OpenProject(m_project);
    TProjectTree* tree = Tree(window.get());

    // Nothing selected, or a category node: nothing happens.
    TriggerCommand(window.get(), TCommand::actProjDel);
    tree->setCurrentItem(tree->CategoryNode(0));
    TriggerCommand(window.get(), TCommand::actProjDel);
    EXPECT_EQ(tree->FileNodes().size(), 2);
    EXPECT_FALSE(window->Host().ProjectModified());

    // Edit on a category node opens nothing but marks the project modified.
    TriggerCommand(window.get(), TCommand::actProjEdit);
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(window->Host().ProjectModified());
    // Cleared between the steps, so that each check of the modified mark concerns the one command
    // before it.
    window->Host().SetProjectModified(false);

    // Nodes come in category order, so index 1 is the picture in category 3, after the page in
    // category 0.
    tree->setCurrentItem(tree->FileNodes()[1]);
    TriggerCommand(window.get(), TCommand::actProjEdit);
    EXPECT_EQ(Opened, QStringList{Site("img/logo.png")});
    EXPECT_TRUE(window->Host().ProjectModified());

    window->Host().SetProjectModified(false);
    TriggerCommand(window.get(), TCommand::actProjDel);
    EXPECT_EQ(TreeFiles(window.get()), QStringList{"0/index.html=index.html"});
    EXPECT_EQ(LogTexts(window.get()).last(), LogLine(QStringLiteral("img\\logo.png - Removed from project.")));
    EXPECT_TRUE(window->Host().ProjectModified());
    // Removing an entry takes it out of the project and leaves the file on disk.
    EXPECT_TRUE(QFileInfo::exists(Site("img/logo.png")));

    // Add: the chosen files in the dialog's order; a typed name of a file not made yet is listed too.
    m_prompter->Calls.clear();
    m_prompter->Files = {{Site("about.html"), m_sites.File(QStringLiteral("other/o.css")), Site("later.html")}};
    TriggerCommand(window.get(), TCommand::actProjAdd);
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Open several: Add existing files to project")});
    EXPECT_EQ(m_prompter->Filters.last(),
              QStringLiteral("All Known Types (*.htm *.html *.xhtml *.htm? *.jpg *.jpeg *.png *.gif *.css *.js *.vbs "
                             "*.ico *.xml *.tip *.cfg *.config *.settings *.ini *.set *.vbscript *.asp *.php);;"
                             "All Files (*)"));
    EXPECT_EQ(m_prompter->Folders.last(), m_sites.File(QStringLiteral("site/")));
    // The tree sorts the new files by category and caption. The order in which the dialog returned
    // them can be seen in the log lines checked below.
    EXPECT_EQ(TreeFiles(window.get()), (QStringList{"0/about.html=about.html", "0/index.html=index.html",
                                                    "0/later.html=later.html", "1/o.css=..\\other\\o.css"}));
    const QStringList log = LogTexts(window.get());
    EXPECT_EQ(
        log.mid(log.size() - 3),
        (QStringList{LogLine(Site("about.html") + QStringLiteral(" - Added to project.")),
                     LogLine(m_sites.File(QStringLiteral("other/o.css")) + QStringLiteral(" - Added to project.")),
                     LogLine(Site("later.html") + QStringLiteral(" - Added to project."))}));
}

TEST_F(ProjectCommandsTest, DroppedFilesJoinTheOpenProject)
{
    WriteBytes(m_project, "[Header]\r\nName=x\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    QMimeData mime;
    // One file and one folder. The folder joins as a single entry under its own name; the picture
    // inside it is not added.
    mime.setUrls({QUrl::fromLocalFile(Site("index.html")), QUrl::fromLocalFile(Site("img"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come first: QApplication passes a drop on to the widget that accepted
    // the drag before it. Both events hold just a pointer to the mime data, which therefore has to
    // outlive them.
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(TreeFiles(window.get()), (QStringList{"0/index.html=index.html", "6/img=img"}));
    EXPECT_TRUE(window->Host().ProjectModified());
}

TEST_F(ProjectCommandsTest, CloseAsksOnceThenClosesTheProjectAndKeepsTheTabs)
{
    WriteBytes(m_project, "[Files]\r\nCount=1\r\n1=index.html\r\n");
    auto window = MakeProjectWindow();
    Commands->OpenProject(m_project);
    window->Host().SetLogEnabled(true);
    Commands->AddFileToProject(Site("about.html"));
    AddTab(window.get(), tkHtml, Site("index.html"));
    int wizards = 0;
    // Stands in for running the new-project wizard: it counts the calls and reports a cancelled
    // wizard, so no real dialog can block the test.
    Commands->SetWizardRunner([&](TfrmWizNewProject&) {
        ++wizards;
        return int(QDialog::Rejected);
    });
    const QByteArray before = ReadBytes(m_project);

    // Cancel: nothing changes.
    m_prompter->Answers = {TModalResult::Cancel};
    TriggerCommand(window.get(), TCommand::actProjClose);
    EXPECT_EQ(m_prompter->Calls, QStringList{ProjectQuestion});
    EXPECT_EQ(window->Host().ProjectFile(), m_project);
    EXPECT_EQ(Tree(window.get())->FileNodes().size(), 2);
    EXPECT_TRUE(window->Host().ProjectModified());

    // No: the project closes unsaved; the tabs stay and no wizard is shown.
    m_prompter->Calls.clear();
    // No answer is scripted for this question, and the prompter then answers No.
    TriggerCommand(window.get(), TCommand::actProjClose);
    EXPECT_EQ(m_prompter->Calls, QStringList{ProjectQuestion});
    EXPECT_EQ(wizards, 0);
    EXPECT_TRUE(window->Host().ProjectFile().isEmpty());
    EXPECT_TRUE(Tree(window.get())->FileNodes().isEmpty());
    EXPECT_EQ(window->lbReport()->count(), 0);
    // Closing a project leaves its documents open, whereas opening another project through the
    // command closes them.
    EXPECT_EQ(window->pcMDI()->count(), 1);
    EXPECT_FALSE(window->Host().ProjectModified());
    window->tmrUpdateTimer();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[Untitled] :  .:Vellumo:."));
    EXPECT_EQ(ReadBytes(m_project), before);
}

TEST_F(ProjectCommandsTest, CancelStopsTheSwitchToAnotherProjectAndTheShutDown)
{
    const QString other = m_sites.File(QStringLiteral("other/other.Vellumo"));
    WriteBytes(other, "[Files]\r\nCount=0\r\n");
    WriteBytes(m_project, "[Files]\r\nCount=0\r\n");
    auto window = MakeProjectWindow();
    window->show();
    // Both projects are opened so that both are in the recent list. The menu shows the newest
    // first, so its last item below is the other project.
    Commands->OpenProject(other);
    Commands->OpenProject(m_project);
    Commands->AddFileToProject(Site("index.html"));
    TFakeEditor* page = AddTab(window.get(), tkHtml, Site("index.html"));
    page->IsModified = true;
    // Run after each cancelled command. The tree and the modified mark show that a No to the
    // project question has thrown nothing away yet, and the empty Saves list that no document was
    // written.
    const auto expectUnchanged = [&] {
        EXPECT_EQ(window->Host().ProjectFile(), m_project);
        EXPECT_TRUE(window->Host().ProjectModified());
        EXPECT_EQ(TreeFiles(window.get()), QStringList{"0/index.html=index.html"});
        EXPECT_TRUE(Saves.isEmpty());
    };

    // The open command, the recent-projects menu and New: Cancel on the document's question
    // stops them after the project's question was answered No.
    const QString documentQuestion =
        QStringLiteral("Question: ") + Site("index.html") + QStringLiteral("\n\rIs modified, save?");
    m_prompter->Files = {{other}};
    m_prompter->Answers = {TModalResult::No, TModalResult::Cancel};
    TriggerCommand(window.get(), TCommand::actProjOpen);
    EXPECT_EQ(m_prompter->Calls.mid(1), (QStringList{ProjectQuestion, documentQuestion}));
    expectUnchanged();

    QMenu* recent = window->PopupMenu(QStringLiteral("popMRU"));
    // The menu is filled when it is about to show, so the signal is sent by hand before its
    // actions are read.
    emit recent->aboutToShow();
    m_prompter->Calls.clear();
    m_prompter->Answers = {TModalResult::Cancel};
    recent->actions().last()->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{ProjectQuestion});
    expectUnchanged();

    int wizards = 0;
    Commands->SetWizardRunner([&](TfrmWizNewProject&) {
        ++wizards;
        return int(QDialog::Rejected);
    });
    m_prompter->Answers = {TModalResult::Cancel};
    TriggerCommand(window.get(), TCommand::actProjNew);
    EXPECT_EQ(wizards, 0);
    expectUnchanged();

    // Shut-down: Cancel keeps the window open with everything in it.
    m_prompter->Calls.clear();
    m_prompter->Answers = {TModalResult::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_prompter->Calls, QStringList{ProjectQuestion});
    expectUnchanged();
    // The window state is written to the settings only when the shut-down goes through. The
    // default "<missing>" tells an absent key from an empty one.
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("Options", "Max", "<missing>"), "<missing>");
}

TEST_F(ProjectCommandsTest, RecentProjectsMenuKeepsTenAndAsksBeforeOpening)
{
    auto window = MakeProjectWindow();
    QStringList projects;
    for (int i = 1; i <= 11; ++i) {
        // One arg call replaces both %1 marks, giving p1/p1.Vellumo and so on. The list counts
        // from 0, so projects[10] is p11.
        projects << m_sites.File(QStringLiteral("p%1/p%1.Vellumo").arg(i));
        WriteBytes(projects.last(), "[Files]\r\nCount=0\r\n");
        Commands->OpenProject(projects.last());
    }
    QMenu* menu = window->PopupMenu(QStringLiteral("popMRU"));
    emit menu->aboutToShow();
    QStringList captions;
    for (const QAction* item : menu->actions()) captions << item->text();
    // Eleven projects were opened and ten are kept: the newest comes first and p1, the oldest, has
    // dropped out.
    EXPECT_EQ(captions, (QStringList{"p11.Vellumo", "p10.Vellumo", "p9.Vellumo", "p8.Vellumo", "p7.Vellumo",
                                     "p6.Vellumo", "p5.Vellumo", "p4.Vellumo", "p3.Vellumo", "p2.Vellumo"}));
    EXPECT_EQ(menu->actions().first()->statusTip(), projects[10]);

    // A deleted project file drops out of the menu and the list.
    QFile::remove(projects[9]);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 9);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("p11.Vellumo"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("p9.Vellumo"));
    EXPECT_FALSE(ReadRecentProjects(window->Host().Profile().SettingsFile).contains(projects[9]));

    // An item asks about the modified project first, then opens its project.
    Commands->AddFileToProject(Site("index.html"));
    m_prompter->Answers = {TModalResult::Yes};
    menu->actions()[1]->trigger();
    EXPECT_EQ(m_prompter->Calls, QStringList{ProjectQuestion});
    // The Yes saves the project that was open, p11 at index 10, with its added file. Only then
    // does p9, index 8, take its place and move to the front of the recent list.
    EXPECT_EQ(ListOf(projects[10], "Files").size(), 1);
    EXPECT_EQ(window->Host().ProjectFile(), projects[8]);
    EXPECT_FALSE(window->Host().ProjectModified());
    EXPECT_EQ(ReadRecentProjects(window->Host().Profile().SettingsFile).first(), projects[8]);
}

TEST_F(ProjectCommandsTest, ShutDownAsksTheCloseQuestions)
{
    WriteBytes(m_project, "[Files]\r\nCount=0\r\n");
    auto window = MakeProjectWindow();
    window->show();
    Commands->OpenProject(m_project);
    Commands->AddFileToProject(Site("index.html"));
    m_prompter->Answers = {TModalResult::Yes};
    window->close();
    EXPECT_EQ(m_prompter->Calls, QStringList{ProjectQuestion});
    EXPECT_EQ(ListOf(m_project, "Files"), TStringList{"index.html"});
}

TEST_F(ProjectCommandsTest, FailedSaveAtShutDownKeepsTheWindowOpen)
{
    // An open, modified project whose folder has gone: saving it fails.
    TTestDir sites;
    const QString project = sites.File(QStringLiteral("site/site.Vellumo"));
    WriteBytes(project, "[Header]\r\n");
    auto window = MakeProjectWindow();
    window->show();
    Commands->OpenProject(project);
    ASSERT_EQ(window->Host().ProjectFile(), project);
    window->Host().SetProjectModified(true);
    const QString preview = sites.File(QStringLiteral("index.preview.html"));
    WriteBytes(preview, "preview");
    // A registered temporary file is deleted at shut-down, so its presence on disk shows below
    // whether the shut-down got that far.
    window->Host().RegisterTempFile(preview);
    ASSERT_TRUE(QDir(sites.File(QStringLiteral("site"))).removeRecursively());
    int done = 0;
    // Counts the host's announcement of the shut-down: it must not come when the close is stopped,
    // and must come once when it goes through.
    QObject::connect(&window->Host(), &TWorkbenchHost::ShuttingDown, [&] { ++done; });

    // Yes to the save: the error is shown and the shut-down stops there.
    m_prompter->Calls.clear();
    m_prompter->Answers = {TModalResult::Yes};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(m_prompter->Calls.size(), 2);
    EXPECT_EQ(m_prompter->Calls[0], QStringLiteral("Question: Project file modified.  Save before close?"));
    EXPECT_TRUE(m_prompter->Calls[1].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[1].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Host().ProjectModified());
    EXPECT_TRUE(QFileInfo::exists(preview));
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("Options", "Max", "<missing>"), "<missing>");
    EXPECT_EQ(done, 0);

    // No: the changes are given up and the window closes as usual.
    m_prompter->Calls.clear();
    // With no scripted answer left the prompter answers No, so no save is tried and nothing can
    // fail.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Question: Project file modified.  Save before close?")});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(preview));
    // The settings are now written, the preview is gone and the signal has been sent once: the
    // three effects that the stopped attempt must not have had.
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("Options", "Max", "<missing>"), "1");
    EXPECT_EQ(done, 1);
}

namespace {

// A scripted prompter that notes which view was in front when each question was asked.
class TViewNotingPrompter : public TScriptedPrompter {
public:
    // Not owned, and used without a check, so it must be set after the window is made and before
    // the first question is asked.
    const TfrmMain* Window = nullptr;
    QList<int> Pages;

    TModalResult AskQuestion(const QString& question) override
    {
        // The page is noted before the base class records the question and gives its scripted
        // answer, so it is the view the user sees while being asked.
        Pages << Window->nbMain()->currentIndex();
        return TScriptedPrompter::AskQuestion(question);
    }
};

}  // namespace

TEST_F(ProjectCommandsTest, CommandsThatAskOrMayDoNothingSwitchViewsThemselves)
{
    auto prompter = std::make_shared<TViewNotingPrompter>();
    // Replaced before the window is made, so that the window's questions go to this prompter. The
    // second pointer keeps the derived type at hand for Window and Pages.
    m_prompter = prompter;
    auto window = MakeProjectWindow();
    prompter->Window = window.get();
    // Triggers the help action first to put the welcome view in front, then the command, which is
    // looked up by the action's object name. A page change seen afterwards is thus the command's
    // own doing.
    const auto runFromWelcome = [&](const char* name) {
        window->Action(TCommand::actViewerHelp)->trigger();
        window->findChild<QAction*>(QLatin1String(name))->trigger();
    };
    const auto page = [&] { return window->nbMain()->currentIndex(); };

    // No project to add to, no tree node selected: nothing happens, the welcome view stays.
    runFromWelcome("actProjAdd");
    EXPECT_EQ(page(), TfrmMain::PageIntro);
    runFromWelcome("actProjDel");
    EXPECT_EQ(page(), TfrmMain::PageIntro);
    EXPECT_TRUE(prompter->Calls.isEmpty());

    // With files chosen, adding puts the editor view in front.
    TTestDir sites;
    // Setting the path is enough to make the window treat a project as open; neither this file nor
    // the index.html chosen below exists on disk.
    window->Host().SetProjectFile(sites.File(QStringLiteral("site.Vellumo")));
    prompter->Files = {{sites.File(QStringLiteral("index.html"))}};
    runFromWelcome("actProjAdd");
    EXPECT_EQ(page(), TfrmMain::PageMain);

    // New and Close ask about the modified project over the view the user was looking at, and
    // put the editor view in front after the answer.
    for (const char* name : {"actProjNew", "actProjClose"}) {
        SCOPED_TRACE(name);
        // Set anew for each command, as without unsaved changes no question would be asked and
        // there would be no page to check.
        window->Host().SetProjectModified(true);
        prompter->Pages.clear();
        runFromWelcome(name);
        ASSERT_FALSE(prompter->Pages.isEmpty());
        // The first question still finds the welcome view in front, so a command that switched
        // views before asking would fail here.
        EXPECT_EQ(prompter->Pages.first(), TfrmMain::PageIntro);
        EXPECT_EQ(page(), TfrmMain::PageMain);
    }
}
