#pragma once
// The search of the find and replace dialogs, without widgets. A search runs on the whole text:
// the editor's lines joined into one string with CR LF between them. Positions are character
// (UTF-16 unit) offsets into that text. FindPos is how many characters the next find step skips
// (0 starts at the top); Found is set by a successful find step. Letter case is ignored by
// upper-casing the text and the find text character by character, which keeps every offset (ß
// stays ß, it does not become SS).

#include <QByteArrayView>
#include <QList>
#include <QString>

// What a search works on: the whole text of an editor and its selection.
class TSearchTarget {
public:
    virtual ~TSearchTarget() = default;

    virtual QString WholeText() const = 0;
    // Selects length characters from index (the number of characters before the selection).
    virtual void Select(qsizetype index, qsizetype length) = 0;
    virtual bool HasSelection() const = 0;
    // Replaces the selection by text; the caret ends after it, nothing selected.
    virtual void ReplaceSelection(const QString& text) = 0;
    // Sets the selection's end to its start (its lower end).
    virtual void CollapseSelection() = 0;
    // Gives the editor the keyboard focus.
    virtual void Focus() = 0;
    // Replaces the length characters at each index (ascending, not overlapping) by text, as one
    // undo step; the caret ends after the last replacement, nothing selected.
    virtual void ReplaceMatches(const QList<qsizetype>& indexes, qsizetype length, const QString& text) = 0;
    // The changes made between these two calls are undone together.
    virtual void BeginUndoStep() {}
    virtual void EndUndoStep() {}
};

// The message boxes of a search: a warning and an information box, each with its caption.
class TSearchMessages {
public:
    virtual ~TSearchMessages() = default;
    virtual void Warning(const QString& title, const QString& text) = 0;
    virtual void Information(const QString& title, const QString& text) = 0;
};

// The dialog a request comes from; it gives the caption of "Text was not found!".
enum class TSearchDialog {
    Find,
    Replace
};

// What a dialog asks for.
struct TSearchQuery {
    QString FindText;
    QString ReplaceText;
    bool MatchCase = false;
    TSearchDialog Dialog = TSearchDialog::Find;
};

class TTextSearch {
public:
    TTextSearch(TSearchTarget& target, TSearchMessages& messages);

    int FindPos() const { return m_findPos; }
    bool Found() const { return m_found; }
    // The next find step starts at the top of the text.
    void Restart() { m_findPos = 0; }

    // One find step (Find Next of either dialog): selects the next match after FindPos; without
    // one, shows "Text was not found!" and starts at the top next time. True when it found one.
    bool FindNext(const TSearchQuery& query);
    // Replace: finds the next match unless one is found already and replaces the selection.
    void Replace(const TSearchQuery& query);
    // Replace All: as Replace, then every further match up to the end of the text, as if each were
    // found and replaced in turn but without "Text was not found!"; reports the count, which it
    // returns.
    int ReplaceAll(const TSearchQuery& query);

private:
    bool FindStep(const TSearchQuery& query, bool quiet);
    // Steps 1 to 3 of Replace; the number of replacements made (0 or 1).
    int ReplaceFound(const TSearchQuery& query, bool quiet);

    TSearchTarget& m_target;
    TSearchMessages& m_messages;
    int m_findPos = 0;
    bool m_found = false;
    qsizetype m_matchLength = 0;  // of the last match found
};

// The text upper-cased one character at a time with the simple Unicode mapping: the result has
// the length of the text and each character stays at its offset.
QString UpperCasedInPlace(const QString& text);

// A document held as the editor's bytes: UTF-8, or one byte per character (Latin-1). Its whole
// text, with every line end (CR LF, LF or CR) written as CR LF; a byte that is not part of valid
// UTF-8 counts as one character, U+FFFD.
QString DocumentWholeText(QByteArrayView bytes, bool utf8);
// The byte positions in the document of offsets into its whole text, given in ascending order.
// An offset between the CR and the LF of a line end is taken before a lone LF and after a lone
// CR; an offset past the end gives the document's length.
QList<qsizetype> DocumentPositions(QByteArrayView bytes, bool utf8, const QList<qsizetype>& offsets);
