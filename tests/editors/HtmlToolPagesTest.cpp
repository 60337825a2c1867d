// The HTML editor's insertion commands: the text each one writes around the selection, the
// paragraph combos, the order of the tool-bar pages and the keys, which must reach their command
// while the source editor has the focus.

#include "editors/HtmlToolPages.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tool pages above a source editor in one parent widget, as the tests below use them. Commands
// act on Editor, so a test sets its text and selection, runs a command and reads the text back.
struct TToolPagesFrame {
    TToolPagesFrame()
    {
        auto* layout = new QVBoxLayout(&Frame);
        Editor = new QsciScintilla;
        Editor->setUtf8(true);
        const auto frameCommand = [this](const char* name) {
            // The object name is what the page order test reads back, so these three stand-alone
            // actions show up there among the pages' own.
            auto* action = new QAction(QString::fromLatin1(name), &Frame);
            action->setObjectName(QString::fromLatin1(name));
            return action;
        };
        THtmlFrameCommands commands;
        commands.Browse = frameCommand("actFileBrowse");
        commands.Save = frameCommand("actFileSave");
        commands.InsertImage = frameCommand("actInsertImage");
        Pages = new THtmlToolPages(Editor, commands, &Frame);
        // Adding the widgets to the layout makes them children of Frame, which then owns them;
        // Editor was created without a parent.
        layout->addWidget(Pages);
        layout->addWidget(Editor);
    }

    // Sets the text and selects from..to (character offsets; from == to puts the caret there).
    void SetText(const QString& text, int from, int to)
    {
        Editor->setText(text);
        // The editor works in UTF-8, so Scintilla counts these positions in bytes. They equal
        // character offsets as long as the text is ASCII, as it is in all the tests here. The
        // caret ends up at "to".
        Editor->SendScintilla(QsciScintilla::SCI_SETSEL, from, to);
    }

    // A byte position, comparable with a string's length for ASCII text only.
    int Caret() const { return int(Editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)); }

    // Destroying Frame deletes the editor, the pages and the three actions, so the two pointers
    // below must not be deleted separately.
    QWidget Frame;
    QsciScintilla* Editor = nullptr;
    THtmlToolPages* Pages = nullptr;
};

// One run of a command: Text with From..To selected must become exactly Result. Equal offsets mean
// a bare caret, where the tags go in with nothing between them.
struct TWrapCase {
    const char* Command;
    const char* Text;
    int From, To;  // the selection
    const char* Result;
};

// Results are compared character for character, so the "\n\r" pairs and the runs of spaces belong
// to what a command must write.
const TWrapCase WrapCases[] = {
    {"actFormBold", "a  b", 2, 2, "a <B></B> b"},
    {"actFormBold", "a word b", 2, 6, "a <B>word</B> b"},
    {"actFormItalic", "x", 0, 1, "<I>x</I>"},
    {"actFormUnderline", "x", 0, 1, "<U>x</U>"},
    {"actParaLeft", "x", 0, 1, "<P align=\"left\">x</P>"},
    {"actParaCenter", "x", 0, 1, "<P align=\"center\">x</P>"},
    {"actParaRight", "x", 0, 1, "<P align=\"right\">x</P>"},
    {"actParaFull", "x", 0, 1, "<P align=\"justify\">x</P>"},
    {"actParaBulletsd", "item", 0, 4, "<UL>\n\r      <LI>item</LI>\n\r</UL>"},
    {"actInsertHyperLink", "here", 0, 4, "<A href=\"\" target=\"_top\">here</A>"},
    {"actH1", "T", 0, 1, "<H1>T</H1>"},
    {"actH2", "T", 0, 1, "<H2>T</H2>"},
    {"actH3", "T", 0, 1, "<H3>T</H3>"},
    {"actH4", "T", 0, 1, "<H4>T</H4>"},
    {"btnStrong", "s", 0, 1, "<STRONG>s</STRONG>"},
    {"btnEmphasis", "s", 0, 1, "<EM>s</EM>"},
    {"btnBig", "s", 0, 1, "<BIG>s</BIG>"},
    {"btnSmall", "s", 0, 1, "<SMALL>s</SMALL>"},
    {"btnFont", "s", 0, 1, "<FONT face=\"\" size=\"\" color=\"\">s</FONT>"},
    {"btnTable", "Cell", 0, 4,
     "<TABLE>\n\r               <TR>\n\r                     <TD>Cell</TD>\n\r                </TR>\n\r</TABLE>"},
    // A selection over several lines keeps its line breaks inside.
    {"actFormBold", "one\r\ntwo", 0, 8, "<B>one\r\ntwo</B>"},
};

