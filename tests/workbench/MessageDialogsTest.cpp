#include "workbench/MessageDialogs.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs action on the modal dialog once it is up (exec() does not return before it is closed).
void WhenModal(std::function<void(QWidget*)> action)
{
    // A zero timer fires on the next pass of an event loop, here the dialog's own, so WhenModal
    // must come before the blocking call. The action is copied because this function has returned
    // by then.
    QTimer::singleShot(0, [action] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A failed ASSERT leaves only this lambda, so the action never gets a null dialog.
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

// Makes the dialog the active window, so that keys go to the widget with the focus.
void Activate(QWidget* dialog)
{
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
}

void PressKey(QWidget* dialog, Qt::Key key)
{
    // With no active window there is no focus widget, and the key goes to the dialog itself. Enter
    // and Escape work either way; Tab needs Activate first.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
    QTest::keyClick(target, key);
}

QStringList Lines(const QTextEdit* memo)
{
    QStringList lines;
    // Each paragraph is one block, and an empty document still has one, giving a single empty
    // string.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) lines << block.text();
    return lines;
}

}  // namespace

// The dialog is never shown, so the first checks cover what construction alone sets up.
TEST(MessageDialogs, QuestionDialogLooksAsDesigned)
{
    TfrmAsk dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Question"));
    EXPECT_EQ(dialog.size(), QSize(457, 122));
    auto* memo = dialog.findChild<QTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Question Here?"));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->font().family(), QStringLiteral("Arial"));
    // pixelSize() is -1 for a font set in points, so the size must be set in pixels.
    EXPECT_EQ(memo->font().pixelSize(), 13);
    auto* yes = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* no = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(no->text(), QStringLiteral("&No"));
    EXPECT_TRUE(yes->isDefault());
    EXPECT_FALSE(no->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // The hint is two flags together, so this fails if either button is there.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);

    // A question of several lines, with the program's LF CR breaks, shows line by line, centred.
    dialog.SetQuestion(QStringLiteral("/sites/index.html\n\rIs modified, save?"));
    // LF CR must count as one break: two lines, not three with an empty one between.
    EXPECT_EQ(Lines(memo), (QStringList{QStringLiteral("/sites/index.html"), QStringLiteral("Is modified, save?")}));
    // Alignment belongs to each paragraph, so centring just the first would not pass.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// A plain QDialog sends both Escape and the close box to reject(), yet here they must give
// different answers, No and None.
TEST(MessageDialogs, QuestionAnswersEnterYesEscapeNoCloseBoxNeither)
{
    struct Case {
        const char* Name;
        std::function<void(QWidget*)> Act;
        TModalResult Answer;
    };
    const QList<Case> cases = {
        {"Enter", [](QWidget* d) { PressKey(d, Qt::Key_Return); }, TModalResult::Yes},
        // Enter presses the button that has the focus: Tab to No, then Enter, answers No.
        {"Tab, Enter",
         [](QWidget* d) {
             Activate(d);
             PressKey(d, Qt::Key_Tab);
             // Focus starts on Yes and the memo takes no Tab stop, so one Tab lands on No and a
             // second wraps back to Yes.
             EXPECT_EQ(QApplication::focusWidget(), d->findChild<QPushButton*>(QStringLiteral("BitBtn2")));
             PressKey(d, Qt::Key_Return);
         },
         TModalResult::No},
        {"Tab, Tab, Enter",
         [](QWidget* d) {
             Activate(d);
             PressKey(d, Qt::Key_Tab);
             PressKey(d, Qt::Key_Tab);
             // Key_Enter is the keypad key; it must answer like Key_Return.
             PressKey(d, Qt::Key_Enter);
         },
         TModalResult::Yes},
        {"Tab, Escape",
         [](QWidget* d) {
             Activate(d);
             PressKey(d, Qt::Key_Tab);
             PressKey(d, Qt::Key_Escape);
         },
         TModalResult::No},
        {"Escape", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }, TModalResult::No},
        {"Yes button", [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); },
         TModalResult::Yes},
        {"No button", [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click(); },
         TModalResult::No},
        {"close box", [](QWidget* d) { d->close(); }, TModalResult::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString shown;
        WhenModal([&](QWidget* dialog) {
            // Read before acting, since the action closes the dialog.
            shown = dialog->findChild<QTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            c.Act(dialog);
        });
        EXPECT_EQ(AskQuestion(nullptr, QStringLiteral("Project file modified.  Save before close?")), c.Answer);
        // Both spaces after the full stop must survive, as they would not if the text were taken
        // as HTML.
        EXPECT_EQ(shown, QStringLiteral("Project file modified.  Save before close?"));
    }

    // The real prompter shows the same dialog.
    TDialogPrompter prompter;
    WhenModal([](QWidget* dialog) { PressKey(dialog, Qt::Key_Return); });
    EXPECT_EQ(prompter.AskQuestion(QStringLiteral("Sure?")), TModalResult::Yes);
}

TEST(MessageDialogs, SaveQuestionAddsCancelWhichEscapeAndTheCloseBoxAnswer)
{
    struct Case {
        const char* Name;
        std::function<void(QWidget*)> Act;
        TModalResult Answer;
    };
    // The cases hold this lambda by reference, so it is declared before them and outlives them.
    const auto button = [](QWidget* d, const char* name) { d->findChild<QPushButton*>(QLatin1String(name))->click(); };
    const QList<Case> cases = {
        {"Enter", [](QWidget* d) { PressKey(d, Qt::Key_Return); }, TModalResult::Yes},
        {"Yes button", [&](QWidget* d) { button(d, "BitBtn1"); }, TModalResult::Yes},
        {"No button", [&](QWidget* d) { button(d, "BitBtn2"); }, TModalResult::No},
        {"Cancel button", [&](QWidget* d) { button(d, "btnCancel"); }, TModalResult::Cancel},
        {"Escape", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }, TModalResult::Cancel},
        {"close box", [](QWidget* d) { d->close(); }, TModalResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WhenModal([&](QWidget* dialog) { c.Act(dialog); });
        EXPECT_EQ(AskSaveQuestion(nullptr, QStringLiteral("Project file modified.  Save before close?")), c.Answer);
    }
    // The plain question has no Cancel button.
    WhenModal([](QWidget* dialog) {
        // EXPECT rather than ASSERT: leaving the lambda here would skip close() and the modal call
        // would never return.
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")), nullptr);
        dialog->close();
    });
    AskQuestion(nullptr, QStringLiteral("Delete?"));
}

TEST(MessageDialogs, WarningDialogShowsTitleAndMessage)
{
    {
        TfrmDLGWarning dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning / Message"));
        EXPECT_EQ(dialog.size(), QSize(438, 169));
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* title = dialog.findChild<QLabel*>(QStringLiteral("stTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Warning!"));
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(title->font().pixelSize(), 21);
        EXPECT_EQ(title->palette().color(title->foregroundRole()), QColor(Qt::red));
        auto* picture = dialog.findChild<QLabel*>(QStringLiteral("imgWarning"));
        ASSERT_NE(picture, nullptr);
        // A picture that failed to load would have size 0 x 0.
        EXPECT_EQ(picture->pixmap().size(), QSize(128, 128));
    }

    QString caption, title, focus;
    QStringList lines;
    WhenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        title = dialog->findChild<QLabel*>(QStringLiteral("stTitle"))->text();
        lines = Lines(dialog->findChild<QTextEdit*>(QStringLiteral("memMSG")));
        // The dialog's own focusWidget() is known even while its window is inactive, unlike the
        // application's.
        focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        PressKey(dialog, Qt::Key_Return);
    });
    TDialogPrompter prompter;
    // The first argument must appear twice, as window caption and as the title label.
    prompter.ShowWarning(QStringLiteral("Update"), QStringLiteral("A new version is out.\n\rGet it from the site."));
    EXPECT_EQ(caption, QStringLiteral("Update"));
    EXPECT_EQ(title, QStringLiteral("Update"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A new version is out."), QStringLiteral("Get it from the site.")}));
    EXPECT_EQ(focus, QStringLiteral("btnClose"));
}

TEST(MessageDialogs, ScriptedPrompterAnswersAndRecords)
{
    TScriptedPrompter prompter;
    // One answer for two questions: the first uses it up and the second falls back to No.
    prompter.Answers = {TModalResult::Yes};
    EXPECT_EQ(prompter.AskQuestion(QStringLiteral("First?")), TModalResult::Yes);
    EXPECT_EQ(prompter.AskQuestion(QStringLiteral("Second?")), TModalResult::No);  // unanswered
    prompter.ShowWarning(QStringLiteral("T"), QStringLiteral("M"));
    // Calls keeps questions and warnings in one list, in the order made.
    EXPECT_EQ(prompter.Calls, (QStringList{QStringLiteral("Question: First?"), QStringLiteral("Question: Second?"),
                                           QStringLiteral("Warning: T | M")}));
}
