#pragma once
// TframeScriptEditor: the editor a document tab holds for a script (JavaScript, VBScript, Perl,
// ASP and the like). The tool bar tbScriptEditor, whose buttons are the main window's own
// commands, above a source editor set up as the HTML editor's and coloured by the file's
// extension. No preview, no Browse and no insertion commands.

#include "workbench/DocumentEditor.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QTabWidget;
class QToolBar;
class TDocumentWatch;
class TFindReplace;
class TSourceEditor;
class TWorkbenchHost;
class TZorvoTagCombo;

// The colourings a script can have.
enum class TScriptColouring {
    None,
    VisualBasic,
    Perl,
    JavaScript
};

// The colouring of an extension with its dot: the first of the texts " .VB .VBS", " .PL .PM .CGI"
// and " .JS .JSCRIPT" in which the extension, upper-cased, occurs anywhere (".v" is Visual Basic,
// ".cg" Perl); None for an empty extension and any other.
TScriptColouring ScriptColouringOf(const QString& extension);

class TframeScriptEditor : public QWidget, public TDocumentEditor {
    Q_OBJECT
public:
    explicit TframeScriptEditor(TWorkbenchHost& host, QWidget* parent = nullptr);
    ~TframeScriptEditor() override;

    // --- the document interface
    TTabKind Kind() const override { return tkScript; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override;
    // Reads the file (EInOutError when it cannot be read, and nothing changes), makes it the text,
    // FileName and the caption, and colours it by its extension.
    void LoadFile(const QString& fileName) override;
    // Writes the text to fileName atomically (EInOutError with the system's message on failure:
    // FileName, Modified and the colouring keep their values) and colours it by the new name's
    // extension. Logs nothing: the main window's Save does. An empty name asks for one with the
    // save dialog; a cancelled dialog writes nothing.
    void SaveFile(const QString& fileName) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void ShowFind() override;
    void ShowReplace() override;
    // Text with characters a script kept one byte per character cannot hold is not inserted: a
    // message says so.
    void InsertText(const QString& text) override;
    void SaveAsSnippet() override;
    // The whole text as a template with the extension ".script".
    void SaveAsTemplate() override;
    // Takes fileName and the colouring of its extension.
    void SetFileName(const QString& fileName) override;
    void GoTo(int line, int column) override;
    QByteArray SaveBytes() const override;
    QString Text() const override;
    TTextPosition CaretPosition() const override;
    TTextSelection Selection() const override;
    // A template with characters a script kept one byte per character cannot hold is not applied:
    // a message says so.
    void ApplyTemplate(const QString& templateFile) override;

    // The tab's caption: the file-name part of FileName, or "Untitled", then "*" when modified.
    void UpdateCaption();
    // The tab this frame sits in (the QTabWidget that holds it), or null.
    QTabWidget* OwnerTab() const;
    // Colours the text for an extension with its dot (ScriptColouringOf); none for an empty one.
    void ChooseHighlighter(const QString& extension);
    TScriptColouring Colouring() const { return m_colouring; }

    // --- parts, named as in the window
    TSourceEditor* SynEdit1() const { return m_editor; }
    QToolBar* tbScriptEditor() const { return m_toolBar; }
    TZorvoTagCombo* cboZorvoTag() const { return m_cboZorvoTag; }
    TFindReplace* Search() const { return m_search; }
    // Keeps the script in step with its file when another program changes it.
    TDocumentWatch* DiskWatch() const { return m_watch; }
    // Below the editor: what happened to the file on disk, until the next edit; hidden when empty.
    QLabel* StatusLine() const { return m_status; }

private:
    void BuildToolBar();
    void WriteFile(const QString& fileName);

    TWorkbenchHost& m_host;
    TSourceEditor* m_editor = nullptr;
    QToolBar* m_toolBar = nullptr;
    TZorvoTagCombo* m_cboZorvoTag = nullptr;
    TFindReplace* m_search = nullptr;
    TDocumentWatch* m_watch = nullptr;
    QLabel* m_status = nullptr;
    QString m_fileName;
    TScriptColouring m_colouring = TScriptColouring::None;
};
