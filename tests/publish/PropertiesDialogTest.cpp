// The project properties dialog as a user goes through it from the main window and from the HTML
// editor: what it shows of a project file, what OK and Cancel leave in the file, the protected FTP
// password, and the main window's log switch afterwards.
#include "project/ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PasswordProtection.h"
#include "publish/PropertiesCommand.h"
#include "publish/PropertiesDialog.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "tags/TagsFeature.h"
#include "tags/ZorvoTagEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

#include <sys/stat.h>

namespace {

// Value() hands this to ReadString as the default, so a test can tell a key that is absent from
// one stored empty: "Password=" reads as "", a file without that line reads as "<missing>".
const QByteArray Missing = QByteArrayLiteral("<missing>");

// The tags feature's editor on the dialog's ZorvoTags page.
TZorvoTagEditor* TagEditor(const TfrmDLGProperties& dialog)
{
    // Null when the dialog's page holds no such editor. The tests use the result unchecked, so the
    // tags feature has to be installed before a dialog is driven; Open() does that.
    return qobject_cast<TZorvoTagEditor*>(dialog.TagEditor());
}

// Turns a check list into "text=on" or "text=off" strings, so that one comparison covers the
// wording, the order and the ticks. A partly checked item would read as off.
QStringList CheckItems(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text() +
                     (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("=on") : QStringLiteral("=off"));
    return items;
}

// Rows are positions in the list, so the callers depend on its order: in chkLBOptions row 0 is
// "Save on publish", 1 the ZorvoTag replacements and 2 the log. There is no range check; item() is
// null for a row outside the list.
void Tick(QListWidget* list, int row, bool on)
{
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The note under the password field, when the dialog shows it (found by its name, as a user sees it).
const QLabel* ShownPasswordNote(const TfrmDLGProperties& dialog)
{
    // isHidden() tells whether the label itself was hidden, which also works while the dialog is
    // not on screen. isVisible() would be false for every label of a dialog that a test never
    // shows.
    const auto* note = dialog.findChild<QLabel*>(QStringLiteral("lblFTP_PasswordNote"));
    return note && !note->isHidden() ? note : nullptr;
}

}  // namespace

// Runs the properties dialog without a modal loop: Open() prepares a project and a window,
// SetDriver() says what the user does, and Properties() or an editor's button opens the dialog,
// which runs the driver before it returns. The tests then check the file on disk, the prompter's
// calls and the values the driver collected.
class PropertiesDialogTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        m_project = m_dir.File(QStringLiteral("site/site.Vellumo"));
        // The folder "keys" is only named here. Two tests put a regular file in its place before
        // they open the project, which makes every attempt to create the key fail.
        m_keys.KeyFile = m_dir.File(QStringLiteral("keys/password.key"));
        // Keeps the tests away from the desktop's keychain, so the key comes from the test folder
        // alone and RevealPassword(stored, m_keys) can read what the dialog stored.
        m_keys.UseKeychain = false;
    }

    void TearDown() override
    {
        // The window goes first, while what the base class set up for it still exists; TearDown
        // undoes SetUp in reverse.
        m_window.reset();
        ProjectWindowTest::TearDown();
    }

    // The window with the project file (written with content first) open; each dialog is run by
    // drive, which closes it as the user would.
    void Open(const QByteArray& content, std::function<void(TfrmDLGProperties&)> drive)
    {
        // The file has to be there before OpenProject below. Tests that rewrite it later do so
        // between dialogs, with the project still open.
        WriteBytes(m_project, content);
        m_window = MakeProjectWindow();
        m_commands = InstallPropertiesFeature(Host(), m_keys);
        // The dialog's ZorvoTags page holds the tags feature's editor.
        InstallTagsFeature(Host());
        // Has to follow InstallPropertiesFeature, as SetDriver calls through the m_commands it
        // returned.
        SetDriver(std::move(drive));
        Commands->OpenProject(m_project);
        // A failed ASSERT leaves only this helper, not the test that called it. That is why
        // callers wrap Open in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Host().ProjectFile(), m_project);
        // Drops what opening the project may have asked or reported, so the tests can compare
        // Calls with exactly what the dialog caused.
        m_prompter->Calls.clear();
    }

    // Replaces the driver and starts the count again, so m_shown is the number of dialogs since
    // the last call. The runner keeps a copy of drive, but locals that drive captured by reference
    // must live until the last dialog that uses it has closed.
    void SetDriver(std::function<void(TfrmDLGProperties&)> drive)
    {
        m_shown = 0;
        m_commands->SetDialogRunner([this, drive](TfrmDLGProperties& dialog) {
            ++m_shown;
            if (drive) drive(dialog);
            // Stands in for the return value of exec(). The button or key the driver used has set
            // it; with an empty driver it stays at QDialog's initial value, which is Rejected.
            return dialog.result();
        });
    }

    void Properties() { TriggerCommand(m_window.get(), TCommand::actProjProp); }

    TWorkbenchHost& Host() const { return m_window->Host(); }

    // Opens the file anew on each call, so it gives what is on disk now and not what the dialog or
    // an earlier call had read.
    QByteArray Value(const char* section, const char* key) const
    {
        return TBigIniFile(m_project).ReadString(section, key, Missing);
    }

    // Only builds a path in the test folder, and serves for files as well. A trailing slash in
    // name matters: source roots are compared with "site/", separator included.
    QString Folder(const char* name) const { return m_dir.File(QLatin1String(name)); }

    TTestDir m_dir;
    QString m_project;
    TPasswordKeyPlace m_keys;
    std::unique_ptr<TfrmMain> m_window;
    // Null until the feature is installed. A test that does not go through Open() has to set it
    // before SetDriver.
    TPropertiesCommands* m_commands = nullptr;
    int m_shown = 0;
};

