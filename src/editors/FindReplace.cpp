/*
 * Runs the modeless Find and Replace dialogs of one editor and carries an open dialog along when
 * another tab comes to the front. A button click reads the dialog's fields into a query for
 * TTextSearch, which works on the editor through TEditorTarget and reports through
 * TPrompterMessages. An event filter on the dialog parent notices when its tab is hidden or shown.
 * The hidden side packs the dialog's texts and position into a THandOver, and the side that is
 * shown rebuilds the dialog from it. The list of instances and the one pending hand-over are
 * shared by the whole program.
 */
#include "editors/FindReplace.h"

#include "editors/SourceEditor.h"
#include "editors/TextSearch.h"
#include "workbench/Prompter.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The editor as a search target. The whole text and the positions of its offsets are read from the
// document's bytes in one pass each, so that replacing every match stays linear in the text.
class TFindReplace::TEditorTarget : public TSearchTarget {
public:
    explicit TEditorTarget(QsciScintilla* editor) : m_editor(editor) {}

    QString WholeText() const override { return DocumentWholeText(Bytes(), m_editor->isUtf8()); }

    void Select(qsizetype index, qsizetype length) override
    {
        // Search offsets count UTF-16 units, while Scintilla counts bytes. In the UTF-8 text "é=1"
        // the "=" has offset 1 and length 1, but lies between byte positions 2 and 3.
        const QList<qsizetype> positions = Positions({index, index + length});
        m_editor->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(positions[0]),
                                static_cast<long>(positions[1]));
    }

    bool HasSelection() const override { return m_editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEMPTY) == 0; }

    void ReplaceSelection(const QString& text) override { m_editor->replaceSelectedText(text); }

    void CollapseSelection() override
    {
        // The caret goes to the start of the old selection, and the view does not scroll to it.
        const long start = m_editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        m_editor->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
    }

    void Focus() override { m_editor->setFocus(); }

    void BeginUndoStep() override { m_editor->beginUndoAction(); }
    void EndUndoStep() override { m_editor->endUndoAction(); }

    void ReplaceMatches(const QList<qsizetype>& indexes, qsizetype length, const QString& text) override
    {
        // Start and end of each match follow one another, so positions[i] and positions[i + 1]
        // below are one match. The indexes must be ascending and must not overlap: the backward
        // replacing and the final caret position depend on it.
        QList<qsizetype> offsets;
        offsets.reserve(indexes.size() * 2);
        for (const qsizetype index : indexes) offsets << index << index + length;
        const QList<qsizetype> positions = Positions(offsets);
        // As QScintilla converts text for the document.
        const QByteArray bytes = m_editor->isUtf8() ? text.toUtf8() : text.toLatin1();
        // From the last to the first, so that the positions still to be replaced stay where they are.
        // Each replacement is an ordinary change of the document, seen by the editor's listeners
        // (the change bar, the caption). The source editor keeps QScintilla from counting the
        // characters to each change, which would make many replacements quadratic.
        qsizetype growth = 0;  // of the document
        // One undo takes back the whole replacement, however many matches there were.
        m_editor->beginUndoAction();
        for (qsizetype i = positions.size() - 2; i >= 0; i -= 2) {
            // The bytes are counted as they lie in the document. Three matches of "ab" replaced by
            // "xyz" give a growth of 3.
            growth += bytes.size() - (positions[i + 1] - positions[i]);
            m_editor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(positions[i]),
                                    static_cast<long>(positions[i + 1]));
            // The length is passed explicitly, so an empty replacement simply deletes the match.
            m_editor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                                    bytes.constData());
        }
        m_editor->endUndoAction();
        // The caret ends up behind the last replacement: if the last match ended at 20 and the
        // document grew by 3, that is 23. With no matches there is no last position, and the caret
        // stays where it is.
        if (!positions.isEmpty())
            m_editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(positions.last() + growth));
    }

