// The custom tags dialog as a user goes through it, what it leaves in the custom tags file, and
// the HTML editor's custom tag list that applies the tags around the selection.
#include "tags/CustomTagsDialog.h"

#include "core/IniFile.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "support/MainWindowFixture.h"
#include "tags/TagsFeature.h"
#include "workbench/DocumentArea.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Runs each test against a main window with the tags feature installed. The dialogs and HTML
// editors of a test share one custom tags file, so what one of them writes is what the next one
// reads.
class CustomTagsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        // The HTML editor's ToolButton36 asks the feature for its dialog.
        InstallTagsFeature(m_window->Host());
    }

    void TearDown() override
    {
        // The window is destroyed before the base class tears down, the reverse of the order in
        // SetUp, so it does not outlive what the base prepared.
        m_window.reset();
        MainWindowTest::TearDown();
    }

    TWorkbenchHost& Host() const { return m_window->Host(); }
    QString TagsFile() const { return Host().Profile().CustomTagsFile; }

    // Every call builds a new dialog over the same profile, so a second dialog shows what the
    // first one left in the file and not what it held in memory.
    std::unique_ptr<TfrmDLGCustomTags> NewDialog() const
    {
        return std::make_unique<TfrmDLGCustomTags>(Host(), m_window.get());
    }

    static QStringList Listed(const TfrmDLGCustomTags& dialog)
    {
        QStringList names;
        for (int row = 0; row < dialog.lbTags()->count(); ++row) names.append(dialog.lbTags()->item(row)->text());
        return names;
    }

    // Adds a tag through the add button, answering the name prompt with name.
    void Add(TfrmDLGCustomTags& dialog, const QString& name)
    {
        m_prompter->Inputs.append(name);
        dialog.ToolButton1()->click();
    }

    // A failed ASSERT leaves this helper but not the calling test, which goes on with the old
    // current item.
    static void Choose(TfrmDLGCustomTags& dialog, const QString& name)
    {
        const QList<QListWidgetItem*> found = dialog.lbTags()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        dialog.lbTags()->setCurrentItem(found.first());
    }

    // Opens the file anew on each call, so the result is what is on disk at that moment. A section
    // that is not there gives an empty list.
    TStringList Lines(const QByteArray& section) const
    {
        TBigIniFile file(TagsFile());
        TStringList lines;
        file.ReadNumberedList(section, lines);
        return lines;
    }

    std::unique_ptr<TfrmMain> m_window;
};

TEST_F(CustomTagsTest, FirstTagWithOkIsListedAndShownWhenTheDialogOpensAgain)
{
    ASSERT_FALSE(QFileInfo::exists(TagsFile()));
    {
        auto dialog = NewDialog();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("frmDLGCustomTags"));
        Add(*dialog, QStringLiteral("Note"));
        EXPECT_EQ(m_prompter->Calls, QStringList{"Input: Tavrel | Enter a Name for your Custom Tag"});
        EXPECT_EQ(dialog->lbTags()->currentRow(), 0);
        EXPECT_EQ(dialog->CurrentTag(), QByteArray("Note"));
        // Nothing was current before the add, so nothing is written yet.
        EXPECT_FALSE(QFileInfo::exists(TagsFile()));
        // The line feed splits this text into two numbered entries in the file, and loading joins
        // them with a line feed again, with none added after the last.
        dialog->synBefore()->setPlainText(QStringLiteral("<div class=\"note\">\n<p>"));
        dialog->synAfter()->setPlainText(QStringLiteral("</p></div>"));
        dialog->OKButton()->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    // The texts are written first, then the names.
    EXPECT_EQ(ReadBytes(TagsFile()).toStdString(), "[BeforeNote]\r\nCount=2\r\n1=<div class=\"note\">\r\n2=<p>\r\n\r\n"
                                                   "[AfterNote]\r\nCount=1\r\n1=</p></div>\r\n\r\n"
                                                   "[CustomTags]\r\nCount=1\r\n1=Note\r\n\r\n");

    auto dialog = NewDialog();
    EXPECT_EQ(Listed(*dialog), QStringList{"Note"});
    // A newly opened dialog lists the names but chooses none, so the panes belong to no tag until
    // the user picks one.
    EXPECT_EQ(dialog->lbTags()->currentRow(), -1);
    EXPECT_FALSE(dialog->CurrentTag());
    Choose(*dialog, QStringLiteral("Note"));
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QStringLiteral("<div class=\"note\">\n<p>"));
    EXPECT_EQ(dialog->synAfter()->toPlainText(), QStringLiteral("</p></div>"));
}