TEST_F(PropertiesDialogTest, EmptyProjectShowsTheDefaultsAndOkWritesEveryFieldInOrder)
{
    // The driver only collects; the checks follow once the dialog has closed. The starting values
    // (-1, false, Normal) differ from the expected ones, so a driver that never ran cannot pass
    // unnoticed.
    QStringList menu, headings, options, pubOptions, figures;
    QString created, source, dest, directory, caption;
    int page = -1, port = -1;
    bool figuresGreyed = false, createdReadOnly = false;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ASSERT_NO_FATAL_FAILURE(Open("", [&](TfrmDLGProperties& d) {
        caption = d.windowTitle();
        for (int i = 0; i < d.tvMenu()->count(); ++i) menu << d.tvMenu()->item(i)->text();
        for (int i = 0; i < d.nbProp()->count(); ++i) {
            QWidget* p = d.nbProp()->widget(i);
            // Finds each heading by a naming rule: the label on "Page1" is called "Page1Heading".
            // A page that breaks the rule gives a null label here and a crash, not a failed
            // comparison.
            headings << p->objectName() + QLatin1Char('=') +
                            p->findChild<QLabel*>(p->objectName() + QStringLiteral("Heading"))->text();
        }
        page = d.CurrentPage();
        created = d.deProj_CreatedDate()->text();
        createdReadOnly = d.deProj_CreatedDate()->isReadOnly();
        options = CheckItems(d.chkLBOptions());
        pubOptions = CheckItems(d.chkLBProj_PubOptions());
        source = d.deProj_SourceRoot()->Text();
        dest = d.deProj_DestRoot()->Text();
        for (QLineEdit* f : {d.txtPub_PublishedCount(), d.txtPub_LastPublishedDate(), d.txtPub_LastPublishedTime(),
                             d.txtPub_LastPublishedBy(), d.txtPub_LastFileCount()})
            figures << f->text();
        // Only the first of the five figures is examined, and it must be both disabled and
        // read-only.
        figuresGreyed = !d.txtPub_PublishedCount()->isEnabled() && d.txtPub_PublishedCount()->isReadOnly();
        port = d.seFTP_Port()->value();
        directory = d.txtFTP_Directory()->text();
        echo = d.txtFTP_Password()->echoMode();
        for (QLineEdit* f : {d.txtProj_Name(), d.txtProj_Author(), d.txtProj_Email(), d.txtProj_TagLine(),
                             d.txtFTP_Host(), d.txtFTP_Password(), d.txtFTP_Username()})
            EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
        EXPECT_TRUE(d.memProj_Description()->toPlainText().isEmpty());
        EXPECT_EQ(TagEditor(d)->cboTag()->count(), 0);
        d.btnOK()->click();
    }));
    auto* views = m_window->findChild<QStackedWidget*>(QStringLiteral("nbMain"));
    ASSERT_NE(views, nullptr);
    // Starts from another page, so that the check for PageMain below proves the command switched
    // the view.
    views->setCurrentIndex(TWorkbenchHost::PageIntro);
    Properties();

    EXPECT_EQ(views->currentIndex(), TWorkbenchHost::PageMain);
    EXPECT_EQ(caption, QStringLiteral("Project Properties / Settings"));
    EXPECT_EQ(menu, (QStringList{"Site Properties", "Options", "ZorvoTags", "Publishing", "FTP Site"}));
    EXPECT_EQ(headings, (QStringList{"Page1=Site / Project Properties", "Page2=Project Options", "Page3=ZorvoTags",
                                     "Page4=Publishing Options", "Page5=FTP Options"}));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(created, Today());
    EXPECT_TRUE(createdReadOnly);
    EXPECT_EQ(options, (QStringList{"Save on publish=on", "Do ZorvoTag Replacements=on", "Log Publishing=on"}));
    EXPECT_EQ(pubOptions,
              (QStringList{"Replace Existing Files in Destination=on", "Duplicate Source Directory Structure=on"}));
    EXPECT_EQ(source, Folder("site/"));
    EXPECT_EQ(dest, QString());
    // In the order collected: count, date, time, user, file count. With nothing stored the two
    // numbers read as 0 and the three texts as empty.
    EXPECT_EQ(figures, (QStringList{"0", "", "", "", "0"}));
    EXPECT_TRUE(figuresGreyed);
    EXPECT_EQ(port, 21);
    EXPECT_EQ(directory, QStringLiteral("/"));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(m_shown, 1);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();

    // Every field, in the order of the table; the statistics are never written.
    const QByteArray expected = "[Header]\r\nName=\r\nAuthor=\r\nCreated=" + Today().toLocal8Bit() +
                                "\r\nEmail=\r\nTagLine=\r\n\r\n"
                                "[Description]\r\nCount=0\r\n\r\n"
                                "[Options]\r\nSaveOnPublish=1\r\nZorvoTag=1\r\nLog=1\r\n\r\n"
                                "[Publishing]\r\nSourceRoot=" +
                                Folder("site/").toLocal8Bit() +
                                "\r\nDestRoot=\r\nOverwrite=1\r\nDuplicateDirs=1\r\n\r\n"
                                "[FTP]\r\nHost=\r\nPort=21\r\nDirectory=/\r\nPassword=\r\nUsername=\r\n\r\n"
                                "[ZorvoTags]\r\nCount=0\r\n\r\n";
    // Comparing the whole file also catches a changed order, other line ends and any extra key.
    // The [FTP] section has no Protocol line: the file named none and none was chosen.
    EXPECT_EQ(ReadBytes(m_project).toStdString(), expected.toStdString());
}

