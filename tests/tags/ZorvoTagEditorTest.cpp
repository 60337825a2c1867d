// The global ZorvoTag editor as a user goes through it, what it leaves in the settings file, and
// the editors' tag lists that insert the tokens.
#include "tags/ZorvoTagEditor.h"

#include "core/IniFile.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
#include "editors/ZorvoTagCombo.h"
#include "support/MainWindowFixture.h"
#include "tags/TagsFeature.h"
#include "workbench/DocumentArea.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Gives each test a main window and helpers that work the editor through its buttons and list.
// What the editor shows is read from its widgets, what it has stored is read back from the
// settings file, so a test can tell text that is only typed from text that is saved.
class ZorvoTagEditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
    }

    void TearDown() override
    {
        // The window goes before the base class cleans up, the reverse of SetUp. Left to the
        // destructor of m_window, it would outlive the base's TearDown.
        m_window.reset();
        MainWindowTest::TearDown();
    }

    // Valid only between SetUp and TearDown, while m_window holds a window.
    TWorkbenchHost& Host() const { return m_window->Host(); }

    // The dialog has the window as its Qt parent but belongs to the returned pointer. It must be
    // destroyed before the window, or both would delete it; a local variable in the test body ends
    // in time, as TearDown runs later.
    std::unique_ptr<TfrmDLGZorvoTags> NewDialog() const
    {
        return std::make_unique<TfrmDLGZorvoTags>(Host(), m_window.get());
    }

    void Add(TZorvoTagEditor& editor, const QString& name)
    {
        // The answer is queued first, because the click asks for the name and goes on with the
        // answer before it returns.
        m_prompter->Inputs.append(name);
        editor.btnAddTag()->click();
    }

    // Chooses the entry as the user does, through the list.
    static void Choose(TZorvoTagEditor& editor, const QString& name)
    {
        // findText gives -1 for a name that is not listed, and its default match is
        // case-sensitive. The ASSERT below leaves only this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        const int index = editor.cboTag()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        editor.cboTag()->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand.
        emit editor.cboTag()->activated(index);
    }

    static QStringList Listed(const TZorvoTagEditor& editor)
    {
        QStringList names;
        for (int i = 0; i < editor.cboTag()->count(); ++i) names.append(editor.cboTag()->itemText(i));
        return names;
    }

    // Opens the file anew on each call, so it sees what has reached the disk and not what an
    // editor still holds.
    TStringList Stored(const QByteArray& section) const
    {
        TBigIniFile file(SettingsFile());
        TStringList lines;
        file.ReadNumberedList(section, lines);
        return lines;
    }

    // Tells a tag stored with empty text from one with no section at all, which an empty list from
    // Stored would not show.
    bool SectionStored(const QByteArray& section) const { return TBigIniFile(SettingsFile()).SectionExists(section); }

    std::unique_ptr<TfrmMain> m_window;
};

