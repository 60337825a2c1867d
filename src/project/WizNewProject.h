#pragma once
// TfrmWizNewProject: the four-page wizard of the new-project command. It asks for the project
// file's name, the project's details and a first set of files, and writes the project file when
// the user presses "Finish". It touches nothing of the main window; the caller opens the project.

#include <QDateTime>
#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TPrompter;

class TfrmWizNewProject : public QDialog {
    Q_OBJECT
public:
    // The pages of nbWizard.
    static constexpr int PageCount = 4;

    TfrmWizNewProject(TPrompter& prompter, std::function<QDateTime()> clock, QWidget* parent = nullptr);

    // The project file's name as entered, exactly as typed.
    QString FileName() const;

    // Handlers of the buttons.
    void btnBackClick();
    void BitBtn3Click();
    void btnFinishClick();
    void ToolButton1Click();
    void ToolButton3Click();

    // Controls.
    QStackedWidget* nbWizard() const { return m_nbWizard; }
    QProgressBar* pbar() const { return m_pbar; }
    QLineEdit* feFilename() const { return m_feFilename; }
    QLineEdit* txtProject_Name() const { return m_name; }
    QLineEdit* txtProject_Author() const { return m_author; }
    QDateEdit* deCreationDate() const { return m_created; }
    QLineEdit* txtProject_Email() const { return m_email; }
    QLineEdit* txtProject_TagLine() const { return m_tagLine; }
    QPlainTextEdit* memProject_Desc() const { return m_description; }
    QListWidget* lbProject_Files() const { return m_files; }
    QPushButton* btnFinish() const { return m_finish; }

private:
    void BuildPages();
    void UpdateProgress();
    void ChooseFileName();

    TPrompter& m_prompter;
    std::function<QDateTime()> m_clock;

    QStackedWidget* m_nbWizard = nullptr;
    QProgressBar* m_pbar = nullptr;
    QLineEdit* m_feFilename = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_author = nullptr;
    QDateEdit* m_created = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_tagLine = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QListWidget* m_files = nullptr;
    QPushButton* m_finish = nullptr;
};