TEST_F(PropertiesDialogTest, OkWritesEachFieldFromItsOwnControlAndSetsTheLogSwitch)
{
    // Created is neither today's date nor edited by the driver. It has to be shown and written
    // back as 1/2/03, while an empty project gets Today().
    const QByteArray stored = "[Header]\r\nName=Old\r\nEMail=old@x\r\nCreated=1/2/03\r\n"
                              "[Description]\r\nCount=1\r\n1=old line\r\n"
                              "[FTP]\r\nHost=ftp.old\r\nUsername=olduser\r\nPort=2121\r\n";
    QString shownHost, shownUser, shownCreated, shownDescription;
    int shownPort = 0;
    ASSERT_NO_FATAL_FAILURE(Open(stored, [&](TfrmDLGProperties& d) {
        shownHost = d.txtFTP_Host()->text();
        shownUser = d.txtFTP_Username()->text();
        shownCreated = d.deProj_CreatedDate()->text();
        shownDescription = d.memProj_Description()->toPlainText();
        shownPort = d.seFTP_Port()->value();
        d.txtProj_Name()->setText(QStringLiteral("Bakery"));
        d.txtProj_Author()->setText(QStringLiteral("Ann"));
        // The line break at the end adds no empty third line: the list is stored with Count=2,
        // "Bread" as 1 and "and cakes" as 2.
        d.memProj_Description()->setPlainText(QStringLiteral("Bread\nand cakes\n"));
        d.txtProj_Email()->setText(QStringLiteral("ann@bakery"));
        // A pasted line break does not split the value.
        d.txtProj_TagLine()->setText(QStringLiteral("Fresh\ndaily"));
        // Unticking rows 0 and 2 but not 1 gives the stored pattern 0, 1, 0, and the publishing
        // options get 1, 0. Two options written to each other's keys would show up in at least one
        // of them.
        Tick(d.chkLBOptions(), 0, false);
        Tick(d.chkLBOptions(), 2, false);
        Tick(d.chkLBProj_PubOptions(), 1, false);
        d.txtFTP_Host()->setText(QStringLiteral("ftp.bakery"));
        d.seFTP_Port()->setValue(2222);
        d.txtFTP_Directory()->setText(QStringLiteral("/www"));
        d.txtFTP_Username()->setText(QStringLiteral("ann"));
        d.btnOK()->click();
    }));
    // Switched on first, so that finding it off after OK shows that the unticked log option
    // reached the host.
    Host().SetLogEnabled(true);
    Properties();

    EXPECT_EQ(shownHost, QStringLiteral("ftp.old"));
    EXPECT_EQ(shownUser, QStringLiteral("olduser"));
    EXPECT_EQ(shownCreated, QStringLiteral("1/2/03"));
    EXPECT_EQ(shownDescription, QStringLiteral("old line"));
    EXPECT_EQ(shownPort, 2121);
    // Each edited text has a value of its own, so a field written from the wrong control fails.
    // The last row tells the two kinds of absence apart: the password is written empty, the
    // statistics are not written at all.
    const struct {
        const char* Section;
        const char* Key;
        QByteArray Value;
    } cases[] = {
        {"Header", "Name", "Bakery"},      {"Header", "Author", "Ann"},
        {"Header", "Email", "ann@bakery"}, {"Header", "TagLine", "Fresh daily"},
        {"Header", "Created", "1/2/03"},   {"Description", "Count", "2"},
        {"Description", "2", "and cakes"}, {"Options", "SaveOnPublish", "0"},
        {"Options", "ZorvoTag", "1"},      {"Options", "Log", "0"},
        {"Publishing", "Overwrite", "1"},  {"Publishing", "DuplicateDirs", "0"},
        {"FTP", "Host", "ftp.bakery"},     {"FTP", "Port", "2222"},
        {"FTP", "Directory", "/www"},      {"FTP", "Username", "ann"},
        {"FTP", "Password", ""},           {"Publishing", "PublishedCount", Missing},
    };
    for (const auto& c : cases) EXPECT_EQ(Value(c.Section, c.Key), c.Value) << c.Section << "/" << c.Key;
    EXPECT_FALSE(Host().LogEnabled());

    // Cancel leaves the log switch as it is.
    SetDriver([](TfrmDLGProperties& d) {
        Tick(d.chkLBOptions(), 2, true);
        d.btnCancel()->click();
    });
    Properties();
    EXPECT_FALSE(Host().LogEnabled());
    EXPECT_EQ(Value("Options", "Log"), "0");
}

TEST_F(PropertiesDialogTest, RootsAreStoredWithTheirSeparatorAndAnEmptyDestinationStaysEmpty)
{
    // The first case gains a separator on the source, while the empty destination stays "" and
    // does not become "/", which would name the root folder. In the second the source already ends
    // in a slash and does not get another.
    const struct {
        QString Source, Dest;
        QByteArray StoredSource, StoredDest;
    } cases[] = {
        {"/srv/site", "", "/srv/site/", ""},
        {"/srv/site/", "/srv/out", "/srv/site/", "/srv/out/"},
    };
    // No dialog opens yet, so the empty driver is enough; the loop sets one for each case.
    ASSERT_NO_FATAL_FAILURE(Open("[Header]\r\nName=x\r\n", {}));
    for (const auto& c : cases) {
        SetDriver([&](TfrmDLGProperties& d) {
            d.deProj_SourceRoot()->SetText(c.Source);
            d.deProj_DestRoot()->SetText(c.Dest);
            d.btnOK()->click();
        });
        Properties();
        EXPECT_EQ(Value("Publishing", "SourceRoot"), c.StoredSource) << c.Source.toStdString();
        EXPECT_EQ(Value("Publishing", "DestRoot"), c.StoredDest) << c.Dest.toStdString();
    }
    // The stored roots are shown as stored the next time.
    QString shown;
    SetDriver([&](TfrmDLGProperties& d) {
        shown = d.deProj_SourceRoot()->Text() + QLatin1Char('|') + d.deProj_DestRoot()->Text();
        d.btnCancel()->click();
    });
    Properties();
    // These are the roots of the loop's last case, read back without a second separator.
    EXPECT_EQ(shown, QStringLiteral("/srv/site/|/srv/out/"));
}