TEST_F(CustomTagsTest, ChoosingAnotherNameOrAddingSavesTheCurrentTag)
{
    auto dialog = NewDialog();
    Add(*dialog, QStringLiteral("One"));
    dialog->synBefore()->setPlainText(QStringLiteral("<b>"));
    // Adding while a tag is current writes it with the list that holds the new name.
    Add(*dialog, QStringLiteral("Two"));
    EXPECT_EQ(Lines("CustomTags"), (TStringList{"One", "Two"}));
    EXPECT_EQ(Lines("BeforeOne"), TStringList{"<b>"});
    // The added tag becomes the current one and starts with empty panes; the text of One must not
    // carry over to it.
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QString());
    // The line end at the end counts: the text is stored as two entries, the second one empty, so
    // a trailing line break is not lost.
    dialog->synAfter()->setPlainText(QStringLiteral("</i>\n"));
    // Choosing One first writes the panes under Two, the tag being left, and then loads One's
    // texts. In the other order Two would be saved with One's texts.
    Choose(*dialog, QStringLiteral("One"));
    EXPECT_EQ(Lines("AfterTwo"), (TStringList{"</i>", ""}));
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QStringLiteral("<b>"));
    EXPECT_EQ(dialog->synAfter()->toPlainText(), QString());
}

TEST_F(CustomTagsTest, KeyboardFocusOnTheListChoosesNoName)
{
    WriteBytes(TagsFile(), "[CustomTags]\r\nCount=1\r\n1=Box\r\n[BeforeBox]\r\nCount=1\r\n1=<div>\r\n");
    auto dialog = NewDialog();
    dialog->show();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // A Qt item view without a current item makes its first item current when the keyboard focus
    // arrives. That must not count as choosing Box, or merely tabbing through the dialog would
    // load its texts. The event is sent directly, so the test does not depend on the window system
    // granting focus.
    QApplication::sendEvent(dialog->lbTags(), &focusIn);
    EXPECT_FALSE(dialog->CurrentTag());
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QString());
}

TEST_F(CustomTagsTest, NameDifferingOnlyInLetterCaseIsRefusedAndEmptyNameEndsTheAdd)
{
    auto dialog = NewDialog();
    Add(*dialog, QStringLiteral("Box"));
    dialog->synBefore()->setPlainText(QStringLiteral("kept"));
    // Forgets the prompt of the first add, so the comparison below covers the refused one alone.
    m_prompter->Calls.clear();
    // The refusal ends the add: one prompt, one message and no second prompt for another name.
    Add(*dialog, QStringLiteral("bOX"));
    EXPECT_EQ(m_prompter->Calls,
              (QStringList{"Input: Tavrel | Enter a Name for your Custom Tag", "Message: That name is already taken"}));
    // An empty answer is a confirmed prompt without a name, while the click below finds the answer
    // queue empty and so gets a cancelled prompt. Both have to leave the list unchanged.
    Add(*dialog, QString());
    dialog->ToolButton1()->click();  // the prompt cancelled
    EXPECT_EQ(Listed(*dialog), QStringList{"Box"});
    EXPECT_EQ(dialog->CurrentTag(), QByteArray("Box"));
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QStringLiteral("kept"));
    // Box was current with text in its pane all along, yet an add that ends without a new name
    // saves nothing.
    EXPECT_FALSE(QFileInfo::exists(TagsFile()));
}

TEST_F(CustomTagsTest, DeletedTagAddedAgainStartsEmpty)
{
    WriteBytes(TagsFile(), "[CustomTags]\r\nCount=2\r\n1=Box\r\n2=Keep\r\n"
                           "[BeforeBox]\r\nCount=1\r\n1=<div>\r\n[AfterBox]\r\nCount=1\r\n1=</div>\r\n"
                           "[BeforeKeep]\r\nCount=1\r\n1=k\r\n");
    auto dialog = NewDialog();
    Choose(*dialog, QStringLiteral("Box"));
    // Deleting writes the file at once, without waiting for OK: the name and both its sections go,
    // and Keep moves up from entry 2 to entry 1.
    dialog->ToolButton2()->click();
    EXPECT_TRUE(m_prompter->Calls.isEmpty());  // no question
    EXPECT_EQ(Listed(*dialog), QStringList{"Keep"});
    EXPECT_EQ(dialog->lbTags()->currentRow(), -1);
    EXPECT_FALSE(dialog->CurrentTag());
    // The panes keep their text, which belongs to no tag any more.
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QStringLiteral("<div>"));
    EXPECT_EQ(ReadBytes(TagsFile()).toStdString(),
              "[CustomTags]\r\nCount=1\r\n1=Keep\r\n\r\n[BeforeKeep]\r\nCount=1\r\n1=k\r\n\r\n");

    // The panes still show the deleted tag's text here. Unless the add clears them, OK would store
    // the old <div> under the new Box.
    Add(*dialog, QStringLiteral("Box"));
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QString());
    EXPECT_EQ(dialog->synAfter()->toPlainText(), QString());
    dialog->OKButton()->click();
    EXPECT_EQ(Lines("CustomTags"), (TStringList{"Keep", "Box"}));
    EXPECT_TRUE(Lines("BeforeBox").isEmpty());
    EXPECT_TRUE(Lines("AfterBox").isEmpty());
}

