// The Preferences dialog with the editors' pages: every setting reaches the open editors at once,
// is kept in the settings file and comes back in a new window; the defaults are the editors' own.
#include "workbench/Preferences.h"
#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlPreview.h"
#include "editors/HtmlToolPages.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
#include "support/FileFaults.h"
#include "support/MainWindowFixture.h"
#include "workbench/AppearancePreferences.h"
#include "workbench/DocumentArea.h"
#include "workbench/PreferencesDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

#include <sys/stat.h>

namespace {

// Scintilla writes the name into the caller's buffer with a closing zero. Building the result from
// constData() cuts it at that zero, so it compares equal to a plain name and not to 256 bytes.
QByteArray FontOfStyle(TSourceEditor* editor, int style)
{
    QByteArray name(256, '\0');
    editor->SendScintilla(QsciScintilla::SCI_STYLEGETFONT, static_cast<unsigned long>(style), name.data());
    return QByteArray(name.constData());
}

// Scintilla packs a colour with red in the lowest byte, the reverse of the usual RRGGBB. A value
// of 0x332211 gives red 0x11, green 0x22 and blue 0x33.
QColor PaperOfStyle(TSourceEditor* editor, int style)
{
    const long bgr = editor->SendScintilla(QsciScintilla::SCI_STYLEGETBACK, static_cast<unsigned long>(style));
    return QColor(int(bgr & 0xff), int(bgr >> 8 & 0xff), int(bgr >> 16 & 0xff));
}

}  // namespace

// Public, so that the cases' checks reach the window's parts.
class PreferencesTest : public MainWindowTest {
public:
    using MainWindowTest::m_launcher;
    using MainWindowTest::m_prompter;

protected:
    // The page has to be on disk before OpenWindow, which loads it into the first tab.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_page = m_site.File(QStringLiteral("index.html"));
        WriteBytes(m_page, "<p>\tone two</p>\r\n");
        OpenWindow();
    }

    // The window is destroyed while the base fixture that made it is still set up, the reverse of
    // SetUp.
    void TearDown() override
    {
        m_window.reset();
        MainWindowTest::TearDown();
    }

    // Serves as the first start and as a restart. Afterwards m_frame and m_script point into the
    // new window, so pointers a test took from the old one, such as an editor or a dialog, must be
    // fetched again.
    void OpenWindow()
    {
        // Without this the assignment below would build the new window while the old one is still
        // alive, and the two would share the data folder for a moment.
        m_window.reset();
        m_window = MakeWindow();
        // The host belongs to the window, so the feature is installed anew for each window, before
        // the editors are made.
        InstallEditorsFeature(Host());
        m_frame = new TframeHTMLEditor(Host());
        Host().Documents().AddTab(m_frame, QStringLiteral("index.html"));
        m_frame->LoadFile(m_page);
        m_script = new TframeScriptEditor(Host());
        Host().Documents().AddTab(m_script, QStringLiteral("new"));
    }

public:
    // The reference holds until the next OpenWindow, which replaces the window and its host.
    TWorkbenchHost& Host() const { return m_window->Host(); }
    TSourceEditor* Editor() const { return m_frame->SynEdit1(); }

protected:
    // F10, then the page in front; the dialog stays open.
    TPreferencesDialog* OpenDialog(const QString& page)
    {
        Host().Action(TCommand::actFileSettings)->trigger();
        // The cast gives null when no such dialog is open, and the tests assert on that. A page
        // that cannot be shown is a failure too, but the dialog is still returned.
        auto* dialog = qobject_cast<TPreferencesDialog*>(Host().Preferences().Dialog());
        if (dialog) EXPECT_TRUE(dialog->ShowPage(page)) << page.toStdString();
        return dialog;
    }

    // Clicks the real button, so the dialog's own handling runs. The dialog may stay open
    // afterwards if the settings cannot be written.
    static void PressOk(QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); }

    TTestDir m_site;
    QString m_page;
    std::unique_ptr<TfrmMain> m_window;

public:
    // These point at the tabs of the current window and are set again by OpenWindow.
    TframeHTMLEditor* m_frame = nullptr;
    TframeScriptEditor* m_script = nullptr;
};