// The tag editor writes to the project as the user works or leaves, apart from OK, so a new tag
// and its text survive all three ways of closing while the dialog's own fields are dropped.
TEST_F(PropertiesDialogTest, ClosingWithoutOkWritesNothingButTheSelectedTag)
{
    const QByteArray stored = "[Header]\r\nName=Old\r\n[ZorvoTags]\r\nCount=1\r\n1=FOOTER\r\n"
                              "[FOOTER_Define]\r\nCount=1\r\n1=(c) old\r\n";
    const struct {
        const char* Way;
        std::function<void(TfrmDLGProperties&)> Close;
    } ways[] = {
        {"Cancel", [](TfrmDLGProperties& d) { d.btnCancel()->click(); }},
        {"Escape", [](TfrmDLGProperties& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmDLGProperties& d) { d.close(); }},
    };
    ASSERT_NO_FATAL_FAILURE(Open(stored, {}));
    for (const auto& way : ways) {
        // Starts each way from the same file. Otherwise the NEWS tag added by the way before would
        // still be there and prove nothing about this one.
        WriteBytes(m_project, stored);
        bool closed = false;
        SetDriver([&](TfrmDLGProperties& d) {
            // The dialog must really be on screen: without this, isVisible() would be false from
            // the start and "closed" would be true whatever the way of closing did.
            d.show();
            d.txtProj_Name()->setText(QStringLiteral("New"));
            d.txtFTP_Password()->setText(QStringLiteral("s3cret"));
            d.ShowPage(TfrmDLGProperties::PageZorvoTags);
            // The answer is queued before the click because adding a tag asks for its name at
            // once. The typed "news" ends up as NEWS, as the section name NEWS_Define below shows.
            m_prompter->Inputs.append(QStringLiteral("news"));
            TagEditor(d)->btnAddTag()->click();
            TagEditor(d)->memTag()->setPlainText(QStringLiteral("Open on Sunday"));
            way.Close(d);
            closed = !d.isVisible();
        });
        Properties();

        EXPECT_TRUE(closed) << way.Way;
        EXPECT_EQ(Value("Header", "Name"), "Old") << way.Way;
        // Missing, not "": even an empty Password line would mean that the dialog's fields had
        // been written.
        EXPECT_EQ(Value("FTP", "Password"), Missing) << way.Way;
        TBigIniFile project(m_project);
        TStringList names, text;
        project.ReadNumberedList("ZorvoTags", names);
        project.ReadNumberedList("NEWS_Define", text);
        EXPECT_EQ(names, (TStringList{"FOOTER", "NEWS"})) << way.Way;
        EXPECT_EQ(text, (TStringList{"Open on Sunday"})) << way.Way;
        EXPECT_EQ(Value("FOOTER_Define", "1"), "(c) old") << way.Way;
        // Nothing else reached the file.
        EXPECT_FALSE(project.SectionExists("Publishing")) << way.Way;
        // The stored project has neither this section nor [Publishing], and OK would write both,
        // so their absence shows that no part of the OK path ran.
        EXPECT_FALSE(project.SectionExists("Options")) << way.Way;
    }
}

TEST_F(PropertiesDialogTest, HtmlEditorOpensOnTheTagPageWithThePageFolderAsSourceRoot)
{
    ASSERT_NO_FATAL_FAILURE(Open("[Header]\r\nName=x\r\n", {}));
    WriteBytes(Folder("site/pages/about.html"), "<p>about</p>\n");
    const struct {
        QString File;  // empty: an untitled page
        QString SourceRoot;
    } cases[] = {
        {QString(), Folder("site/")},  // no folder of its own: the project's
        {Folder("site/pages/about.html"), Folder("site/pages/")},
    };
    for (const auto& c : cases) {
        auto* frame = new TframeHTMLEditor(Host());
        Host().Documents().AddTab(frame, QStringLiteral("page"));
        if (c.File.isEmpty()) frame->LoadUntitled("<p>new</p>");
        else frame->LoadFile(c.File);
        int page = -1, row = -1;
        QString source;
        SetDriver([&](TfrmDLGProperties& d) {
            page = d.CurrentPage();
            // Read beside CurrentPage() to show that the menu and the page stack move together
            // when the dialog is opened on a given page. Menu rows and page constants share one
            // numbering.
            row = d.tvMenu()->currentRow();
            source = d.deProj_SourceRoot()->Text();
            d.btnCancel()->click();
        });
        // click() does nothing on a disabled button. Checked here, that shows as its own failure
        // and not as a dialog that never came.
        ASSERT_TRUE(frame->Panel1()->btnProperties()->isEnabled());
        frame->Panel1()->btnProperties()->click();
        EXPECT_EQ(m_shown, 1) << c.File.toStdString();
        EXPECT_EQ(page, TfrmDLGProperties::PageZorvoTags);
        EXPECT_EQ(row, TfrmDLGProperties::PageZorvoTags);
        EXPECT_EQ(source, c.SourceRoot) << c.File.toStdString();
    }
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    // The page's folder was only offered in the field. Cancel must not turn it into the project's
    // stored root.
    EXPECT_EQ(Value("Publishing", "SourceRoot"), Missing);
}