TEST_F(ZorvoTagEditorTest, AddedNameIsStoredUpperCaseAtOnceAndClosingByAnyMeansSavesThePane)
{
    struct TCase {
        const char* Name;
        bool CloseButton;  // otherwise the close box (reject)
        const char* Typed;
        TStringList Text;
    };
    const TCase cases[] = {
        {"Close without text", true, "", {}},
        {"Close box with text", false, "line one\nline two", {"line one", "line two"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without a settings file; otherwise the second would find the tag of the
        // first already listed.
        QFile::remove(SettingsFile());
        m_prompter->Calls.clear();
        auto dialog = NewDialog();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Global ZorvoTag Editor"));
        EXPECT_EQ(dialog->lblWarning()->text(), QStringLiteral("Warning: Works directly with config file!"));
        TZorvoTagEditor& editor = *dialog->Editor();
        Add(editor, QString::fromUtf8("foot\xC3\xA9r1"));
        EXPECT_EQ(m_prompter->Calls, QStringList{"Input: ZorvoTag | Enter Tag Name (no #)"});
        const QByteArray name("FOOT\xC3\xA9R1");  // only a to z change
        EXPECT_EQ(Listed(editor), QStringList{QString::fromUtf8(name)});
        EXPECT_EQ(editor.EditedTag(), name);
        // The global list is written at once, the text not yet.
        EXPECT_EQ(Stored("GlobalZorvoTags"), TStringList{name});
        EXPECT_FALSE(SectionStored(name + "_GlobalDefine"));
        editor.memTag()->setPlainText(QString::fromUtf8(c.Typed));
        // The button and the close box take different ways out of the dialog, and both have to
        // save the pane.
        if (c.CloseButton) dialog->btnClose()->click();
        else dialog->reject();
        // Matters for the case without text: its section has no lines but must exist after
        // closing.
        EXPECT_TRUE(SectionStored(name + "_GlobalDefine"));
        EXPECT_EQ(Stored(name + "_GlobalDefine"), c.Text);
        // The one call is the question for the name, so closing the dialog asks and reports
        // nothing.
        EXPECT_EQ(m_prompter->Calls.size(), 1) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    }
}

// Follows the pane through a series of choices and adds. Choosing from the list stores the pane
// under the tag edited until then; adding a name drops what was typed. The checks depend on each
// other, as each step starts from the tag the last one left selected.
TEST_F(ZorvoTagEditorTest, ChoosingAnotherTagStoresThePaneUnderTheEditedTagOnly)
{
    WriteBytes(SettingsFile(), "[GlobalZorvoTags]\r\nCount=2\r\n1=A\r\n2=B\r\n"
                               "[A_GlobalDefine]\r\nCount=1\r\n1=a1\r\n[B_GlobalDefine]\r\nCount=1\r\n1=b1\r\n");
    auto dialog = NewDialog();
    TZorvoTagEditor& editor = *dialog->Editor();
    EXPECT_EQ(Listed(editor), (QStringList{"A", "B"}));
    // Tags are listed on opening but none is selected, so there is no edited tag for the pane to
    // be saved under.
    EXPECT_EQ(editor.cboTag()->currentIndex(), -1);
    EXPECT_FALSE(editor.EditedTag());

    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("A")));
    EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("a1"));
    editor.memTag()->setPlainText(QStringLiteral("a2"));
    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("B")));
    // The choice of B wrote the typed a2 to A before b1 was loaded into the pane.
    EXPECT_EQ(Stored("A_GlobalDefine"), TStringList{"a2"});
    EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("b1"));

    // Add does not save the pane: B keeps its stored text; the new tag C gets what is typed next.
    editor.memTag()->setPlainText(QStringLiteral("b2"));
    Add(editor, QStringLiteral("c"));
    EXPECT_EQ(editor.memTag()->toPlainText(), QString());
    editor.memTag()->setPlainText(QStringLiteral("c1"));
    // Leaving C by the list is what stores c1. B still has b1, because the typed b2 was dropped
    // when C was added.
    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("A")));
    EXPECT_EQ(Stored("C_GlobalDefine"), TStringList{"c1"});
    EXPECT_EQ(Stored("B_GlobalDefine"), TStringList{"b1"});
    EXPECT_EQ(Stored("GlobalZorvoTags"), (TStringList{"A", "B", "C"}));

    // Adding a listed name (in any letter case) selects it with its stored text, without a message.
    editor.memTag()->setPlainText(QStringLiteral("unsaved"));
    Add(editor, QStringLiteral("b"));
    EXPECT_EQ(editor.cboTag()->currentText(), QStringLiteral("B"));
    EXPECT_EQ(editor.EditedTag(), QByteArray("B"));
    EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("b1"));
    // A was the edited tag when b was added, and its pane text "unsaved" did not reach the file.
    EXPECT_EQ(Stored("A_GlobalDefine"), TStringList{"a2"});
    EXPECT_EQ(Listed(editor), (QStringList{"A", "B", "C"}));
    // An empty or cancelled name ends the add.
    Add(editor, QString());
    // No answer is queued for this click, which stands for a cancelled question; the Add before it
    // gave an empty name.
    editor.btnAddTag()->click();
    EXPECT_EQ(Listed(editor), (QStringList{"A", "B", "C"}));
    for (const QString& call : m_prompter->Calls)
        EXPECT_TRUE(call.startsWith(QStringLiteral("Input: "))) << call.toStdString();
}

