#pragma once
// TfrmDLGCustomTags: the editor of the user's custom tags. The list on the left holds the names;
// the two panes on the right hold the before and after texts of the current tag, the name whose
// texts they show. The custom tags file stays open for as long as the dialog lives and is saved
// after each change of the current tag, each add while a tag is current, each delete and OK.
// Text typed since the last save is written only by OK or by choosing another name: closing the
// dialog any other way leaves it unsaved.

#include "core/IniFile.h"

#include <QDialog>

#include <memory>
#include <optional>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TWorkbenchHost;

class TfrmDLGCustomTags : public QDialog {
    Q_OBJECT
public:
    // Opens the host's custom tags file (EInOutError when it exists but cannot be read) and lists
    // its names; nothing is selected and there is no current tag.
    explicit TfrmDLGCustomTags(TWorkbenchHost& host, QWidget* parent = nullptr);
    ~TfrmDLGCustomTags() override;

    // The name whose texts the panes hold, if any.
    std::optional<QByteArray> CurrentTag() const { return m_current; }

    // --- what the dialog does; each throws EInOutError when the file cannot be written (the
    // controls report it through the host)
    // A name was chosen: the current tag is written and saved, then the chosen one is loaded.
    void lbTagsClick();
    // Add: asks for a name, refuses one already listed (letter case aside), appends it and makes it
    // the current tag with empty panes.
    void ToolButton1Click();
    // Delete, without a question: the selected tag's texts and name leave the file.
    void ToolButton2Click();
    // OK: the current tag is written and saved, then the dialog closes.
    void OKButtonClick();

    // --- parts, named as in the window
    QToolButton* ToolButton1() const { return m_add; }
    QToolButton* ToolButton2() const { return m_delete; }
    QListWidget* lbTags() const { return m_lbTags; }
    QPlainTextEdit* synBefore() const { return m_synBefore; }
    QPlainTextEdit* synAfter() const { return m_synAfter; }
    QPushButton* OKButton() const { return m_ok; }

    // Releases the custom tags file, however the dialog closes.
    void done(int result) override;

private:
    // Writes the panes to the current tag, the list to the names and saves the file.
    void StoreCurrent();
    QByteArray NameAt(int row) const;
    // The row of the selected name, or -1.
    int SelectedRow() const;
    TStringList ListedNames() const;
    // Selects the current tag's row again (or nothing) without choosing it.
    void SelectCurrent();

    TWorkbenchHost& m_host;
    std::unique_ptr<TBigIniFile> m_file;
    std::optional<QByteArray> m_current;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
    QListWidget* m_lbTags = nullptr;
    QPlainTextEdit* m_synBefore = nullptr;
    QPlainTextEdit* m_synAfter = nullptr;
    QPushButton* m_ok = nullptr;
};

// ToolButton36 of the HTML editor: the dialog shown modally over the host's window, then released.
void RunCustomTagsDialog(TWorkbenchHost& host);
