#pragma once
// What the main window and the commands need of a document tab: the editor a tab of pcMDI holds,
// whatever its kind. The HTML editor, the script editor and the image viewer implement it on the
// widget they put into their tab; an operation a kind does not offer does nothing.

#include <QByteArray>
#include <QString>

class QWidget;

// The kind code a document tab carries.
enum TTabKind {
    tkHtml = 0,
    tkImage = 1,
    tkScript = 4
};

// A place in a document's text: its line and its column in that line's characters, both counted
// from 1 as the file has them. 0 and 0 from a kind without text.
struct TTextPosition {
    int Line = 0;
    int Column = 0;

    bool operator==(const TTextPosition& other) const { return Line == other.Line && Column == other.Column; }
    bool operator!=(const TTextPosition& other) const { return !(*this == other); }
};

// The selected text and where it starts and ends; without a selection the text is empty and both
// ends are the caret.
struct TTextSelection {
    QString Text;
    TTextPosition Start;
    TTextPosition End;
};

class TDocumentEditor {
public:
    virtual ~TDocumentEditor() = default;

    virtual TTabKind Kind() const = 0;
    // The document's path; empty for a document that was never saved.
    virtual QString FileName() const = 0;
    // The text was changed since it was loaded or saved (always false for images).
    virtual bool Modified() const = 0;
    // Saves the document under fileName; an empty name asks for one through the save dialog.
    virtual void SaveFile(const QString& fileName) = 0;
    // False for a tab that only shows its file (a picture, a file that is not text): the save
    // commands pass it by and nothing is asked about it.
    virtual bool Saves() const { return true; }

    // Loads the file, remembers its path as FileName, clears Modified and refreshes the caption.
    virtual void LoadFile(const QString& fileName) { (void)fileName; }
    // The clipboard operations on the selection (an image viewer copies its picture).
    virtual void CutToClipboard() {}
    virtual void CopyToClipboard() {}
    virtual void PasteFromClipboard() {}
    // Opens the editor's find or replace dialog; the next search starts at the top.
    virtual void ShowFind() {}
    virtual void ShowReplace() {}
    // Replaces the selection by text, or inserts it at the caret; the caret ends after it.
    virtual void InsertText(const QString& text) { (void)text; }
    virtual void SaveAsSnippet() {}
    // Gives the document another file name (a template applied keeps the document's own name)
    // and refreshes the caption; the text and its modified flag stay.
    virtual void SetFileName(const QString& fileName) { (void)fileName; }
    // Replaces the whole text by that of a template file as one edit, which Undo takes back; the
    // document keeps its file name and is modified. EInOutError when the file cannot be read, and
    // nothing changes.
    virtual void ApplyTemplate(const QString& templateFile) { (void)templateFile; }
    virtual void SaveAsTemplate() {}
    // Puts the first tool-bar page in front (the HTML editor's "&Simple"); called when the tab is
    // opened or activated again.
    virtual void ShowFirstToolPage() {}
    // Puts the caret at a line and column, both counted from 1 (a line past the last means the
    // last, a column past the line's end means its end), scrolls it into view and gives the editor
    // the focus.
    virtual void GoTo(int line, int column) { (void)line, (void)column; }

    // --- the text, for features that read the document (empty for kinds without text)
    // The bytes a save would write now: the file's encoding, byte order mark and line ends.
    virtual QByteArray SaveBytes() const { return QByteArray(); }
    // The text as the editor holds it: its line breaks as loaded or typed (a save writes each as
    // the file's line end).
    virtual QString Text() const { return QString(); }
    virtual TTextPosition CaretPosition() const { return TTextPosition(); }
    virtual TTextSelection Selection() const { return TTextSelection(); }
};

// The editor of a document tab's page: the page itself or, failing that, the first child widget
// that is one. Null for a page that holds no editor.
TDocumentEditor* DocumentEditorOf(QWidget* page);