// For each row the settings file is removed, a window is opened on the defaults, the choice is
// made and OK pressed, and Check runs on the open editors. It then runs again on a second window,
// so a Check must leave nothing behind in the fixture that would upset its second run.
TEST_F(PreferencesTest, EachSettingReachesOpenEditorsAtOnceAndSurvivesARestart)
{
    // Choose just fills in the field while Page is in front; the loop presses OK. Its static type
    // is QDialog, so the helpers find their widgets by object name.
    struct TCase {
        const char* Name;
        const char* Page;
        std::function<void(QDialog*)> Choose;
        // Checks the window's editors (the page's frame, the script editor, the window).
        std::function<void(PreferencesTest*)> Check;
    };
    // The helpers return functions that capture the two pointers by value, which works because
    // string literals outlive them. An ASSERT in such a function ends that function and not the
    // test.
    const auto combo = [](const char* name, const char* data) {
        return [=](QDialog* d) {
            auto* box = d->findChild<QComboBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            // Data that is not in the list gives index -1, which clears the selection, and the
            // row's Check then fails.
            box->setCurrentIndex(box->findData(QByteArray(data)));
        };
    };
    const auto check = [](const char* name) {
        return [=](QDialog* d) {
            auto* box = d->findChild<QCheckBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            box->setChecked(true);
        };
    };
    const auto spin = [](const char* name, int value) {
        return [=](QDialog* d) {
            auto* box = d->findChild<QSpinBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            box->setValue(value);
        };
    };
    const TCase cases[] = {
        {"font", "pgEditor",
         [](QDialog* d) {
             d->findChild<QComboBox*>(QStringLiteral("cboEditorFont"))->setCurrentText("DejaVu Sans Mono");
         },
         [](PreferencesTest* t) {
             EXPECT_EQ(FontOfStyle(t->Editor(), 0), "DejaVu Sans Mono");
             EXPECT_EQ(FontOfStyle(t->m_script->SynEdit1(), 0), "DejaVu Sans Mono");
         }},
        {"font size", "pgEditor", spin("spnFontSize", 20),
         [](PreferencesTest* t) {
             // The setting is in pixels but Scintilla stores hundredths of a point, so the
             // expected size is worked out for the editor's own screen. At 96 dots per inch 20
             // pixels are 15 points, which makes 1500.
             TEditorLook look;
             look.FontPixels = 20;
             const int hundredths = qRound(SourceFontInPoints(look, t->Editor()).pointSizeF() * 100);
             EXPECT_EQ(t->Editor()->SendScintilla(QsciScintilla::SCI_STYLEGETSIZEFRACTIONAL, 0ul), hundredths);
             EXPECT_EQ(t->m_script->SynEdit1()->Look().FontPixels, 20);
         }},
        {"tab width", "pgEditor", spin("spnTabWidth", 3),
         [](PreferencesTest* t) {
             EXPECT_EQ(t->Editor()->tabWidth(), 3);
             EXPECT_EQ(t->m_script->SynEdit1()->tabWidth(), 3);
         }},
        {"indent with spaces", "pgEditor", check("chkIndentWithSpaces"),
         [](PreferencesTest* t) { EXPECT_FALSE(t->Editor()->indentationsUseTabs()); }},
        {"line ends of new files", "pgEditor", combo("cboNewFileLineEnd", "LF"),
         [](PreferencesTest* t) {
             // The text comes in with CR LF and must leave with LF: for a new file the setting
             // decides, not the line ends of the text it was filled with.
             t->m_frame->LoadUntitled("<p>\r\nnew\r\n");
             EXPECT_EQ(t->Editor()->LineEnd(), TLineEnd::Lf);
             EXPECT_EQ(t->Editor()->SaveBytes(), "<p>\nnew\n");
         }},
        {"show white space", "pgEditor", check("chkShowWhiteSpace"),
         [](PreferencesTest* t) { EXPECT_EQ(t->Editor()->whitespaceVisibility(), QsciScintilla::WsVisible); }},
        {"wrap long lines", "pgEditor", check("chkWrapLines"),
         [](PreferencesTest* t) {
             EXPECT_EQ(t->Editor()->wrapMode(), QsciScintilla::WrapWord);
             EXPECT_EQ(t->m_script->SynEdit1()->wrapMode(), QsciScintilla::WrapWord);
         }},
        {"lower-case tags", "pgInsertion", combo("cboTagCase", "Lower"),
         [](PreferencesTest* t) {
             // Bold wraps the selected word. Emitting activated(0) then acts as a user picking the
             // first paragraph entry, which adds an empty pair at the caret, so a button and a
             // list are both checked for case.
             t->Editor()->setText(QStringLiteral("word"));
             t->Editor()->selectAll();
             t->m_frame->Panel1()->Command(QStringLiteral("actFormBold"))->trigger();
             t->m_frame->Panel1()->cboPara()->activated(0);
             EXPECT_EQ(t->Editor()->text(), QStringLiteral("<b>word</b><p></p>"));
         }},
        {"dark scheme", "pgAppearance", combo("cboColourScheme", "Dark"),
         [](PreferencesTest* t) {
             // Lightness runs from 0 to 255 and white is 255, so the limit asks for a dark paper
             // without fixing its exact colour.
             EXPECT_LT(PaperOfStyle(t->Editor(), 0).lightness(), 60);
             EXPECT_LT(PaperOfStyle(t->m_script->SynEdit1(), 0).lightness(), 60);
             EXPECT_EQ(t->m_frame->htmPreview()->palette().color(QPalette::Base), DarkSchemeBase);
             EXPECT_EQ(t->Host().LogList()->palette().color(QPalette::Base), DarkSchemeBase);
         }},
        {"browser command", "pgBrowser",
         [](QDialog* d) {
             // The quotes keep the program's name in one piece despite its space, and %u becomes
             // the file's URL, so the launcher must receive three arguments.
             d->findChild<QLineEdit*>(QStringLiteral("txtBrowserCommand"))->setText("\"my browser\" --new %u");
         },
         [](PreferencesTest* t) {
             // The launcher belongs to the fixture and outlives the window. Without this the
             // second run would still see the first run's start and find two.
             t->m_launcher->Started.clear();
             t->m_frame->actFileBrowse()->trigger();
             // Asked for after the browse, since the expected URL is that of the file just handed
             // to the browser.
             const QString copy = t->m_frame->BrowseFile();
             const QStringList expected{"my browser", "--new", QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded)};
             EXPECT_EQ(t->m_launcher->Started, QList<QStringList>{expected});
             EXPECT_TRUE(t->m_launcher->Opened.isEmpty());
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Done before OpenWindow, because a window reads its settings once. Otherwise the choice
        // of the row before would still be in force.
        QFile::remove(SettingsFile());
        OpenWindow();
        QDialog* dialog = OpenDialog(QLatin1String(c.Page));
        ASSERT_NE(dialog, nullptr);
        c.Choose(dialog);
        PressOk(dialog);
        // The dialog may go away through the event loop and not within the click, so this waits
        // for Dialog() to become null.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Host().Preferences().Dialog(); }));
        c.Check(this);
        // A new window on the same data folder reads it back.
        OpenWindow();
        // The editors are new here, so the value can only have come back through the settings
        // file.
        c.Check(this);
        EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    }
}

// The defaults are checked in the editor's look and again in the values the widget really uses, so
// a default that is right in the settings but not passed on is found.
TEST_F(PreferencesTest, DefaultsAreTheEditorsOwnAndAnUnchangedDialogWritesNothing)
{
    EXPECT_EQ(Editor()->Look(), TEditorLook());
    EXPECT_EQ(FontOfStyle(Editor(), 0), SourceFont().family().toLatin1());
    EXPECT_EQ(Editor()->tabWidth(), 8);
    EXPECT_TRUE(Editor()->indentationsUseTabs());
    EXPECT_EQ(Editor()->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_EQ(PaperOfStyle(Editor(), 0), QColor(Qt::white));
    // The text has LF, yet a new file gets CR LF: that is the default for new files.
    m_frame->LoadUntitled("a\nb");
    EXPECT_EQ(Editor()->LineEnd(), TLineEnd::CrLf);

    // Read once the window is open, so the comparison at the end covers what the dialog and OK do
    // and nothing earlier.
    const QByteArray before = ReadBytes(SettingsFile());
    QDialog* dialog = OpenDialog(QStringLiteral("pgEditor"));
    ASSERT_NE(dialog, nullptr);
    // The pages in the order they were added: the workbench's own, then the editors'.
    QStringList titles;
    for (int row = 0; row < static_cast<TPreferencesDialog*>(dialog)->lstPages()->count(); ++row)
        titles.append(static_cast<TPreferencesDialog*>(dialog)->lstPages()->item(row)->text());
    EXPECT_EQ(titles, (QStringList{"Appearance", "Editor", "Insertion commands", "Browser"}));
    PressOk(dialog);
    EXPECT_EQ(ReadBytes(SettingsFile()), before);
}

// Apply must leave foreign sections byte for byte as they were, and a running window must not pick
// up later changes of the file.
TEST_F(PreferencesTest, ChangesKeepWhatOthersStoreAndValuesAreReadOnce)
{
    const QByteArray others = "[Options]\r\nTop=7\r\n\r\n[GlobalZorvoTags]\r\nCount=1\r\n1=A\r\n\r\n"
                              "[A_GlobalDefine]\r\nCount=1\r\n1=a\r\n\r\n[Internet]\r\nWebPage=https://x.example/\r\n";
    WriteBytes(SettingsFile(), others);
    OpenWindow();
    // A copy is changed and handed back whole, so the settings not touched here keep the values
    // they had.
    TSettingsValues values = Host().Preferences().Values();
    values.Set(SettingsKeys::TabWidth, 2);
    Host().Preferences().Apply(values);
    // The old text must be an exact prefix, so a new section may only follow it.
    EXPECT_TRUE(ReadBytes(SettingsFile()).startsWith(others));
    // Read with a separate reader, which shows that the value is on disk and not just in memory.
    EXPECT_EQ(TBigIniFile(SettingsFile()).ReadString("Editor", "TabWidth", ""), "2");

    // Another program changes the file: the window keeps what it read, new editors too.
    WriteBytes(SettingsFile(), "[Editor]\r\nTabWidth=5\r\n");
    // This editor is made after the file says 5. It gets 2, the value applied in this window,
    // because new editors take theirs from the window's settings and not from the file.
    auto* later = new TframeHTMLEditor(Host());
    Host().Documents().AddTab(later, QStringLiteral("later"));
    EXPECT_EQ(later->SynEdit1()->tabWidth(), 2);
}

TEST_F(PreferencesTest, ABrowserThatCannotStartIsReported)
{
    struct TCase {
        const char* Command;
        bool Accepts;
        int Started;
    };
    // The first command is passed to the launcher, which refuses it, so one start is recorded. The
    // second has no closing quote and fails before the launcher, which would have accepted it, so
    // none is. Both must end in the same message.
    const TCase cases[] = {{"no-such-browser %f", false, 1}, {"\"unclosed", true, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        TSettingsValues values = Host().Preferences().Values();
        values.Set(SettingsKeys::BrowserCommand, c.Command);
        Host().Preferences().Apply(values);
        m_launcher->Accepts = c.Accepts;
        // Launcher and prompter are shared by the rows, so their records are emptied before each
        // browse.
        m_launcher->Started.clear();
        m_prompter->Calls.clear();
        m_frame->actFileBrowse()->trigger();
        EXPECT_EQ(m_launcher->Started.size(), c.Started);
        // The system's own way of opening a file must not step in when the chosen command fails.
        EXPECT_TRUE(m_launcher->Opened.isEmpty());
        EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Error: No web browser could be started for ") +
                                                 QDir::toNativeSeparators(m_frame->BrowseFile())});
    }
}

TEST_F(PreferencesTest, AFeatureAddsAPageWithOneCallAndIdsAreUnique)
{
    // The page has no widgets. Its Apply puts in a fixed value, so pressing the button has an
    // effect that can be seen in the editor.
    struct TTestPage : TPreferencesPage {
        void Load(const TSettingsValues&) override {}
        void Apply(TSettingsValues& values) const override { values.Set(SettingsKeys::ShowWhiteSpace, true); }
    };
    const auto factory = [] { return new TTestPage; };
    EXPECT_TRUE(Host().Preferences().AddPage({QStringLiteral("pgTest"), QStringLiteral("Test"), QIcon(), factory}));
    // An id already taken is refused even with a different title, and so is an empty id.
    // OpenDialog finds a page by its id, so two alike could not be told apart.
    EXPECT_FALSE(Host().Preferences().AddPage({QStringLiteral("pgTest"), QStringLiteral("Again"), QIcon(), factory}));
    EXPECT_FALSE(Host().Preferences().AddPage({QString(), QStringLiteral("No id"), QIcon(), factory}));
    QDialog* dialog = OpenDialog(QStringLiteral("pgTest"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    // Apply keeps the dialog open; the editors follow at once.
    EXPECT_EQ(Host().Preferences().Dialog(), dialog);
    EXPECT_EQ(Editor()->whitespaceVisibility(), QsciScintilla::WsVisible);
    // Cancel does not take back what Apply has already stored, as the last check shows.
    dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_TRUE(Host().Preferences().Values().Bool(SettingsKeys::ShowWhiteSpace));
}

// A number out of range is clamped, so 100000 becomes 72. A word where a number belongs, an empty
// switch and an unknown scheme give the defaults: width 8, no wrapping and the light scheme.
TEST_F(PreferencesTest, DamagedValuesInTheFileFallBackToDefaultsOrClamps)
{
    WriteBytes(SettingsFile(), "[Editor]\r\nFontSize=100000\r\nTabWidth=wide\r\nWrapLines=\r\n"
                               "[Appearance]\r\nScheme=Mauve\r\n");
    OpenWindow();
    EXPECT_EQ(Editor()->Look().FontPixels, 72);
    EXPECT_EQ(Editor()->tabWidth(), 8);
    EXPECT_EQ(Editor()->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_FALSE(Editor()->Look().Dark);
}

// The settings file's folder refuses the write: the error is reported, the dialog stays open with
// the choice in it, and neither the editors nor the file change.
TEST_F(PreferencesTest, AFailedWriteIsReportedAndChangesNothing)
{
    // The file gets known contents, so the test can compare it byte for byte after the failed
    // write.
    WriteBytes(SettingsFile(), "[Options]\r\nTop=1\r\n");
    OpenWindow();
    // chmod takes the path in the file system's encoding, not a QString.
    const QByteArray folder = QFile::encodeName(QFileInfo(SettingsFile()).absolutePath());
    QDialog* dialog = OpenDialog(QStringLiteral("pgEditor"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSpinBox*>(QStringLiteral("spnTabWidth"))->setValue(2);
    ::chmod(folder.constData(), 0555);
    {
        // Permission bits do not hold root back, so mode 0555 alone would let the write through
        // there. The override lasts for this block, and the folder's mode is set back after it.
        TNoFileOverride asUser;  // CI runs as root
        PressOk(dialog);
    }
    ::chmod(folder.constData(), 0755);
    // Fatal, because first() below needs a list that is not empty.
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls.first().startsWith(QStringLiteral("Error: ")))
        << m_prompter->Calls.first().toStdString();
    EXPECT_EQ(Host().Preferences().Dialog(), dialog);
    EXPECT_EQ(Editor()->tabWidth(), 8);
    // The values in memory must stay at 8 as well; otherwise editors opened later would differ
    // from both the file and the open ones.
    EXPECT_EQ(Host().Preferences().Values().Integer(SettingsKeys::TabWidth), 8);
    EXPECT_EQ(ReadBytes(SettingsFile()), QByteArray("[Options]\r\nTop=1\r\n"));
    // Once the folder takes it, OK keeps the choice.
    PressOk(dialog);
    // The width was not entered a second time, so the 2 comes from the field the failed OK left as
    // it was.
    EXPECT_EQ(Editor()->tabWidth(), 2);
}