// One frame serves all cases, since SetText replaces both the text and the selection left by the
// case before.
TEST(HtmlToolPagesTest, EachCommandWrapsTheSelectionAndLeavesTheCaretAfterIt)
{
    TToolPagesFrame f;
    for (const TWrapCase& c : WrapCases) {
        SCOPED_TRACE(std::string(c.Command) + " on " + c.Text);
        f.SetText(QString::fromUtf8(c.Text), c.From, c.To);
        QAction* command = f.Pages->Command(QString::fromLatin1(c.Command));
        // Stops at a name the pages do not know, as the next line uses the pointer.
        ASSERT_NE(command, nullptr);
        command->trigger();
        const QString result = QString::fromUtf8(c.Result);
        EXPECT_EQ(f.Editor->text().toStdString(), c.Result);
        EXPECT_FALSE(f.Editor->hasSelectedText());
        const QString tail = QString::fromUtf8(c.Text).mid(c.To);
        // The caret belongs right before the text that followed the selection. For "a word b" with
        // 2..6 selected, the result has 15 characters and the tail " b" has 2, so the caret must
        // be at 13, just after the closing tag.
        EXPECT_EQ(f.Caret(), result.size() - tail.size());
    }
}

TEST(HtmlToolPagesTest, LineFeedAndCarriageReturnEachBreakALine)
{
    TToolPagesFrame f;
    f.SetText(QStringLiteral("Cell"), 0, 4);
    f.Pages->Command(QStringLiteral("btnTable"))->trigger();
    EXPECT_EQ(f.Editor->lines(), 9);
    EXPECT_EQ(f.Editor->text(4), QStringLiteral("                     <TD>Cell</TD>\n"));
    EXPECT_EQ(f.Editor->text(8), QStringLiteral("</TABLE>"));
}

TEST(HtmlToolPagesTest, ParagraphCombosApplyTheChosenEntryAndKeepShowingIt)
{
    TToolPagesFrame f;
    QComboBox* para = f.Pages->cboPara();
    ASSERT_EQ(para->objectName(), QStringLiteral("cboPara"));
    QStringList items;
    for (int i = 0; i < para->count(); ++i) items << para->itemText(i);
    EXPECT_EQ(items, QStringList({"Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Quote", "Indent"}));
    EXPECT_EQ(para->currentText(), QStringLiteral("Normal"));

    // The first insertion leaves nothing selected, so the second wraps nothing.
    f.SetText(QStringLiteral("Title"), 0, 5);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // does both: first the entry shown, then the signal the command listens to.
    para->setCurrentIndex(1);
    emit para->activated(1);
    para->setCurrentIndex(2);
    emit para->activated(2);
    EXPECT_EQ(f.Editor->text(), QStringLiteral("<H1>Title</H1><H2></H2>"));
    EXPECT_EQ(para->currentText(), QStringLiteral("Heading 2"));

    struct {
        int Index;
        const char* Result;
    } const advanced[] = {
        {0, "<P>line</P>"},
        {5, "<H5>line</H5>"},
        {6, "<H6>line</H6>"},
        {7, "<DIV>line</DIV>"},
        {8, "<BLOCKQUOTE>line</BLOCKQUOTE>"},
        {9, "line<BR>"},
    };
    // The table above picks entries up to index 9, so the count is checked first. Entry 9 differs
    // from the others in it: it adds a tag after the text instead of wrapping it.
    QComboBox* combo = f.Pages->cboParaAdvanced();
    EXPECT_EQ(combo->count(), 10);
    for (const auto& c : advanced) {
        // The text is set anew for each entry, so results do not pile up as they did for the first
        // combo.
        f.SetText(QStringLiteral("line"), 0, 4);
        combo->setCurrentIndex(c.Index);
        emit combo->activated(c.Index);
        EXPECT_EQ(f.Editor->text(), QString::fromUtf8(c.Result)) << combo->itemText(c.Index).toStdString();
    }
}