// OK with an untitled page in front never stores an empty source root, and an empty stored root
// shows as the project's folder: the root always names the folder that publishing will use.
TEST_F(PropertiesDialogTest, EmptySourceRootIsNeverShownNorStored)
{
    // The key exists but is empty, which is a different case from the missing key in the other
    // tests; both have to lead to the project's folder.
    ASSERT_NO_FATAL_FAILURE(Open("[Header]\r\nName=x\r\n[Publishing]\r\nSourceRoot=\r\n", {}));
    // A start value that is neither empty nor a path, so a dialog that never opened is not
    // mistaken for one that showed an empty root.
    QString shown = QStringLiteral("<not shown>");
    SetDriver([&](TfrmDLGProperties& d) {
        shown = d.deProj_SourceRoot()->Text();
        d.btnCancel()->click();
    });
    Properties();
    EXPECT_EQ(shown, Folder("site/"));

    auto* frame = new TframeHTMLEditor(Host());
    Host().Documents().AddTab(frame, QStringLiteral("page"));
    frame->LoadUntitled("<p>new</p>");
    SetDriver([&](TfrmDLGProperties& d) { d.btnOK()->click(); });
    frame->Panel1()->btnProperties()->click();
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(Value("Publishing", "SourceRoot"), PathBytes(Folder("site/")));
}

TEST_F(PropertiesDialogTest, NoProjectShowsTheMessageAndNoDialog)
{
    // Set up by hand because Open() would open a project, and here there must be none.
    m_window = MakeProjectWindow();
    m_commands = InstallPropertiesFeature(Host(), m_keys);
    // The empty driver still puts the counting runner in place, so a dialog that appeared by
    // mistake would raise m_shown and not wait for a user.
    SetDriver({});
    auto* frame = new TframeHTMLEditor(Host());
    Host().Documents().AddTab(frame, QStringLiteral("page"));
    frame->LoadUntitled("<p>new</p>");
    const std::function<void()> triggers[] = {
        [&] { Properties(); },
        [&] { frame->Panel1()->btnProperties()->click(); },
    };
    for (const auto& trigger : triggers) {
        m_prompter->Calls.clear();
        trigger();
        // The whole list is compared, so each trigger has to give this one message and nothing
        // else.
        EXPECT_EQ(m_prompter->Calls, QStringList(QStringLiteral(
                                         "Message: No project filename exists!\n\rPlease create/save project first.")));
    }
    EXPECT_EQ(m_shown, 0);
}

TEST_F(PropertiesDialogTest, ProjectFileThatCannotBeReadIsReportedAndNoDialogShown)
{
    ASSERT_NO_FATAL_FAILURE(Open("[Header]\r\nName=x\r\n", {}));
    // Not a regular file any more: the dialog cannot read it.
    ASSERT_TRUE(QFile::remove(m_project));
    // The path still exists but is now a named pipe, which is why the file had to be removed
    // first: mkfifo fails on an existing name. Plainly opening a pipe for reading waits for a
    // writer, so a reader that did not look at the file type first would hang this test.
    ASSERT_EQ(mkfifo(QFile::encodeName(m_project).constData(), 0600), 0);
    Properties();
    EXPECT_EQ(m_shown, 0);
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
}

TEST_F(PropertiesDialogTest, PortAndNumbersThatDoNotParseReadAsTheirDefaults)
{
    // Only "ftp" is no number and falls back to 21. The others parse and are shown as stored, even
    // outside the range of real ports, so the spin box's own range has to include -5 and 70000;
    // QSpinBox would otherwise clamp them.
    const struct {
        QByteArray Stored;
        int Shown;
    } cases[] = {{"70000", 70000}, {"0", 0}, {"ftp", 21}, {"-5", -5}};
    ASSERT_NO_FATAL_FAILURE(Open("", {}));
    for (const auto& c : cases) {
        WriteBytes(m_project, "[FTP]\r\nPort=" + c.Stored + "\r\n[Publishing]\r\nPublishedCount=many\r\n");
        int shown = -1;
        QString count;
        SetDriver([&](TfrmDLGProperties& d) {
            shown = d.seFTP_Port()->value();
            count = d.txtPub_PublishedCount()->text();
            d.btnOK()->click();
        });
        Properties();
        EXPECT_EQ(shown, c.Shown) << c.Stored.toStdString();
        EXPECT_EQ(count, QStringLiteral("0"));
        // OK writes the number that was shown, so "ftp" in the file becomes 21 while 70000 stays
        // 70000.
        EXPECT_EQ(Value("FTP", "Port"), QByteArray::number(c.Shown)) << c.Stored.toStdString();
    }
}

// ---- the server's protocol ----------------------------------------------------------------------

