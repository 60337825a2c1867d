#pragma once
// TDocumentCommands: the document tabs' commands. Opening a file into a tab of the kind its
// extension asks for (or activating the tab that holds it already), the new untitled page, open,
// save, save as, save all, close and close all with their questions and log lines, and the edit
// commands handed to the active tab's editor by its kind.

#include "workbench/DocumentEditor.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TWorkbenchHost;

class TDocumentCommands : public QObject {
    Q_OBJECT
public:
    // Makes the editor widget of a tab kind; the widget is a TDocumentEditor.
    using TEditorMaker = std::function<QWidget*(TWorkbenchHost& host)>;

    // Plugs the commands into host (which also owns this object). The editors feature registers
    // the tab kinds with the document area (InstallEditorsFeature), each opening through
    // OpenFileInTab.
    explicit TDocumentCommands(TWorkbenchHost& host);

    // The kind of tab a file of no registered extension opens in: pictures first, then scripts, by
    // a part of an extension too (".jp" is a picture, ".v" a script); every other file (one
    // without an extension too) in the HTML editor.
    static TTabKind KindOfFile(const QString& path);

    // Replaces the editor made for a kind (the page editor, the script editor, the image viewer).
    void SetEditorMaker(TTabKind kind, TEditorMaker maker);

    // Opens path in a new tab at the end and brings it to the front, or activates the tab that
    // holds the file already. A relative path is taken relative to the open project's folder.
    // Returns the tab's page; null when no file is at path (after the missing-file message) or the
    // file cannot be read (after the error report). A file that is not text opens in a tab that
    // only names it, unless it is a picture.
    QWidget* OpenFileInTab(const QString& path, TTabKind kind);
    // The same in the kind KindOfFile gives.
    QWidget* OpenFileInTab(const QString& path);

    // The commands.
    void actFileNewExecute();
    void actFIleOpenExecute();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void actFileSaveAllExecute();
    void actFileCloseExecute();
    void actFileCloseAllExecute();
    // A new page or script for the project: a file chosen with the save dialog gets the blank
    // template's text in a new tab at the end (in front only when it is the only tab), is saved,
    // and is added to the open project.
    void actProjNewSourceExecute();
    void actProjNewScriptFileExecute();

private:
    // OpenFileInTab without its switch to the editor view; no kind: KindOfFile's.
    QWidget* OpenInTab(const QString& path, std::optional<TTabKind> kind = std::nullopt);
    TDocumentEditor* ActiveEditor() const;
    // Adds a tab of the kind at the end with an editor in it; returns the editor's page.
    QWidget* AddEditorTab(TTabKind kind, const QString& caption);
    // Adds a tab at the end for a file that is not text; returns its page.
    QWidget* AddNonTextTab(const QString& caption);
    // Asks whether to save a modified page or script; Yes saves it under its own name. False when
    // the document must stay open: the question was dismissed without an answer, or Yes was
    // answered but the save dialog of an untitled document was cancelled, so freeing its tab would
    // lose the text.
    bool AskSaveModified(TDocumentEditor* editor);
    // Runs an edit command on the active tab's editor when its kind offers it.
    void RouteEdit(bool forImages, void (TDocumentEditor::*operation)());
    // The save dialog of the new-file commands; empty when it was cancelled or the chosen file is
    // open in a tab (after a message).
    QString AskNewFileName(const QString& caption, const QString& filter, const QString& suffix);
    // Opens a tab of kind for path, gives it the text of the templates folder's blank (when it is
    // there, or always when required: a missing one throws and leaves the tab empty), saves it as
    // path and adds it to the open project with createdLine logged.
    void CreateProjectFile(TTabKind kind, const QString& path, const QString& blank, bool blankRequired,
                           const QString& createdLine);

    TWorkbenchHost& m_host;
    QHash<int, TEditorMaker> m_makers;
};
