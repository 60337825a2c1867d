#pragma once
// TDocumentWatch: keeps an open page or script in step with its file when another program
// changes it. The file and its folder are watched, and the file is checked again when its tab
// comes to the front and before every save:
// - a document without changes of its own takes the new text (caret and scroll kept) and says so
//   in its status line;
// - a modified document shows a notice bar above the editor: "Reload" takes the file's text,
//   "Keep my version" keeps the document's and lets the next save write without asking;
// - saving over a file that changed since it was read or written here asks first;
// - a deleted file is reported; the document keeps its text, counts as modified and its next save
//   writes the file anew.
// The document's own saves are told apart by what TDiskFileState remembers of them.

#include "editors/DiskFileState.h"

#include <QObject>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TSourceEditor;
class TWorkbenchHost;

class TDocumentWatch : public QObject {
    Q_OBJECT
public:
    // reload reads the file at a path into the document the way the editor loads a file (it calls
    // Read). The notice bar is made here, hidden; the editor puts it into its layout.
    TDocumentWatch(TSourceEditor* text, TWorkbenchHost& host, std::function<void(const QString&)> reload,
                   QWidget* parent);
    ~TDocumentWatch() override;

    QFrame* NoticeBar() const { return m_bar; }

    // The load: reads the regular file at path (EInOutError as ReadRegularFile) and watches it.
    QByteArray Read(const QString& path);
    // Before a save to path: false when the file changed on disk since it was read or written
    // here and the user did not answer Yes to saving over it; nothing must be written then.
    bool MayWrite(const QString& path);
    // After the document's text was written to path.
    void Written(const QString& path);
    // The document takes path as its name without reading it (a new file, a template applied):
    // the file as it is on disk now counts as known.
    void Rename(const QString& path);

    // The file was deleted on disk since the document was read or saved: the document counts as
    // modified until it is saved (or the file is reloaded).
    bool FileDeleted() const { return m_deleted; }

    // Compares the file with what the document knows and acts on a change; what the watcher, the
    // tab's activation and the program's return to the front call.
    void CheckDisk();

signals:
    // A line for the editor's status line.
    void StatusNotice(const QString& text);
    // The document's modified state may have changed without an edit (deleted, reloaded).
    void StateChanged();

private:
    void Watch(const QString& path);
    // Watches path as the document's own file again (after a save or a new name): any notice goes.
    void Follow(const QString& path);
    void ReloadKeepingView();
    void ShowNotice(TDiskChange change);
    void HideNotice();
    void KeepMyVersion();

    TSourceEditor* m_text;
    TWorkbenchHost& m_host;
    std::function<void(const QString&)> m_reload;
    TDiskFileState m_state;
    QString m_watched;  // the path given to the shared watcher (with its folder); empty when none
    bool m_deleted = false;
    bool m_busy = false;  // a question or a reload is under way: events wait for the next check
    QTimer* m_settle;
    QFrame* m_bar;
    QLabel* m_barText;
    QPushButton* m_reloadButton;
    QPushButton* m_keepButton;
};