// The store matches section names without regard to letter case, and so does Add: a name that
// differs from a listed one only in case is that tag, in either store. Adding it selects the tag
// with its text, and the closing save keeps the text instead of emptying the shared section.
TEST_F(ZorvoTagEditorTest, AddingAListedNameInAnotherLetterCaseSelectsThatTagWithItsText)
{
    // In the second case the typed name becomes CAF\xC3\xA9 when only a to z are raised, which
    // still differs from the stored CAF\xC3\x89 in its last letter. It is found only if the
    // comparison ignores case beyond ASCII too.
    const struct {
        const char* Store;
        QByteArray Stored;
        QString Typed;
    } cases[] = {
        {"global", "Footer", QStringLiteral("footer")},
        {"global", "CAF\xC3\x89", QString::fromUtf8("caf\xC3\xA9")},  // only a to z are made upper case
        {"project", "Footer", QStringLiteral("FOOTER")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored.toStdString());
        const bool global = QByteArray(c.Store) == "global";
        const QString file = global ? SettingsFile() : m_data.File(QStringLiteral("site.Vellumo"));
        const TZorvoTagStore store = global ? GlobalZorvoTagStore(file) : ProjectZorvoTagStore(file);
        // Section names are put together from the store's own ListSection and Suffix, so the same
        // content serves the global and the project store.
        WriteBytes(file, "[" + store.ListSection + "]\r\nCount=2\r\n1=Menu\r\n2=" + c.Stored + "\r\n[" + c.Stored +
                             store.Suffix + "]\r\nCount=2\r\n1=line one\r\n2=line two\r\n");
        // The editor is used without either dialog around it, so the save that closing would do is
        // clicked by hand further down.
        TZorvoTagEditor editor(Host(), store);
        // Another tag is selected first, so that the add has to change the selection, the edited
        // tag and the pane.
        ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("Menu")));
        Add(editor, c.Typed);
        EXPECT_EQ(Listed(editor), (QStringList{"Menu", QString::fromUtf8(c.Stored)}));
        EXPECT_EQ(editor.cboTag()->currentIndex(), 1);
        // The edited tag takes the spelling of the list, not the typed one: typing "footer" edits
        // "Footer".
        EXPECT_EQ(editor.EditedTag(), c.Stored);
        EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("line one\nline two"));

        editor.btnSaveTag()->click();  // what closing either editor does
        TBigIniFile saved(file);
        TStringList names, text;
        saved.ReadNumberedList(store.ListSection, names);
        saved.ReadNumberedList(c.Stored + store.Suffix, text);
        // Neither a third entry nor a new spelling has got into the stored list.
        EXPECT_EQ(names, (TStringList{"Menu", c.Stored}));
        EXPECT_EQ(text, (TStringList{"line one", "line two"}));
    }
}

