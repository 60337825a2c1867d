#pragma once
// TframeHTMLEditor: the editor a document tab holds for every file that is neither a picture nor
// a script (pages, style sheets, PHP files, any other text). Above it the tool-bar panel with the
// insertion commands; below, the pages "&Editor" with the source editor and "Preview" with the
// page shown with its ZorvoTags expanded.

#include "workbench/DocumentEditor.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAction;
class QKeySequence;
class QLabel;
class QTabWidget;
class TDocumentWatch;
class TFindReplace;
class THtmlPreview;
class THtmlToolPages;
class TSourceEditor;
class TWorkbenchHost;

// What the insert-image dialog gives back when it is closed with OK.
struct TImageChoice {
    QString Reference;  // the picture's address as the page will name it ("images/logo.png")
    int Width = 0;
    int Height = 0;
    QString AltText;
};

// The tag the image command inserts:
// <img src="REFERENCE" width="WIDTH" height="HEIGHT" alt="ALT TEXT">; a width or height of 0 (not
// known) is left out.
QString ImageTag(const TImageChoice& choice);

// The insert-image dialog as the image command runs it: shown modally for the page at
// pageFileName; true with choice filled in when it was closed with OK.
using TImageDialog = std::function<bool(const QString& pageFileName, TImageChoice& choice)>;

class TframeHTMLEditor : public QWidget, public TDocumentEditor {
    Q_OBJECT
public:
    explicit TframeHTMLEditor(TWorkbenchHost& host, QWidget* parent = nullptr);
    ~TframeHTMLEditor() override;

    // --- the document interface
    TTabKind Kind() const override { return tkHtml; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override;
    // Reads the file (EInOutError when it cannot be read, and nothing changes), makes it the text,
    // FileName and the caption; the "&Simple" and "&Editor" pages come to the front.
    void LoadFile(const QString& fileName) override;
    // Deletes the Browse copy, then writes the text to fileName atomically (EInOutError with the
    // system's message on failure: FileName and Modified keep their values). An empty name asks
    // for one with the save dialog; a cancelled dialog writes nothing.
    void SaveFile(const QString& fileName) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void ShowFind() override;
    void ShowReplace() override;
    // Characters a page kept one byte per character cannot hold are written as character
    // references ("&#8364;").
    void InsertText(const QString& text) override;
    void SaveAsSnippet() override;
    void SaveAsTemplate() override;
    void SetFileName(const QString& fileName) override;
    // Shows the source editor (the "&Editor" page) with the caret at the file's line and column.
    void GoTo(int line, int column) override;
    QByteArray SaveBytes() const override;
    QString Text() const override;
    TTextPosition CaretPosition() const override;
    TTextSelection Selection() const override;
    // Characters a page kept one byte per character cannot hold become character references, as
    // in InsertText; the "&Editor" page comes to the front.
    void ApplyTemplate(const QString& templateFile) override;
    void ShowFirstToolPage() override;

    // Makes the text that of a file's bytes without taking its name (a new page from a template):
    // FileName stays empty, so the first save asks for a name.
    void LoadUntitled(const QByteArray& bytes);
    // The tab's caption: the file-name part of FileName, or "Untitled", then "*" when modified.
    void UpdateCaption();
    // The tab this frame sits in (the QTabWidget that holds it), or null.
    QTabWidget* OwnerTab() const;

    // --- preview and Browse
    // Where the expanded copy of the page is written: "~" + the file's name in the page's folder,
    // or "preview.html" in the temporary folder for an untitled page.
    QString PreviewPath() const;
    // Shows the file at path in htmPreview as stored; a web address goes to the default handler.
    void ShowInPreview(const QString& path);
    // The picture the preview shows for an address as written in the page: looked up below the
    // page's folder, else below the open project's source root, else the current folder. A null
    // image when there is no readable picture there.
    QImage HTMLGetImageX(const QString& address) const;
    // A click on a link of the preview: web addresses go to the default handler, anything else is
    // shown from the page's folder.
    void htmPreviewHotClick(const QUrl& link);
    // F5: writes the expanded copy to PreviewPath() and hands it to the default handler.
    void Browse();

    // The insert-image dialog the image command shows; null shows nothing. New frames take the
    // one set with SetDefaultImageDialog.
    TImageDialog ImageDialog;
    static void SetDefaultImageDialog(TImageDialog dialog);

    // What the "Preview" page shows in place of htmPreview: a widget that shows the page live
    // and refreshes itself. Asked once per frame, the first time the page is shown; null keeps
    // htmPreview with its expanded copy. When the widget is deleted, htmPreview comes back.
    using TLivePageFactory = std::function<QWidget*(TframeHTMLEditor&)>;
    static void SetLivePageFactory(TLivePageFactory factory);
    // The widget the factory gave; null when htmPreview shows the page.
    QWidget* LivePage() const { return m_livePage; }

    // --- parts, named as in the window
    TSourceEditor* SynEdit1() const { return m_editor; }
    THtmlToolPages* Panel1() const { return m_toolPages; }
    QTabWidget* pcEditor() const { return m_pcEditor; }
    THtmlPreview* htmPreview() const { return m_preview; }
    QLabel* StatusLine() const { return m_status; }
    TFindReplace* Search() const { return m_search; }
    // Keeps the page in step with its file when another program changes it.
    TDocumentWatch* DiskWatch() const { return m_watch; }
    // The copy Browse wrote last, kept for the web browser; empty when none was written since
    // the last save (which deletes it).
    QString BrowseFile() const { return m_browseFile; }
    QAction* actFileSave() const { return m_actFileSave; }
    QAction* actFileBrowse() const { return m_actFileBrowse; }
    QAction* actInsertImage() const { return m_actInsertImage; }

    // The pages of pcEditor.
    static constexpr int PageEditor = 0;
    static constexpr int PagePreview = 1;

private:
    QAction* AddCommand(const char* name, const QString& caption, const QKeySequence& key, const QString& hint);
    void pcEditorChange(int index);
    // Asks the factory for the live page the first time the "Preview" page shows.
    void MakeLivePage();
    void LivePageGone();
    void ShowEditorPage();
    // The load without the page switches: the text, FileName, caption and status line.
    void ReadDocument(const QString& fileName);
    // Writes the text with its ZorvoTags expanded three times to path and registers it as a
    // temporary file. Throws EInOutError or EZorvoExpansionLimit.
    void WriteExpandedCopy(const QString& path);
    void WriteFile(const QString& fileName);
    void InsertImage();
    void UpdateStatusLine();
    // The page's folder with a trailing separator; empty for an untitled page.
    QString PageFolder() const;

    TWorkbenchHost& m_host;
    TSourceEditor* m_editor = nullptr;
    THtmlToolPages* m_toolPages = nullptr;
    QTabWidget* m_pcEditor = nullptr;
    THtmlPreview* m_preview = nullptr;
    QWidget* m_tsPreview = nullptr;
    QPointer<QWidget> m_livePage;
    bool m_livePageAsked = false;
    QLabel* m_status = nullptr;
    TFindReplace* m_search = nullptr;
    TDocumentWatch* m_watch = nullptr;
    QAction* m_actFileSave = nullptr;
    QAction* m_actFileBrowse = nullptr;
    QAction* m_actInsertImage = nullptr;
    QString m_fileName;
    QString m_browseFile;
    QString m_diskNotice;  // what happened to the file on disk, shown until the next edit
};