private:
    // The source editor gives the bytes as the file holds them, without the breaks it cuts very
    // long lines with; positions in them are taken past those breaks.
    QByteArray Bytes() const
    {
        if (const auto* source = qobject_cast<const TSourceEditor*>(m_editor)) return source->TextBytes();
        // For a plain QScintilla editor the bytes are not copied: the array points into
        // Scintilla's own buffer and is valid only until the document changes. ReplaceMatches
        // therefore works out its positions before the first replacement.
        const auto* text =
            static_cast<const char*>(m_editor->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
        return QByteArray::fromRawData(text, m_editor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    }

    QList<qsizetype> Positions(const QList<qsizetype>& offsets) const
    {
        QList<qsizetype> positions = DocumentPositions(Bytes(), m_editor->isUtf8(), offsets);
        // The offsets were counted in text without the inserted breaks, so each position is
        // shifted to where it lies in the real document. Without this step, matches after a break
        // in a long line would be selected too far forward.
        if (const auto* source = qobject_cast<const TSourceEditor*>(m_editor))
            for (qsizetype& position : positions) position = source->DocumentPosition(position);
        return positions;
    }

    QsciScintilla* m_editor;
};

// Passes the search's messages on to the prompter, which is held by reference and must outlive
// this object.
class TFindReplace::TPrompterMessages : public TSearchMessages {
public:
    explicit TPrompterMessages(TPrompter& prompter) : m_prompter(prompter) {}
    void Warning(const QString& title, const QString& text) override { m_prompter.ShowWarning(title, text); }
    void Information(const QString& title, const QString& text) override { m_prompter.ShowInformation(title, text); }

private:
    TPrompter& m_prompter;
};

// The dialog parent owns this object and, through MakeDialog, both dialogs, so they go when it is
// deleted. The search is built on the target and the messages, so the class must declare these two
// members before it.
TFindReplace::TFindReplace(QsciScintilla* editor, TPrompter& prompter, QWidget* dialogParent)
    : QObject(dialogParent), m_editor(editor), m_prompter(prompter), m_dialogParent(dialogParent),
      m_target(std::make_unique<TEditorTarget>(editor)), m_messages(std::make_unique<TPrompterMessages>(prompter)),
      m_search(std::make_unique<TTextSearch>(*m_target, *m_messages))
{
    Instances().append(this);
    dialogParent->installEventFilter(this);
}

TFindReplace::~TFindReplace()
{
    // DialogParentHidden looks into each listed instance, so a destroyed one must not stay in the
    // list.
    Instances().removeOne(this);
}

QList<TFindReplace*>& TFindReplace::Instances()
{
    static QList<TFindReplace*> instances;
    return instances;
}

// Holds one hand-over at most: the dialog of a tab just hidden, waiting for the tab that is shown
// next.
std::optional<TFindReplace::THandOver>& TFindReplace::PendingHandOver()
{
    static std::optional<THandOver> handOver;
    return handOver;
}

// Acts on the show and hide of the dialog parent and lets the event go on to it in each case.
bool TFindReplace::eventFilter(QObject* watched, QEvent* event)
{
    // A minimised window hides and shows its widgets spontaneously; its dialogs go and come with it.
    if (watched == m_dialogParent && !event->spontaneous()) {
        if (event->type() == QEvent::Hide) {
            DialogParentHidden();
        } else if (event->type() == QEvent::Show) {
            std::optional<THandOver>& pending = PendingHandOver();
            // With several main windows, a dialog must not jump to a tab that happens to be shown
            // in another one.
            if (pending && pending->Window == m_dialogParent->window()) {
                // A copy is needed, because pending refers to the shared value that the next line
                // destroys. Clearing it before the dialog is shown also keeps it from being taken
                // twice.
                const THandOver handOver = *pending;
                pending.reset();
                TakeDialog(handOver);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TFindReplace::DialogParentHidden()
{
    // If both dialogs are open, Replace is the one that moves on; Find is hidden along with it
    // below.
    QDialog* open = m_dlgReplace && m_dlgReplace->isVisible() ? m_dlgReplace
                    : m_dlgFind && m_dlgFind->isVisible()     ? m_dlgFind
                                                              : nullptr;
    if (!open) return;
    THandOver handOver;
    handOver.Replace = open == m_dlgReplace;
    handOver.FindText = handOver.Replace ? m_replaceFindText->text() : m_findText->text();
    if (handOver.Replace) handOver.ReplaceText = m_replaceText->text();
    // A dialog is a window of its own, so this is a place on the screen, and the next tab's dialog
    // appears exactly there.
    handOver.Position = open->pos();
    handOver.Window = m_dialogParent->window();
    // Hiding the frame does not hide its dialogs, as they are separate windows; they would stay
    // open over a tab they do not search.
    if (m_dlgFind) m_dlgFind->hide();
    if (m_dlgReplace) m_dlgReplace->hide();
    // The tab in front may have been shown before this one was hidden, or be shown next.
    for (TFindReplace* other : Instances()) {
        if (other != this && other->m_dialogParent->isVisible() && other->m_dialogParent->window() == handOver.Window) {
            other->TakeDialog(handOver);
            return;
        }
    }
    // Reached when no other frame is visible in this window yet. A Show event in the same step
    // finds this value in eventFilter; the queued call clears it once control is back in the event
    // loop.
    PendingHandOver() = handOver;
    // No frame came to the front in the same step (the last tab closed, the window shows another
    // view): the dialog stays closed.
    // (The application, not this object, runs it: a closed tab's frame is deleted meanwhile.)
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { PendingHandOver().reset(); }, Qt::QueuedConnection);
}

void TFindReplace::TakeDialog(const THandOver& handOver)
{
    // The find text comes from another tab, but the search state here is this editor's own and may
    // be left from an earlier search.
    m_search->Restart();
    // A reference to the member itself, so that a dialog made on the next line is kept there for
    // later use.
    QDialog*& dialog = handOver.Replace ? m_dlgReplace : m_dlgFind;
    // Has to come before the texts are set, because MakeDialog creates the line edits that the
    // following lines fill.
    if (!dialog) dialog = MakeDialog(handOver.Replace ? TSearchDialog::Replace : TSearchDialog::Find);
    if (handOver.Replace) {
        m_replaceFindText->setText(handOver.FindText);
        m_replaceText->setText(handOver.ReplaceText);
    } else {
        m_findText->setText(handOver.FindText);
    }
    // Moved before it is shown, so that it does not appear elsewhere first. Unlike Present, this
    // does not request activation or select the find text, since the user switched tabs and did
    // not ask for a search.
    dialog->move(handOver.Position);
    dialog->show();
    dialog->raise();
}

int TFindReplace::FindPos() const
{
    return m_search->FindPos();
}

bool TFindReplace::Found() const
{
    return m_search->Found();
}

void TFindReplace::ShowFind()
{
    m_search->Restart();
    // Made at the first use and then kept; closing merely hides it, so the last find text is there
    // again next time.
    if (!m_dlgFind) m_dlgFind = MakeDialog(TSearchDialog::Find);
    Present(m_dlgFind);
}

void TFindReplace::ShowReplace()
{
    m_search->Restart();
    if (!m_dlgReplace) m_dlgReplace = MakeDialog(TSearchDialog::Replace);
    Present(m_dlgReplace);
}

void TFindReplace::Present(QDialog* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Both dialogs give their find field this object name, which lets one function serve both. The
    // name must match the one in MakeDialog, as the result is used without a test.
    auto* findText = dialog->findChild<QLineEdit*>(QStringLiteral("edtFindText"));
    findText->setFocus();
    // With the old text selected, typing replaces it at once.
    findText->selectAll();
}

// Reads the fields as they are at the moment of the click. The dialog of this kind must exist
// already, since its line edits are made with it; for Find the replacement text stays empty.
TSearchQuery TFindReplace::Query(TSearchDialog kind) const
{
    TSearchQuery query;
    query.Dialog = kind;
    if (kind == TSearchDialog::Find) {
        query.FindText = m_findText->text();
    } else {
        query.FindText = m_replaceFindText->text();
        query.ReplaceText = m_replaceText->text();
    }
    return query;
}

// Builds either dialog and stores its line edits in the members for that kind. The callers call it
// just once for a kind: a second call would point the members at the new fields while the old
// dialog remained.
QDialog* TFindReplace::MakeDialog(TSearchDialog kind)
{
    const bool replace = kind == TSearchDialog::Replace;
    auto* dialog = new QDialog(m_dialogParent);
    dialog->setObjectName(replace ? QStringLiteral("dlgReplace") : QStringLiteral("dlgFind"));
    dialog->setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // Modeless, so the text can be edited and tabs switched while the dialog is open.
    dialog->setModal(false);

    const auto button = [dialog](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, dialog);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take the Enter key. Turned off, Enter stays with Find Next, the default button set
        // below.
        b->setAutoDefault(false);
        return b;
    };
    const auto edit = [dialog](const char* name) {
        auto* e = new QLineEdit(dialog);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(220);
        return e;
    };

    // The fields, then the options a search does not offer: it always runs down the text, ignores
    // letter case and never requires whole words.
    auto* fields = new QGridLayout;
    QLineEdit* findText = edit("edtFindText");
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), dialog);
    findLabel->setBuddy(findText);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findText, 0, 1);
    if (replace) {
        m_replaceFindText = findText;
        m_replaceText = edit("edtReplaceText");
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), dialog);
        replaceLabel->setBuddy(m_replaceText);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replaceText, 1, 1);
    } else {
        m_findText = findText;
    }
    auto* wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), dialog);
    wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), dialog);
    matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    auto* direction = new QGroupBox(QStringLiteral("Direction"), dialog);
    direction->setObjectName(QStringLiteral("grpDirection"));
    auto* up = new QRadioButton(QStringLiteral("&Up"), direction);
    up->setObjectName(QStringLiteral("rbUp"));
    auto* down = new QRadioButton(QStringLiteral("&Down"), direction);
    down->setObjectName(QStringLiteral("rbDown"));
    down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down);
    // The casts give the list one element type. Disabling the group box disables the two radio
    // buttons inside it as well.
    for (QWidget* option :
         {static_cast<QWidget*>(wholeWord), static_cast<QWidget*>(matchCase), static_cast<QWidget*>(direction)})
        option->setEnabled(false);
    auto* options = new QGridLayout;
    options->addWidget(wholeWord, 0, 0);
    options->addWidget(matchCase, 1, 0);
    options->addWidget(direction, 0, 1, 2, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    QPushButton* findNext = button("btnFindNext", QStringLiteral("&Find Next"));
    findNext->setDefault(true);
    buttons->addWidget(findNext);
    // The query is built at each click, not when the dialog is made. The captured kind decides
    // which fields it reads, so Find Next in the Replace dialog uses that dialog's own text.
    connect(findNext, &QPushButton::clicked, this, [this, kind] { m_search->FindNext(Query(kind)); });
    if (replace) {
        QPushButton* replaceOne = button("btnReplace", QStringLiteral("&Replace"));
        QPushButton* replaceAll = button("btnReplaceAll", QStringLiteral("Replace &All"));
        buttons->addWidget(replaceOne);
        buttons->addWidget(replaceAll);
        connect(replaceOne, &QPushButton::clicked, this, [this] { m_search->Replace(Query(TSearchDialog::Replace)); });
        connect(replaceAll, &QPushButton::clicked, this,
                [this] { m_search->ReplaceAll(Query(TSearchDialog::Replace)); });
    }
    QPushButton* close = button("btnClose", QStringLiteral("Close"));
    buttons->addWidget(close);
    buttons->addStretch();
    // Rejecting hides the dialog without deleting it, so the member pointers and the typed texts
    // stay valid.
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* layout = new QHBoxLayout(dialog);
    // The stretch factor gives extra width to the fields, while the button column keeps its size.
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return dialog;
}
