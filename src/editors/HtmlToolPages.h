#pragma once
// The HTML editor's tool-bar panel Panel1: the page control PageControl1 with the pages "&Simple",
// "&Formatting", "&Special" and "ZorvoTags", and the insertion commands that write HTML markup
// around the source editor's selection.

#include <QWidget>

#include <functional>

class QAction;
class QTabWidget;
class QsciScintilla;

// What the frame puts on the "&Simple" page besides the insertion commands.
struct THtmlFrameCommands {
    QAction* Browse = nullptr;       // actFileBrowse
    QAction* Save = nullptr;         // actFileSave
    QAction* InsertImage = nullptr;  // actInsertImage
    std::function<void()> CloseFile;  // btnClose
};

class THtmlToolPages : public QWidget {
    Q_OBJECT
public:
    THtmlToolPages(QsciScintilla* editor, const THtmlFrameCommands& frame, QWidget* parent = nullptr);

    QTabWidget* PageControl1() const { return m_pages; }
    // Puts the "&Simple" page in front.
    void ShowSimplePage();

private:
    QsciScintilla* m_editor;
    QTabWidget* m_pages = nullptr;
};

// The insertion rule: the selection (or the caret when nothing is selected) is replaced by
// opening + the selected text + closing; afterwards nothing is selected and the caret stands after
// the inserted text.
void WrapSelection(QsciScintilla* editor, const QString& opening, const QString& closing);