TEST_F(ZorvoTagEditorTest, DeleteRemovesTheTagAndChoosingAnotherAfterwardsWritesNothing)
{
    // C is listed without a section of its own, so the list and the sections do not match one to
    // one.
    WriteBytes(SettingsFile(), "[GlobalZorvoTags]\r\nCount=3\r\n1=A\r\n2=B\r\n3=C\r\n"
                               "[A_GlobalDefine]\r\nCount=1\r\n1=a1\r\n[B_GlobalDefine]\r\nCount=1\r\n1=b1\r\n");
    auto dialog = NewDialog();
    TZorvoTagEditor& editor = *dialog->Editor();
    // Nothing selected: Delete, Save and Load do nothing.
    const QByteArray untouched = ReadBytes(SettingsFile());
    // All three buttons are tried with no edited tag. Comparing the whole file catches any write,
    // and the empty call list shows that Load does not even ask for a file.
    editor.btnDeleteTag()->click();
    editor.btnSaveTag()->click();
    editor.btnOpen()->click();
    EXPECT_EQ(ReadBytes(SettingsFile()), untouched);
    EXPECT_TRUE(m_prompter->Calls.isEmpty());

    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("A")));
    editor.memTag()->setPlainText(QStringLiteral("typed"));
    editor.btnDeleteTag()->click();
    EXPECT_FALSE(SectionStored("A_GlobalDefine"));
    // B and C move up to the numbers 1 and 2, so the stored list has no gap where A was.
    EXPECT_EQ(Stored("GlobalZorvoTags"), (TStringList{"B", "C"}));
    EXPECT_EQ(Listed(editor), (QStringList{"B", "C"}));
    EXPECT_EQ(editor.cboTag()->currentIndex(), -1);
    // With the edited tag cleared, the next choice has nothing to save under. Were A still the
    // edited tag, that choice would write its section back.
    EXPECT_FALSE(editor.EditedTag());
    EXPECT_EQ(editor.memTag()->toPlainText(), QString());

    const QByteArray afterDelete = ReadBytes(SettingsFile());
    // Text typed while no tag is edited belongs to none, so choosing B replaces it and leaves the
    // file as it was, byte for byte.
    editor.memTag()->setPlainText(QStringLiteral("stray"));
    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("B")));
    EXPECT_EQ(ReadBytes(SettingsFile()), afterDelete);
    EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("b1"));
    // Delete removes the tag at once, without asking for confirmation.
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ZorvoTagEditorTest, PaneGoesToAndComesFromAFileAndAFileThatCannotBeCreatedIsReported)
{
    WriteBytes(SettingsFile(), "[GlobalZorvoTags]\r\nCount=2\r\n1=A\r\n2=B\r\n"
                               "[A_GlobalDefine]\r\nCount=2\r\n1=x\r\n2=y\r\n");
    // Kept to show later that loading a file into the pane does not change the settings.
    const QByteArray stored = ReadBytes(SettingsFile());
    auto dialog = NewDialog();
    TZorvoTagEditor& editor = *dialog->Editor();
    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("A")));
    const QString out = m_data.File(QStringLiteral("out/a.txt"));
    // The folder is made first, so that this save can succeed; the failing one comes at the end of
    // the test.
    QDir().mkpath(QFileInfo(out).path());
    m_prompter->Files.append(QStringList{out});
    editor.btnSaveAs()->click();
    // Each line is written with CR LF, the last one included, though the pane itself parts lines
    // with a single LF.
    EXPECT_EQ(ReadBytes(out), QByteArray("x\r\ny\r\n"));

    // Loading replaces the pane; nothing is stored until the tag is saved.
    ASSERT_NO_FATAL_FAILURE(Choose(editor, QStringLiteral("B")));
    m_prompter->Files.append(QStringList{out});
    editor.btnOpen()->click();
    EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("x\ny"));
    // Choosing B stored the pane of A again with the same two lines, so the file is still equal to
    // the first copy. The loaded text is in the pane of B only.
    EXPECT_EQ(ReadBytes(SettingsFile()), stored);
    editor.btnSaveTag()->click();
    EXPECT_EQ(Stored("B_GlobalDefine"), (TStringList{"x", "y"}));
    EXPECT_EQ(m_prompter->Calls, (QStringList{"Save: Save Tag Contents As...", "Open: Load Tag Contents From File"}));
    EXPECT_EQ(m_prompter->Filters, (QStringList{"Any File (*)", "Any File (*)"}));

    // A file whose folder is a regular file cannot be created.
    const QByteArray before = ReadBytes(SettingsFile());
    editor.memTag()->setPlainText(QStringLiteral("changed"));
    // The path is out/a.txt/b.txt, and a.txt is the file written above, so no folder can hold
    // b.txt.
    m_prompter->Files.append(QStringList{out + QStringLiteral("/b.txt")});
    editor.btnSaveAs()->click();
    // Save, Open, Save and then the error message: the failed save adds two calls.
    ASSERT_EQ(m_prompter->Calls.size(), 4);
    EXPECT_TRUE(m_prompter->Calls.last().startsWith(QStringLiteral("Error: ")))
        << m_prompter->Calls.last().toStdString();
    // A failed save costs nothing: the settings, the file written earlier and the typed text in
    // the pane all stay as they were.
    EXPECT_EQ(ReadBytes(SettingsFile()), before);
    EXPECT_EQ(ReadBytes(out), QByteArray("x\r\ny\r\n"));
    EXPECT_EQ(editor.memTag()->toPlainText(), QStringLiteral("changed"));
}

