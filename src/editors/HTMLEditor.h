#pragma once
// TframeHTMLEditor: the editor a document tab holds for every file that is neither a picture nor
// a script (pages, style sheets, PHP files, any other text). Above it the tool-bar panel with the
// insertion commands; below, the pages "&Editor" with the source editor and "Preview" with the
// page shown with its ZorvoTags expanded.

#include "workbench/DocumentEditor.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

class QAction;
class QTabWidget;
class TFindReplace;
class THtmlToolPages;
class TSourceEditor;
class TWorkbenchHost;

class TframeHTMLEditor : public QWidget, public TDocumentEditor {
    Q_OBJECT
public:
    explicit TframeHTMLEditor(TWorkbenchHost& host, QWidget* parent = nullptr);
    ~TframeHTMLEditor() override;

    // --- the document interface
    TTabKind Kind() const override { return tkHtml; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override;
    void LoadFile(const QString& fileName) override;
    void SaveFile(const QString& fileName) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void ShowFind() override;
    void ShowReplace() override;
    void InsertText(const QString& text) override;
    void ShowFirstToolPage() override;

    // Makes the text that of a file's bytes without taking its name (a new page from a template):
    // FileName stays empty, so the first save asks for a name.
    void LoadUntitled(const QByteArray& bytes);
    // The tab's caption: the file-name part of FileName, or "Untitled", then "*" when modified.
    void UpdateCaption();
    // The tab this frame sits in (the QTabWidget that holds it), or null.
    QTabWidget* OwnerTab() const;

    // --- parts, named as in the window
    TSourceEditor* SynEdit1() const { return m_editor; }
    THtmlToolPages* Panel1() const { return m_toolPages; }
    QTabWidget* pcEditor() const { return m_pcEditor; }
    TFindReplace* Search() const { return m_search; }
    QString BrowseFile() const { return m_browseFile; }

private:
    TWorkbenchHost& m_host;
    TSourceEditor* m_editor = nullptr;
    THtmlToolPages* m_toolPages = nullptr;
    QTabWidget* m_pcEditor = nullptr;
    TFindReplace* m_search = nullptr;
    QString m_fileName;
    QString m_browseFile;
};
