#pragma once
// Find and replace in a source editor, with its two non-modal dialogs dlgFind and dlgReplace.
// Each editor frame has one; the HTML editor and the script editor share this implementation.
// The search itself is TTextSearch; this class gives it the editor (any QsciScintilla, whatever
// its line ends, UTF-8 or one byte per character) and the dialogs' controls and messages.
//
// A dialog acts on the document shown: when its editor's frame (the dialog parent) goes behind
// another tab, an open dialog closes and the same dialog, with its texts and at its place, opens
// for the frame that came to the front; with no such frame it stays closed.

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QEvent;
class QLineEdit;
class QWidget;
class QsciScintilla;
class TPrompter;
class TTextSearch;
enum class TSearchDialog;
struct TSearchQuery;

class TFindReplace : public QObject {
    Q_OBJECT
public:
    // The dialogs are made on demand, as children of dialogParent; messages go through prompter.
    TFindReplace(QsciScintilla* editor, TPrompter& prompter, QWidget* dialogParent);
    ~TFindReplace() override;

    // Start at the top of the text and show dlgFind or dlgReplace (raised when already shown).
    void ShowFind();
    void ShowReplace();

    // Null until first shown. Their controls: edtFindText, edtReplaceText (dlgReplace only),
    // btnFindNext, btnReplace and btnReplaceAll (dlgReplace only), btnClose, and the disabled
    // chkMatchCase, chkWholeWord and rbUp / rbDown in grpDirection.
    QDialog* dlgFind() const { return m_dlgFind; }
    QDialog* dlgReplace() const { return m_dlgReplace; }
    // Characters of the whole text that the next search step skips; 0 starts at the top.
    int FindPos() const;
    bool Found() const;

protected:
    // Follows the dialog parent's hiding and showing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TEditorTarget;
    class TPrompterMessages;

    // An open dialog on its way from a frame that went behind to the frame in front.
    struct THandOver {
        bool Replace = false;
        QString FindText;
        QString ReplaceText;
        QPoint Position;
        QWidget* Window = nullptr;  // the main window both frames sit in
    };

    void DialogParentHidden();
    void TakeDialog(const THandOver& handOver);
    // Search dialogs are handed over between the instances alive, within one window.
    static QList<TFindReplace*>& Instances();
    static std::optional<THandOver>& PendingHandOver();

    QDialog* MakeDialog(TSearchDialog kind);
    void Present(QDialog* dialog);
    TSearchQuery Query(TSearchDialog kind) const;

    QsciScintilla* m_editor;
    TPrompter& m_prompter;
    QWidget* m_dialogParent;
    std::unique_ptr<TEditorTarget> m_target;
    std::unique_ptr<TPrompterMessages> m_messages;
    std::unique_ptr<TTextSearch> m_search;
    QDialog* m_dlgFind = nullptr;
    QDialog* m_dlgReplace = nullptr;
    QLineEdit* m_findText = nullptr;         // of dlgFind
    QLineEdit* m_replaceFindText = nullptr;  // of dlgReplace
    QLineEdit* m_replaceText = nullptr;
};