TEST_F(ZorvoTagEditorTest, CommandAndHtmlButtonShowTheDialogOverTheWindow)
{
    InstallTagsFeature(Host());
    auto* frame = new TframeHTMLEditor(Host());
    Host().Documents().AddTab(frame, QStringLiteral("new"));
    frame->LoadUntitled("x");
    // Two ways to the same dialog, the menu command and the button on the HTML editor's panel;
    // each is run through the same checks.
    const std::function<void()> triggers[] = {
        [&] { Host().Action(TCommand::actToolsZorvoTags)->trigger(); },
        [&] { frame->Panel1()->btnGlobalTagEditor()->click(); },
    };
    for (const auto& trigger : triggers) {
        bool shown = false;
        // The timer is set before the trigger because a modal dialog holds trigger() until it is
        // closed. The timer then fires inside the dialog's own event loop, where the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmDLGZorvoTags*>(QApplication::activeModalWidget());
            // Leaves shown false, so the check after the trigger fails when no dialog, or one of
            // another type, is open.
            if (!dialog) return;
            shown = true;
            EXPECT_EQ(dialog->parentWidget(), m_window.get());
            // Ends the modal loop; without it trigger() would not return and the test would hang.
            dialog->btnClose()->click();
        });
        trigger();
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(Host().Action(TCommand::actToolsZorvoTags)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F6")));
}

// ---- the editors' tag lists ----------------------------------------------------------------------

class ZorvoTagListTest : public ZorvoTagEditorTest {
protected:
    // Opens the list before reading it, because the entries are rebuilt on each drop-down. Read
    // without that, it could show the state of an earlier one.
    static QStringList Entries(TZorvoTagCombo* list)
    {
        list->showPopup();
        list->hidePopup();
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) entries.append(list->itemText(i));
        return entries;
    }

    static void Pick(TZorvoTagCombo* list, const QString& entry)
    {
        // The drop-down fills the list, so the entry is looked up only afterwards.
        list->showPopup();
        list->hidePopup();
        const int index = list->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        list->setCurrentIndex(index);
        // As in Choose, setting the index alone does not count as a choice by the user.
        emit list->activated(index);
    }

    // The order counts as well, since the tests compare whole lists: built-in tags come first,
    // then those of the project, then the global ones.
    const QStringList m_builtIns = {
        "#PROJNAME#",
        "#PROJAUTHOR#",
        "#PROJEMAIL#",
        "#PROJDESC#",
        "#PROJCREATED#",
        "#PROJMODIFIED#",
        "#PROJTAGLINE#",
        "#PROJPUBLISHDATE#",
        "#PROJPUBLISHTIME#",
        "#PROJLASTPUBLISHEDTIME#",
        "#PROJLASTPUBLISHEDDATE#",
        "#PROJLASTPUBLISHEDBY#",
        "#PROJPUBLISHEDCOUNT#",
    };
};

