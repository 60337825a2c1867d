#pragma once
// The program's own message dialogs: the Yes/No (or Yes/No/Cancel) question TfrmAsk and the titled message
// TfrmDLGWarning. Callers reach them through TPrompter.

#include "workbench/Prompter.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

// The program writes line breaks as LF CR; the dialogs show each line once, without empty lines
// between them.
QString MessageDialogText(const QString& text);

class TfrmAsk : public QDialog {
    Q_OBJECT
public:
    // withCancel adds the Cancel button of the save questions.
    explicit TfrmAsk(QWidget* parent = nullptr, bool withCancel = false);

    // Shows the question, one centred paragraph per line.
    void SetQuestion(const QString& question);
    // The answer after exec(): Yes, No, or None when the close box closed the dialog. Enter
    // presses the focused button, Yes when none has the focus; Escape answers No. With the Cancel
    // button, Escape and the close box answer Cancel.
    TModalResult Answer() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextEdit* m_memo;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_cancel = nullptr;
};

class TfrmDLGWarning : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGWarning(QWidget* parent = nullptr);

    // Caption and title, and the message one line per line.
    void SetMessage(const QString& title, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_title;
    QTextEdit* m_message;
    QPushButton* m_close;
};

// Show the dialogs modally over parent and release them afterwards.
TModalResult AskQuestion(QWidget* parent, const QString& question);
TModalResult AskSaveQuestion(QWidget* parent, const QString& question);
void ShowWarning(QWidget* parent, const QString& title, const QString& text);