// The protocol shown and stored, the port following its default unless the user set one, and the
// warning about plain FTP while FTP is chosen.
TEST_F(PropertiesDialogTest, ProtocolIsStoredAndThePortFollowsItsDefault)
{
    // Items are 0 for FTP, 1 for FTPS and 2 for SFTP. In the first case port 21 is the default of
    // FTP, so choosing item 2 moves it to 22; with 2121 stored it is not the default and stays. In
    // the third case the port goes from 21 to 22 with item 2 and back to 21 with item 1.
    const struct {
        QByteArray Stored;  // the Protocol line, or empty for none
        int StoredPort;
        int TypedPort;      // typed before choosing, or 0
        QList<int> Chosen;  // items of cboFTP_Protocol chosen in turn
        QString Shown;
        QList<bool> Warnings;  // at opening, then after each choice
        QByteArray Protocol;
        int Port;
    } cases[] = {
        {"", 21, 0, {2}, "FTP", {true, false}, "sftp", 22},
        {"Protocol=sftp", 22, 0, {0}, "SFTP (SSH)", {false, true}, "ftp", 21},
        {"Protocol=ftps", 21, 0, {2, 1}, "FTPS (explicit TLS)", {false, false, false}, "ftps", 21},
        // A port of the user's stays, whether stored or typed.
        {"Protocol=ftp", 2121, 0, {2}, "FTP", {true, false}, "sftp", 2121},
        {"Protocol=sftp", 22, 2200, {0}, "SFTP (SSH)", {false, true}, "ftp", 2200},
        // FTP and FTPS share their default.
        {"", 21, 0, {1}, "FTP", {true, false}, "ftps", 21},
        // Letter case is ignored; an unknown value shows as FTP and stays as it is unless one is chosen.
        {"Protocol=SFTP", 22, 0, {}, "SFTP (SSH)", {false}, "SFTP", 22},
        {"Protocol=scp", 21, 0, {}, "FTP", {true}, "scp", 21},
        {"Protocol=scp", 21, 0, {2}, "FTP", {true, false}, "sftp", 22},
    };
    ASSERT_NO_FATAL_FAILURE(Open("", {}));
    for (const auto& c : cases) {
        const std::string name = c.Stored.toStdString() + " " + std::to_string(c.Chosen.size());
        // Without a Protocol the line is left out altogether, as in a project from before that
        // field, and not written empty.
        WriteBytes(m_project, "[FTP]\r\n" + (c.Stored.isEmpty() ? QByteArray() : c.Stored + "\r\n") +
                                  "Host=ftp.bakery\r\nPort=" + QByteArray::number(c.StoredPort) + "\r\n");
        QString shown;
        QStringList items;
        QList<bool> warnings;
        SetDriver([&](TfrmDLGProperties& d) {
            d.ShowPage(TfrmDLGProperties::PageFtp);
            for (int i = 0; i < d.cboFTP_Protocol()->count(); ++i) items << d.cboFTP_Protocol()->itemText(i);
            shown = d.cboFTP_Protocol()->currentText();
            const auto* warning = d.findChild<QLabel*>(QStringLiteral("lblFTP_PlainWarning"));
            // The first entry is the state at opening, and one more follows after each choice, so
            // Warnings is always one longer than Chosen.
            warnings << !warning->isHidden();
            // Typed before the choices, since the port has to differ from the current protocol's
            // default at the moment another is chosen: 2200 in place of 22 stays when FTP is
            // chosen.
            if (c.TypedPort) d.seFTP_Port()->setValue(c.TypedPort);
            for (int item : c.Chosen) {
                // Setting the index from code emits currentIndexChanged but not activated, so the
                // port and the warning must not depend on the latter.
                d.cboFTP_Protocol()->setCurrentIndex(item);
                warnings << !warning->isHidden();
            }
            EXPECT_EQ(warning->text(), QStringLiteral("Plain FTP sends the password and the files unencrypted. "
                                                      "Choose FTPS or SFTP where the server offers them."));
            d.btnOK()->click();
        });
        Properties();
        EXPECT_EQ(items, (QStringList{"FTP", "FTPS (explicit TLS)", "SFTP (SSH)"})) << name;
        EXPECT_EQ(shown, c.Shown) << name;
        EXPECT_EQ(warnings, c.Warnings) << name;
        EXPECT_EQ(Value("FTP", "Protocol"), c.Protocol) << name;
        EXPECT_EQ(Value("FTP", "Port"), QByteArray::number(c.Port)) << name;
    }
}

// OK on a project from before the protocol field, with nothing touched, leaves its server as it
// was: no Protocol key appears, and nothing else of the section changes.
TEST_F(PropertiesDialogTest, OkLeavesTheServerOfAnOlderProjectAsItWas)
{
    // Written just as the dialog writes the section, with the same key order, line ends and
    // closing blank line, so that a byte comparison afterwards is fair.
    const QByteArray ftp = "[FTP]\r\nHost=ftp.bakery\r\nPort=21\r\nDirectory=/www\r\nPassword=\r\nUsername=ann\r\n\r\n";
    // Cuts the [FTP] section out of the file, up to the next line that starts with "[". Adding 2
    // to end keeps the line break before that bracket, which here is the section's blank line.
    // When no section follows, mid() with -1 takes the rest of the file.
    const auto section = [this] {
        const QByteArray file = ReadBytes(m_project);
        const int start = file.indexOf("[FTP]");
        const int end = file.indexOf("\r\n[", start);
        return file.mid(start, end < 0 ? -1 : end + 2 - start);
    };
    ASSERT_NO_FATAL_FAILURE(Open("[Header]\r\nName=Bakery\r\n\r\n" + ftp, [](TfrmDLGProperties& d) {
        d.ShowPage(TfrmDLGProperties::PageFtp);
        // One edit elsewhere, so that the changed name proves OK did write the file and the equal
        // section is not just an untouched file.
        d.txtProj_Name()->setText(QStringLiteral("Bakery & Cakes"));
        d.btnOK()->click();
    }));
    Properties();
    EXPECT_EQ(Value("Header", "Name"), "Bakery & Cakes");
    EXPECT_EQ(section().toStdString(), ftp.toStdString());
}

// ---- the FTP password -------------------------------------------------------------------------