TEST_F(ZorvoTagListTest, ListIsRebuiltAtEveryDropDownWithProjectTagsOnlyWhenAProjectIsOpen)
{
    auto* frame = new TframeHTMLEditor(Host());
    Host().Documents().AddTab(frame, QStringLiteral("new"));
    auto* script = new TframeScriptEditor(Host());
    Host().Documents().AddTab(script, QStringLiteral("new.js"));
    // The HTML editor and the script editor each have a list of their own, and both go through the
    // same steps.
    for (TZorvoTagCombo* list : {frame->Panel1()->cboZorvoTag(), script->cboZorvoTag()}) {
        SCOPED_TRACE(list->parentWidget()->objectName().toStdString());
        EXPECT_TRUE(list->isEnabled());
        // Takes back the settings and the project that the round before left behind, so that only
        // the built-in tags are expected at first.
        QFile::remove(SettingsFile());
        Host().SetProjectFile(QString());
        EXPECT_EQ(Entries(list), m_builtIns);
        WriteBytes(SettingsFile(), "[GlobalZorvoTags]\r\nCount=2\r\n1=footer\r\n2=SIGN\r\n");
        // The stored name "footer" is offered as #FOOTER#: names are shown in upper case between
        // number signs. The new tags appear in a list that already exists, at its next drop-down.
        EXPECT_EQ(Entries(list), m_builtIns + QStringList({"#FOOTER#", "#SIGN#"}));
        const QString project = m_data.File(QStringLiteral("site/site.vpj"));
        WriteBytes(project, "[ZorvoTags]\r\nCount=1\r\n1=Menu\r\n");
        Host().SetProjectFile(project);
        // The project tag Menu comes in ahead of the global tags once the project is set.
        EXPECT_EQ(Entries(list), m_builtIns + QStringList({"#MENU#", "#FOOTER#", "#SIGN#"}));
        // Opening and closing the list selects nothing.
        EXPECT_EQ(list->currentIndex(), -1);
    }
}

TEST_F(ZorvoTagListTest, ChosenTokenReplacesTheSelectionOrGoesInAtTheCaret)
{
    WriteBytes(SettingsFile(), "[GlobalZorvoTags]\r\nCount=1\r\n1=footer\r\n");
    struct TCase {
        int From, To;  // the selection in "a word b"
        const char* Result;
    };
    // Positions 2 to 6 are "word", which the token replaces. With 2 and 2 nothing is selected, so
    // the token goes in before "word" and no text is lost.
    const TCase cases[] = {
        {2, 6, "a #FOOTER# b"},
        {2, 2, "a #FOOTER#word b"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.From);
        auto* frame = new TframeHTMLEditor(Host());
        Host().Documents().AddTab(frame, QStringLiteral("new"));
        frame->LoadUntitled("a word b");
        auto* script = new TframeScriptEditor(Host());
        Host().Documents().AddTab(script, QStringLiteral("new.js"));
        script->SynEdit1()->setText(QStringLiteral("a word b"));
        const std::pair<TSourceEditor*, TZorvoTagCombo*> editors[] = {
            {frame->SynEdit1(), frame->Panel1()->cboZorvoTag()},
            {script->SynEdit1(), script->cboZorvoTag()},
        };
        for (const auto& [editor, list] : editors) {
            // The message takes byte positions; the text is plain ASCII, so they equal character
            // positions.
            editor->SendScintilla(QsciScintilla::SCI_SETSEL, c.From, c.To);
            ASSERT_NO_FATAL_FAILURE(Pick(list, QStringLiteral("#FOOTER#")));
            EXPECT_EQ(editor->text(), QString::fromLatin1(c.Result));
            // The inserted token is not left selected, so typing on does not overwrite it.
            EXPECT_FALSE(editor->hasSelectedText());
        }
    }
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