TEST_F(CustomTagsTest, ClosingWithTheCloseBoxDoesNotWriteThePanes)
{
    const QByteArray stored = "[CustomTags]\r\nCount=1\r\n1=Box\r\n\r\n[BeforeBox]\r\nCount=1\r\n1=<div>\r\n";
    WriteBytes(TagsFile(), stored);
    auto dialog = NewDialog();
    dialog->show();
    Choose(*dialog, QStringLiteral("Box"));
    dialog->synBefore()->setPlainText(QStringLiteral("changed"));
    Add(*dialog, QStringLiteral("New"));  // saves Box: the add came while it was current
    const QByteArray saved = ReadBytes(TagsFile());
    EXPECT_NE(saved, stored);
    // The current tag is New by now, so this text would belong to New. Closing drops it, although
    // the name New stays, because it was written together with Box's texts.
    dialog->synBefore()->setPlainText(QStringLiteral("typed after the save"));
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(ReadBytes(TagsFile()), saved);
    EXPECT_EQ(Lines("CustomTags"), (TStringList{"Box", "New"}));
    EXPECT_EQ(Lines("BeforeBox"), TStringList{"changed"});
}

TEST_F(CustomTagsTest, FailedSaveIsReportedAndKeepsTheCurrentTag)
{
    // The file's place is taken by a folder: the store reads it as empty, and every save fails.
    QDir().mkpath(TagsFile());
    auto dialog = NewDialog();
    Add(*dialog, QStringLiteral("One"));
    dialog->synBefore()->setPlainText(QStringLiteral("text"));
    Add(*dialog, QStringLiteral("Two"));
    // Two name prompts and one error. The error comes from saving One, which has to succeed before
    // Two may take its place.
    ASSERT_EQ(m_prompter->Calls.size(), 3);
    EXPECT_TRUE(m_prompter->Calls.last().startsWith(QStringLiteral("Error: ")))
        << m_prompter->Calls.last().toStdString();
    // The new name is taken back after the failed save, so the list, the current tag and the pane
    // are as they were before the add and the user's text is still there to save.
    EXPECT_EQ(Listed(*dialog), QStringList{"One"});
    EXPECT_EQ(dialog->CurrentTag(), QByteArray("One"));
    EXPECT_EQ(dialog->synBefore()->toPlainText(), QStringLiteral("text"));
    dialog->OKButton()->click();  // fails too: the dialog stays open
    // Rejected is also the result of a dialog that has not finished, so this shows that OK did not
    // accept it.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(m_prompter->Calls.last().startsWith(QStringLiteral("Error: ")));
}

// ---- the HTML editor's custom tag list and ToolButton36 --------------------------------------------

class HtmlCustomTagsTest : public CustomTagsTest {
protected:
    TframeHTMLEditor* NewFrame(const QByteArray& text)
    {
        auto* frame = new TframeHTMLEditor(Host());
        Host().Documents().AddTab(frame, QStringLiteral("new"));
        frame->LoadUntitled(text);
        return frame;
    }

    // Opens the list and chooses the entry named name.
    static void Apply(TframeHTMLEditor* frame, const QString& name)
    {
        QComboBox* list = frame->Panel1()->cboCustomTags();
        // Opening the list is what fills it from the file. It is closed again at once, and the
        // entries stay.
        list->showPopup();
        list->hidePopup();
        const int index = list->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        list->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the signal is sent by hand.
        emit list->activated(index);
    }
};

TEST_F(HtmlCustomTagsTest, ListIsReadAtEveryDropDownInAlphabeticalOrder)
{
    auto* frame = NewFrame("");
    QComboBox* list = frame->Panel1()->cboCustomTags();
    EXPECT_TRUE(list->isEnabled());
    list->showPopup();
    list->hidePopup();
    // With no file yet the list opens empty. The same list then shows the names written
    // afterwards, so it cannot be keeping the result of an earlier reading.
    EXPECT_EQ(list->count(), 0);
    WriteBytes(TagsFile(), "[CustomTags]\r\nCount=3\r\n1=note\r\n2=Box\r\n3=aside\r\n");
    list->showPopup();
    list->hidePopup();
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries.append(list->itemText(i));
    // Letter case is ignored in the order; sorting by bytes would put Box before aside.
    EXPECT_EQ(entries, (QStringList{"aside", "Box", "note"}));
    EXPECT_EQ(list->currentIndex(), -1);
}

