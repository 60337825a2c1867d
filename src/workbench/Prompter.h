#pragma once
// Every modal interaction of the program goes through a TPrompter: the Yes/No question, the
// titled warning, plain messages, the error report, one-line input prompts and the file and folder
// dialogs. The program installs TDialogPrompter, which shows real dialogs; tests install a
// scripted one that answers and records.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The line break between the lines of a message: LF CR. The message boxes show it as one break.
inline const QString MessageLineBreak = QStringLiteral("\n\r");

// Whether a save dialog asks the toolkit's "replace it?" when the chosen file exists. CallerAsks:
// the caller asks its own question about an existing file, however the name was given.
enum class TOverwrite {
    Confirm,
    CallerAsks
};

// What a question dialog was closed with. None: closed with its close box; callers of the Yes/No
// question treat every answer but Yes as No. Cancel: the save question's third answer.
enum class TModalResult {
    None,
    Yes,
    No,
    Cancel
};

class TPrompter {
public:
    virtual ~TPrompter() = default;

    // The question dialog TfrmAsk.
    virtual TModalResult AskQuestion(const QString& question) = 0;
    // The question dialog with a third button, Cancel, for the save questions asked before work
    // is closed: Yes, No or Cancel (also Escape and the close box).
    virtual TModalResult AskSaveQuestion(const QString& question) = 0;
    // The message dialog TfrmDLGWarning.
    virtual void ShowWarning(const QString& title, const QString& text) = 0;
    // The toolkit's plain message box with the text and an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // The toolkit's information box with its title, the text and an OK button.
    virtual void ShowInformation(const QString& title, const QString& text) = 0;
    // The general error report: an error box with the system's message.
    virtual void ShowError(const QString& text) = 0;
    // A one-line input prompt; false when it was cancelled, value holds the answer otherwise.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // The same for a password: what is typed is not shown.
    virtual bool PasswordQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // File and folder dialogs; an empty result (or list) when cancelled. filter uses Qt's
    // "Description (*.ext *.ext2);;..." form. defaultSuffix (".ext", or empty for none) is added
    // by the dialog to a name the user typed without an extension. The dialog for one file takes
    // an existing file only; the dialog for several also takes typed names of files that do not
    // exist, as full paths.
    virtual QStringList OpenFileNames(const QString& caption, const QString& folder, const QString& filter,
                                      bool multiple, const QString& defaultSuffix) = 0;
    QStringList OpenFileNames(const QString& caption, const QString& folder, const QString& filter, bool multiple)
    {
        return OpenFileNames(caption, folder, filter, multiple, QString());
    }
    virtual QString SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                                 const QString& defaultSuffix, TOverwrite overwrite) = 0;
    QString SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                         const QString& defaultSuffix)
    {
        return SaveFileName(caption, fileName, filter, defaultSuffix, TOverwrite::Confirm);
    }
    virtual QString FolderName(const QString& caption, const QString& folder) = 0;

    // One file to open; empty when cancelled.
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix = QString())
    {
        const QStringList names = OpenFileNames(caption, folder, filter, false, defaultSuffix);
        return names.isEmpty() ? QString() : names.first();
    }
};

// The real dialogs, centred on the window that parent() gives when it is called.
class TDialogPrompter : public TPrompter {
public:
    explicit TDialogPrompter(std::function<QWidget*()> parent = {});

    TModalResult AskQuestion(const QString& question) override;
    TModalResult AskSaveQuestion(const QString& question) override;
    void ShowWarning(const QString& title, const QString& text) override;
    void ShowMessage(const QString& text) override;
    void ShowInformation(const QString& title, const QString& text) override;
    void ShowError(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool PasswordQuery(const QString& caption, const QString& prompt, QString& value) override;
    using TPrompter::OpenFileNames;
    QStringList OpenFileNames(const QString& caption, const QString& folder, const QString& filter, bool multiple,
                              const QString& defaultSuffix) override;
    using TPrompter::SaveFileName;
    QString SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                         const QString& defaultSuffix, TOverwrite overwrite) override;
    QString FolderName(const QString& caption, const QString& folder) override;

private:
    QWidget* Parent() const;
    std::function<QWidget*()> m_parent;
};
