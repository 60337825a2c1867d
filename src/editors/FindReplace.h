#pragma once
// Find and replace in a source editor, with its two non-modal dialogs dlgFind and dlgReplace.
// Each editor frame has one; the HTML editor and the script editor share this implementation.

#include <QObject>

class QDialog;
class QWidget;
class QsciScintilla;
class TPrompter;

class TFindReplace : public QObject {
    Q_OBJECT
public:
    // The dialogs are made on demand, as children of dialogParent; messages go through prompter.
    TFindReplace(QsciScintilla* editor, TPrompter& prompter, QWidget* dialogParent);
    ~TFindReplace() override;

    // Start at the top of the text and show dlgFind or dlgReplace.
    void ShowFind();
    void ShowReplace();

    QDialog* dlgFind() const;
    QDialog* dlgReplace() const;
    // Characters of the whole text that the next search step skips; 0 starts at the top.
    int FindPos() const { return m_findPos; }
    bool Found() const { return m_found; }

private:
    QsciScintilla* m_editor;
    TPrompter& m_prompter;
    QWidget* m_dialogParent;
    int m_findPos = 0;
    bool m_found = false;
};