TEST_F(HtmlCustomTagsTest, ChosenTagWrapsTheSelectionOrGoesInAtTheCaret)
{
    WriteBytes(TagsFile(), "[CustomTags]\r\nCount=3\r\n1=Strong\r\n2=Box\r\n3=Bare\r\n"
                           "[BeforeStrong]\r\nCount=1\r\n1=<strong>\r\n[AfterStrong]\r\nCount=1\r\n1=</strong>\r\n"
                           "[BeforeBox]\r\nCount=2\r\n1=<div>\r\n2=  <p>\r\n[AfterBox]\r\nCount=1\r\n1=</p></div>\r\n");
    struct TCase {
        const char* Tag;
        int From, To;  // the selection in "a word b"
        const char* Result;
        int Caret;
    };
    // The caret ends up behind the inserted closing text. For Strong around "word" that is 2 + 10
    // for <strong> with its line end + 4 for the word + 11 for </strong> with its line end = 27.
    // With nothing selected the 4 drops out, giving 23. For Box it is 14 + 8 + 12 = 34.
    const TCase cases[] = {
        {"Strong", 2, 6, "a <strong>\r\nword</strong>\r\n b", 27},
        {"Strong", 2, 2, "a <strong>\r\n</strong>\r\nword b", 23},
        {"Box", 0, 8, "<div>\r\n  <p>\r\na word b</p></div>\r\n", 34},
        // A tag without sections leaves the selection as it was.
        {"Bare", 2, 6, "a word b", 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Tag) + " " + std::to_string(c.From));
        // Each case gets its own frame, since applying a tag changes the text that the positions
        // refer to.
        auto* frame = NewFrame("a word b");
        TSourceEditor* editor = frame->SynEdit1();
        editor->SendScintilla(QsciScintilla::SCI_SETSEL, c.From, c.To);
        ASSERT_NO_FATAL_FAILURE(Apply(frame, QString::fromLatin1(c.Tag)));
        EXPECT_EQ(editor->text().toUtf8(), QByteArray(c.Result));
        EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), c.Caret);
        EXPECT_FALSE(editor->hasSelectedText());
    }
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HtmlCustomTagsTest, ToolButton36ShowsTheDialogOverTheWindowAndTheListOffersItsTagsAtOnce)
{
    auto* frame = NewFrame("x");
    auto* button = frame->Panel1()->findChild<QToolButton*>(QStringLiteral("ToolButton36"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    bool shown = false;
    // The click below does not return until the modal dialog is closed, so the steps are queued
    // beforehand and run inside the dialog's event loop. The shown flag makes the test fail if no
    // such dialog was found there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmDLGCustomTags*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shown = true;
        EXPECT_EQ(dialog->parentWidget(), m_window.get());
        Add(*dialog, QStringLiteral("Em"));
        dialog->synBefore()->setPlainText(QStringLiteral("<em>"));
        dialog->OKButton()->click();
    });
    button->click();
    ASSERT_TRUE(shown);
    frame->SynEdit1()->selectAll();
    ASSERT_NO_FATAL_FAILURE(Apply(frame, QStringLiteral("Em")));
    // Em has no closing text, so nothing follows the x, while the single line of its opening text
    // gets a CR LF.
    EXPECT_EQ(frame->SynEdit1()->text().toUtf8(), QByteArray("<em>\r\nx"));
}

TEST_F(HtmlCustomTagsTest, PageKeptOneBytePerCharacterGetsReferencesForWhatItCannotHold)
{
    WriteBytes(TagsFile(), "[CustomTags]\r\nCount=1\r\n1=Price\r\n"
                           "[BeforePrice]\r\nCount=1\r\n1=\xE2\x89\xA4 \xC3\xA9\r\n");
    // A lone E9 byte at the end is not valid UTF-8, which makes the editor keep the page at one
    // byte per character.
    auto* frame = NewFrame("caf\xE9");  // not UTF-8: one byte per character
    frame->SynEdit1()->setCursorPosition(0, 0);
    ASSERT_NO_FATAL_FAILURE(Apply(frame, QStringLiteral("Price")));
    // The tags file holds UTF-8. Its first character, U+2264, does not fit in one byte and becomes
    // the reference &#8804;, while the é does fit and is saved as the byte E9. The last CR LF
    // comes from neither the page nor the tag; it is there in the saved bytes.
    EXPECT_EQ(frame->SynEdit1()->SaveBytes(), QByteArray("&#8804; \xE9\r\ncaf\xE9\r\n"));
}