TEST(HtmlToolPagesTest, PagesAndTheirControlsStandInOrder)
{
    TToolPagesFrame f;
    QTabWidget* pages = f.Pages->PageControl1();
    ASSERT_EQ(pages->count(), 4);
    const QStringList names = {"tsTBSimple", "tsTBAdvancedFormatting", "tsTBInsertions", "TabSheet1"};
    const QStringList captions = {"&Simple", "&Formatting", "&Special", "ZorvoTags"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), names[i]);
        EXPECT_EQ(pages->tabText(i), captions[i]);
    }
    // Writes a page's tool bar as one string of names in bar order, with "|" for a separator, so
    // that a mismatch shows the whole row at once. The page must contain a QToolBar.
    const auto order = [&](int page) {
        QStringList names;
        const QToolBar* bar = pages->widget(page)->findChild<QToolBar*>();
        for (QAction* action : bar->actions()) {
            const QWidget* widget = bar->widgetForAction(action);
            // An action's own name comes first. A control such as a combo box sits in the bar
            // through an action without a name, so its widget's name is used instead.
            const QString name = action->isSeparator()             ? QStringLiteral("|")
                                 : !action->objectName().isEmpty() ? action->objectName()
                                 : widget                          ? widget->objectName()
                                                                   : QString();
            if (!name.isEmpty()) names << name;  // the blank gaps have no name
        }
        return names.join(QLatin1Char(' '));
    };
    EXPECT_EQ(
        order(0).toStdString(),
        "actFileBrowse | actFileSave btnClose | cboPara | actFormBold actFormItalic actFormUnderline | actParaLeft "
        "actParaCenter actParaRight | actParaFull | actParaBulletsd | "
        "actInsertHyperLink | actInsertImage");
    EXPECT_EQ(order(1).toStdString(), "cboParaAdvanced | btnStrong btnEmphasis | btnBig btnSmall | btnFont");
    EXPECT_EQ(order(2).toStdString(), "btnTable | cboCustomTags | ToolButton36");
    EXPECT_EQ(order(3).toStdString(), "cboZorvoTag btnProperties | btnGlobalTagEditor");
}

// Sends real key presses to the editor rather than triggering actions, so a key the editor kept
// for itself would show up as a wrong text.
TEST(HtmlToolPagesTest, KeysReachTheirCommandFromTheSourceEditor)
{
    TToolPagesFrame f;
    f.Frame.show();
    // Qt matches shortcuts against the active window and the focus, so the frame has to be shown
    // and active before the editor takes the focus and any key is sent.
    QApplication::setActiveWindow(&f.Frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Frame));
    f.Editor->setFocus();

    // Modifiers have to match exactly: Ctrl+B makes bold, while Ctrl+Shift+B makes a bullet list.
    struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Result;
    } const keys[] = {
        {Qt::Key_B, Qt::ControlModifier, "<B></B>"},
        // The source editor's own table cut the line with Ctrl+L and lower-cased with Ctrl+U.
        {Qt::Key_L, Qt::ControlModifier, "<P align=\"left\"></P>"},
        {Qt::Key_U, Qt::ControlModifier, "<U></U>"},
        {Qt::Key_J, Qt::ControlModifier, "<P align=\"justify\"></P>"},
        {Qt::Key_K, Qt::ControlModifier, "<A href=\"\" target=\"_top\"></A>"},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, "<UL>\n\r      <LI></LI>\n\r</UL>"},
        {Qt::Key_3, Qt::ControlModifier, "<H3></H3>"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Result);
        // The caret stands after the x with nothing selected, so the expected text is the x
        // followed by empty markup. An editor command that cut or changed the line would alter the
        // x or leave the markup out.
        f.SetText(QStringLiteral("x"), 1, 1);
        QTest::keyClick(f.Editor, k.Key, k.Modifiers);
        EXPECT_EQ(f.Editor->text().toStdString(), std::string("x") + k.Result);
    }
}

}  // namespace
