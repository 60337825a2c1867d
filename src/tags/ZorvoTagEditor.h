#pragma once
// The ZorvoTag editor: a tool bar over a text pane, working straight on one tag store. The global
// editor dialog holds one on the settings file; the project properties hold one on the project
// file. The editor keeps the edited tag, the tag whose text the pane holds: none when it opens,
// the selected tag at all times except while the selection changes, when the pane is first
// written to the tag it belonged to.

#include "tags/ZorvoTagStore.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TJobHandle;
class TWorkbenchHost;
struct TTagUsage;

class TZorvoTagEditor : public QWidget {
    Q_OBJECT
public:
    // Lists the store's names (EInOutError when its file exists but cannot be read); nothing is
    // selected and there is no edited tag.
    TZorvoTagEditor(TWorkbenchHost& host, const TZorvoTagStore& store, QWidget* parent = nullptr);
    // Stops the search for the selected tag's uses, if one runs.
    ~TZorvoTagEditor() override;

    const TZorvoTagStore& Store() const { return m_store; }
    std::optional<QByteArray> EditedTag() const { return m_edited; }
    // The names cboTag lists, in order.
    TStringList ListedNames() const;

    // --- what the editor does; each throws EInOutError when the store's file (or the chosen file)
    // cannot be read or written; the controls report it through the host
    // Add: asks for a name; a new one is appended (and the global store's list written at once)
    // with an empty pane, a listed one (letter case aside) is selected with its text. The pane is not saved.
    void btnAddTagClick();
    // Delete, without a question: the selected tag's text and name leave the store.
    void btnDeleteTagClick();
    // Save: the names and the pane as the selected tag's text.
    void btnSaveTagClick();
    // A name was chosen: the pane goes to the edited tag, then the chosen one is loaded.
    void cboTagClick();
    // The pane from and to a file chosen in a dialog; loading needs a selected tag.
    void btnOpenClick();
    void btnSaveAsClick();
    // The uses of the selected tag in the pages of the open project (the project file of a project
    // store) go into the results pane, which comes up; lblTagUsage is brought up to date with them.
    void btnShowTagUsageClick();
    // The project whose pages lblTagUsage counts: the store's file for a project store, else the
    // open project's; empty when none is open.
    QString UsageProjectFile() const;

    // --- parts, named as in the window
    QToolButton* btnAddTag() const { return m_add; }
    QToolButton* btnDeleteTag() const { return m_delete; }
    QToolButton* btnSaveTag() const { return m_save; }
    QComboBox* cboTag() const { return m_cboTag; }
    QToolButton* btnOpen() const { return m_open; }
    QToolButton* btnSaveAs() const { return m_saveAs; }
    QPlainTextEdit* memTag() const { return m_memTag; }
    QLabel* lblTagUsage() const { return m_usage; }
    QPushButton* btnShowTagUsage() const { return m_showUsage; }

private:
    // The selected name, or none.
    std::optional<QByteArray> SelectedName() const;
    void Select(int index);
    void LoadPane(const QByteArray& name);
    // Starts counting the selected tag's uses on a background job (stopping one that runs); the
    // label says so until the job delivers. showRows also fills the results pane then.
    void RefreshUsage(bool showRows = false);
    void ShowUsage(const TTagUsage& usage, const QString& error, bool showRows);

    TWorkbenchHost& m_host;
    TZorvoTagStore m_store;
    std::optional<QByteArray> m_edited;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_save = nullptr;
    QComboBox* m_cboTag = nullptr;
    QToolButton* m_open = nullptr;
    QToolButton* m_saveAs = nullptr;
    QPlainTextEdit* m_memTag = nullptr;
    QLabel* m_usage = nullptr;
    QPushButton* m_showUsage = nullptr;
    QPointer<TJobHandle> m_usageJob;
    int m_usageRequest = 0;  // the latest search started; what older ones deliver is dropped
};

// TfrmDLGZorvoTags: the global ZorvoTag editor on the settings file. Closing it by any means
// first saves the selected tag.
class TfrmDLGZorvoTags : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGZorvoTags(TWorkbenchHost& host, QWidget* parent = nullptr);

    TZorvoTagEditor* Editor() const { return m_editor; }
    QLabel* lblWarning() const { return m_warning; }
    QPushButton* btnClose() const { return m_close; }

    void done(int result) override;

private:
    TWorkbenchHost& m_host;
    TZorvoTagEditor* m_editor = nullptr;
    QLabel* m_warning = nullptr;
    QPushButton* m_close = nullptr;
};

// btnGlobalTagEditor of the HTML editor: the dialog shown modally over the host's window, then
// released.
void RunZorvoTagsDialog(TWorkbenchHost& host);