TEST_F(PropertiesDialogTest, PasswordIsStoredProtectedAndShownInClearInItsFieldOnly)
{
    ASSERT_NO_FATAL_FAILURE(Open("[Header]\r\nName=x\r\n", [](TfrmDLGProperties& d) {
        // setText leaves QLineEdit's isModified() false, so a password set this way is stored only
        // if the dialog notices the new text by other means.
        d.txtFTP_Password()->setText(QStringLiteral("s3cret pass"));
        d.btnOK()->click();
    }));
    Properties();
    const QByteArray stored = Value("FTP", "Password");
    EXPECT_TRUE(stored.startsWith(ProtectedPasswordPrefix)) << stored.toStdString();
    // Searches the whole file, not just the Password value, in case the clear text landed under
    // another key.
    EXPECT_FALSE(ReadBytes(m_project).contains("s3cret")) << ReadBytes(m_project).toStdString();

    // Shown in clear when the dialog opens again; OK writes it protected once more.
    QString shown;
    SetDriver([&](TfrmDLGProperties& d) {
        shown = d.txtFTP_Password()->text();
        d.btnOK()->click();
    });
    Properties();
    EXPECT_EQ(shown, QStringLiteral("s3cret pass"));
    // Only the prefix is compared: each protected value has its own nonce, so protecting the same
    // password again gives other bytes.
    EXPECT_TRUE(Value("FTP", "Password").startsWith(ProtectedPasswordPrefix));
    EXPECT_FALSE(ReadBytes(m_project).contains("s3cret"));
    EXPECT_FALSE(LogTexts(m_window.get()).join(QLatin1Char('\n')).contains(QStringLiteral("s3cret")));

    // An emptied field stores an empty value.
    SetDriver([](TfrmDLGProperties& d) {
        d.txtFTP_Password()->clear();
        d.btnOK()->click();
    });
    Properties();
    // The key stays with an empty value, as ProtectPassword gives an empty result for an empty
    // password; Missing would fail here.
    EXPECT_EQ(Value("FTP", "Password"), "");
}

TEST_F(PropertiesDialogTest, OlderShiftedPasswordIsShownInClearAndRewrittenProtected)
{
    // "s3cret" with every byte shifted by the older form's amount.
    const QByteArray shifted = UnscrambleText("s3cret", 256 - ScrambleAmount);
    ASSERT_EQ(shifted, "v6fuhw");
    QString shown;
    ASSERT_NO_FATAL_FAILURE(Open("[FTP]\r\nPassword=" + shifted + "\r\n", [&](TfrmDLGProperties& d) {
        shown = d.txtFTP_Password()->text();
        // Nothing was edited, yet OK replaces the older form by the protected one. Opening the
        // dialog and pressing OK is enough to convert a project.
        d.btnOK()->click();
    }));
    Properties();
    EXPECT_EQ(shown, QStringLiteral("s3cret"));
    const QByteArray stored = Value("FTP", "Password");
    EXPECT_TRUE(stored.startsWith(ProtectedPasswordPrefix)) << stored.toStdString();
    EXPECT_EQ(RevealPassword(stored, m_keys), std::optional<QString>(QStringLiteral("s3cret")));
}

TEST_F(PropertiesDialogTest, OlderShiftedPasswordIsReadLikeTheOtherFieldsOrKeptWithANote)
{
    struct TCase {
        const char* Name;
        QByteArray Clear;  // the bytes before the shift
        QString Shown;
        bool Note;
    };
    // The shift hides the encoding but does not change it: C3 A9 is stored as C6 AC and comes back
    // as one character, while a lone E9 is stored as EC and comes back as a byte that is not valid
    // UTF-8.
    const QList<TCase> cases = {
        {"plain", "s3cret", QStringLiteral("s3cret"), false},
        // UTF-8 like the name beside it: shown as typed and stored protected as the same password.
        {"UTF-8", "p\xC3\xA9p \xE2\x82\xAC", QStringLiteral("p\u00E9p \u20AC"), false},
        // Not UTF-8: it cannot be shown as it is, so it is kept as stored, and the note says so.
        {"Latin-1", "p\xE9p", QString(), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray shifted = UnscrambleText(c.Clear, 256 - ScrambleAmount);
        QString shown = QStringLiteral("<unset>"), name;
        // Starts as the opposite of what is expected, so the check fails if the driver never ran.
        bool note = !c.Note;
        ASSERT_NO_FATAL_FAILURE(
            Open("[Header]\r\nName=Caf\xC3\xA9\r\n[FTP]\r\nPassword=" + shifted + "\r\n", [&](TfrmDLGProperties& d) {
                name = d.txtProj_Name()->text();
                shown = d.txtFTP_Password()->text();
                note = ShownPasswordNote(d) != nullptr;
                d.btnOK()->click();
            }));
        Properties();
        EXPECT_EQ(name, QStringLiteral("Caf\u00E9"));
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(note, c.Note);
        const QByteArray stored = Value("FTP", "Password");
        if (c.Note) {
            // The bytes must be the same as before. Writing the empty field would lose the
            // password, and writing a converted one would store a different password.
            EXPECT_EQ(stored, shifted);
        } else {
            EXPECT_TRUE(stored.startsWith(ProtectedPasswordPrefix)) << stored.toStdString();
            EXPECT_EQ(RevealPassword(stored, m_keys), std::optional<QString>(c.Shown));
        }
    }
}

TEST_F(PropertiesDialogTest, PasswordThatCannotBeRevealedIsKeptUnlessANewOneIsTyped)
{
    // The prefix is followed by no key id and colon, so the value names no key and RevealPassword
    // gives nothing for it, whatever key file exists.
    const QByteArray foreign = QByteArray(ProtectedPasswordPrefix) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    QString shown = QStringLiteral("<unset>"), note;
    ASSERT_NO_FATAL_FAILURE(Open("[FTP]\r\nPassword=" + foreign + "\r\n", [&](TfrmDLGProperties& d) {
        // Needed for the isVisible() check below, together with the page switch: a label on a page
        // that is not in front counts as not visible.
        d.show();
        d.ShowPage(TfrmDLGProperties::PageFtp);
        shown = d.txtFTP_Password()->text();
        // The empty field says why it is empty.
        if (const QLabel* shown = ShownPasswordNote(d); shown && shown->isVisible()) note = shown->text();
        d.btnOK()->click();
    }));
    Properties();
    EXPECT_EQ(shown, QString());
    EXPECT_TRUE(note.contains(QStringLiteral("cannot be read here")) && note.contains(QStringLiteral("kept")))
        << note.toStdString();
    EXPECT_EQ(Value("FTP", "Password"), foreign);

    SetDriver([](TfrmDLGProperties& d) {
        // The field is empty, so the keys typed make up the whole new password. From then on the
        // stored value is no longer kept.
        QTest::keyClicks(d.txtFTP_Password(), QStringLiteral("typed"));
        d.btnOK()->click();
    });
    Properties();
    const QByteArray stored = Value("FTP", "Password");
    EXPECT_NE(stored, foreign);
    EXPECT_EQ(RevealPassword(stored, m_keys), std::optional<QString>(QStringLiteral("typed")));
}

TEST_F(PropertiesDialogTest, OkWithoutAKeyForThePasswordWritesNothingAndKeepsTheDialogOpen)
{
    // The key file cannot be made: its folder's place is taken by a regular file.
    WriteBytes(m_dir.File(QStringLiteral("keys")), "not a folder");
    const QByteArray before = "[Header]\r\nName=Old\r\n";
    bool open = false;
    ASSERT_NO_FATAL_FAILURE(Open(before, [&](TfrmDLGProperties& d) {
        d.show();
        d.txtProj_Name()->setText(QStringLiteral("New"));
        d.txtFTP_Password()->setText(QStringLiteral("s3cret"));
        d.btnOK()->click();
        // Looked at between the two clicks: OK has to leave the dialog open so the user does not
        // lose what was typed, and Cancel then ends it.
        open = d.isVisible();
        d.btnCancel()->click();
    }));
    Properties();
    EXPECT_TRUE(open);
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
    EXPECT_FALSE(m_prompter->Calls[0].contains(QStringLiteral("s3cret")));
    // The name was changed too, so an untouched file shows that the password is protected before
    // any field is written; otherwise half of the changes would be saved.
    EXPECT_EQ(ReadBytes(m_project), before);
}

TEST_F(PropertiesDialogTest, OkWithoutAKeyKeepsAnUneditedPasswordAsStoredAndSavesTheRest)
{
    // The key file cannot be made; the older shifted value still shows in clear.
    WriteBytes(m_dir.File(QStringLiteral("keys")), "not a folder");
    const QByteArray shifted = UnscrambleText("s3cret", 256 - ScrambleAmount);
    QString shown;
    // Starts as true so that a driver that never ran fails the check below.
    bool open = true;
    ASSERT_NO_FATAL_FAILURE(
        Open("[Header]\r\nName=Old\r\n[FTP]\r\nPassword=" + shifted + "\r\n", [&](TfrmDLGProperties& d) {
            d.show();
            shown = d.txtFTP_Password()->text();
            d.txtProj_Name()->setText(QStringLiteral("New"));
            d.btnOK()->click();
            open = d.isVisible();
            // Reached only if OK did not close the dialog. It then still ends in an orderly way
            // and the checks below report the failure.
            if (open) d.btnCancel()->click();
        }));
    Properties();
    EXPECT_EQ(shown, QStringLiteral("s3cret"));
    EXPECT_FALSE(open);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Value("Header", "Name"), "New");
    // Unlike a newly typed password, an unedited one has a stored form to fall back on. Failing to
    // make a key therefore costs nothing but the conversion, and neither blocks the other fields
    // nor shows an error.
    EXPECT_EQ(Value("FTP", "Password"), shifted);
}

