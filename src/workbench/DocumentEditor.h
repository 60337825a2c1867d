#pragma once
// What the main window and the project commands need of a document tab: the editor a tab of
// pcMDI holds, whatever its kind. The HTML editor, the script editor and the image viewer
// implement it on the widget they put into their tab.

#include <QString>

class QWidget;

// The kind code a document tab carries.
enum TTabKind {
    tkHtml = 0,
    tkImage = 1,
    tkScript = 4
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
};

// The editor of a document tab's page: the page itself or, failing that, the first child widget
// that is one. Null for a page that holds no editor.
TDocumentEditor* DocumentEditorOf(QWidget* page);
