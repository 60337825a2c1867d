#pragma once
// The HTML editor's tool-bar panel Panel1: the page control PageControl1 with the pages "&Simple",
// "&Formatting", "&Special" and "ZorvoTags", and the insertion commands that write HTML markup
// around the source editor's selection.
//
// The commands with keys are added to the panel's parent (the editor frame), so their keys act
// wherever the focus is inside the frame. A key of the source editor's own table that one of them
// uses is taken away from the source editor (Ctrl+L cut the line, Ctrl+U made the selection lower
// case), so that every key runs exactly one command.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QTabWidget;
class QToolBar;
class QToolButton;
class QsciScintilla;
class TWorkbenchHost;
class TZorvoTagCombo;

// What the frame puts on the "&Simple" page besides the insertion commands.
struct THtmlFrameCommands {
    QAction* Browse = nullptr;        // actFileBrowse
    QAction* Save = nullptr;          // actFileSave
    QAction* InsertImage = nullptr;   // actInsertImage
    std::function<void()> CloseFile;  // btnClose
    // The host the custom tags controls of the "&Special" page work with (its custom tags file,
    // its error report, its window); without one they stay disabled.
    TWorkbenchHost* Host = nullptr;
    // Puts a text in place of the editor's selection (cboZorvoTag).
    std::function<void(const QString&)> InsertText;
    // The edited page's file name, empty for an untitled page (btnProperties).
    std::function<QString()> FileName;
};

// An insertion command: the texts put before and after the selection.
struct THtmlWrapping {
    const char* Name;     // the command's objectName ("actFormBold"), or the button's
    const char* Caption;  // "&Bold"; names the command
    const char* Key;      // "Ctrl+B", or empty
    const char* Icon;     // a freedesktop icon name, or empty for none
    const char* Opening;
    const char* Closing;
};

// Every wrapping command of the tool-bar pages and keys, in the order of the table the pages draw
// from: the "&Simple" page's commands, the headings (keys only), the "&Formatting" page's buttons
// and the "&Special" page's table.
const QList<THtmlWrapping>& HtmlWrappings();
// The items of the two paragraph combos with their texts.
const QList<THtmlWrapping>& ParagraphItems();          // cboPara
const QList<THtmlWrapping>& AdvancedParagraphItems();  // cboParaAdvanced

class THtmlToolPages : public QWidget {
    Q_OBJECT
public:
    THtmlToolPages(QsciScintilla* editor, const THtmlFrameCommands& frame, QWidget* parent = nullptr);

    QTabWidget* PageControl1() const { return m_pages; }
    // Puts the "&Simple" page in front.
    void ShowSimplePage();
    // The insertion command named name ("actFormBold", "btnStrong", ...); null if there is none.
    QAction* Command(const QString& name) const;
    QComboBox* cboPara() const { return m_cboPara; }
    QComboBox* cboParaAdvanced() const { return m_cboParaAdvanced; }
    QComboBox* cboCustomTags() const { return m_cboCustomTags; }
    TZorvoTagCombo* cboZorvoTag() const { return m_cboZorvoTag; }
    QToolButton* btnProperties() const { return m_btnProperties; }
    QToolButton* btnGlobalTagEditor() const { return m_btnGlobalTagEditor; }

    // The custom tag list drops down: its entries become the names of the custom tags file, in
    // alphabetical order, none chosen.
    void cboCustomTagsDropDown();
    // An entry of the custom tag list was chosen: its before text, the selection and its after
    // text replace the selection (the caret when nothing is selected).
    void cboCustomTagsChange();

private:
    // Whether a feature installed into the host provides the request.
    bool Offered(const QString& request) const;
    QToolBar* NewToolBar(const QString& name);
    // Puts the tool bar on a page of its own, named name, at the end of PageControl1.
    void AddPage(QToolBar* bar, const QString& name, const QString& caption);
    QAction* AddWrapping(const THtmlWrapping& wrapping);
    QComboBox* NewParagraphCombo(const QString& name, const QList<THtmlWrapping>& items);
    void BuildSimplePage(const THtmlFrameCommands& frame);
    void BuildFormattingPage();
    void BuildSpecialPage();
    void BuildZorvoTagsPage(const THtmlFrameCommands& frame);
    void TakeKeysFromEditor(const QList<QAction*>& frameCommands);
    // WrapSelection with the tag names in the letter case the preferences ask for.
    void WrapInTagCase(const QString& opening, const QString& closing);

    QsciScintilla* m_editor;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_cboPara = nullptr;
    QComboBox* m_cboParaAdvanced = nullptr;
    QComboBox* m_cboCustomTags = nullptr;
    TZorvoTagCombo* m_cboZorvoTag = nullptr;
    QToolButton* m_btnProperties = nullptr;
    QToolButton* m_btnGlobalTagEditor = nullptr;
    TWorkbenchHost* m_host = nullptr;
    QList<QAction*> m_commands;
};

// The insertion rule: the selection (or the caret when nothing is selected) is replaced by
// opening + the selected text + closing; afterwards nothing is selected and the caret stands after
// the inserted text.
void WrapSelection(QsciScintilla* editor, const QString& opening, const QString& closing);