// ---- the statistics after a publish run -----------------------------------------------------

TEST_F(PropertiesDialogTest, StatisticsShowTheLastPublishRun)
{
    WriteBytes(Folder("site/index.html"), "<p>#PROJNAME#</p>\n");
    WriteBytes(Folder("site/css/site.css"), "p { color: red }\n");
    const QByteArray project = "[Header]\r\nName=Bakery\r\n[Files]\r\nCount=2\r\n1=index.html\r\n2=css\\site.css\r\n"
                               "[Options]\r\nSaveOnPublish=0\r\n[Publishing]\r\nDestRoot=" +
                               Folder("out/").toLocal8Bit() + "\r\n";
    QStringList figures;
    // This driver is set now but first runs at Properties() below, after both publish runs, so the
    // figures it collects are the final ones.
    ASSERT_NO_FATAL_FAILURE(Open(project, [&](TfrmDLGProperties& d) {
        for (QLineEdit* f : {d.txtPub_PublishedCount(), d.txtPub_LastPublishedDate(), d.txtPub_LastPublishedTime(),
                             d.txtPub_LastPublishedBy(), d.txtPub_LastFileCount()})
            figures << f->text();
        d.btnCancel()->click();
    }));
    TPublishCommands* publish = InstallPublishFeature(Host());
    publish->SetDialogRunner([](TfrmDLGPublish& dialog) {
        dialog.btnPublish()->click();
        // Publishing goes on after the click, so the runner handles events until it ends.
        // Returning earlier would close the dialog during the run and leave the statistics
        // unfinished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 60000));
    });
    // Published twice so that the count of runs has to add up to 2.
    TriggerCommand(m_window.get(), TCommand::actProjPublish);
    TriggerCommand(m_window.get(), TCommand::actProjPublish);
    // Checks that the runs really copied files before their figures are judged. It also shows that
    // the list's "css\site.css" is published as a file in a css folder.
    ASSERT_TRUE(QFileInfo(Folder("out/css/site.css")).isFile());
    Properties();

    // The first 2 is the number of runs. The last is the number of files in the latest run, which
    // a running total would have made 4. The time is a fixed 9:26:53 in the system locale's long
    // format, so it matches only while the run takes its time from a clock held at that moment.
    EXPECT_EQ(figures, (QStringList{"2", Today(), QLocale::system().toString(QTime(9, 26, 53), QLocale::LongFormat),
                                    GetLoginUserName(), "2"}));
}
