#pragma once
// TLongLineBreaks: the line breaks the source editor adds to a very long line so that it shows as
// pieces of a few KB. Scintilla lays out a whole line, measuring every character, each time it
// paints it or the caret moves along it after a change: about a second per MB. Cut into pieces,
// only the pieces on screen are laid out.
//
// Each break is one LF byte that exists only in the editor: it is added at a safe place (never
// inside a UTF-8 sequence, never next to a line end), with Scintilla's undo collection off, and
// every byte the document gives out (saved, copied, searched) is taken without it. The breaks
// are tracked by position and follow each insertion and deletion; a break deleted with some text
// comes back as a break when undo (or redo) puts that same text back.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <vector>

class TLongLineBreaks {
public:
    // The length of the pieces a long line is cut into.
    static constexpr qsizetype PieceBytes = 2048;

    // Forgets every break, and returns text with breaks added to each line longer than
    // longerThan bytes, remembering where they are. utf8: the text is UTF-8, so a break never goes
    // before a continuation byte.
    QByteArray AddBreaks(QByteArrayView text, qsizetype longerThan, bool utf8);
    void Clear();
    bool IsEmpty() const { return m_breaks.empty(); }

    // Who changes the document.
    enum class TChange {
        User,  // an edit (typing, pasting, a command)
        Undo,
        Redo
    };
    // Keep the breaks in step with the document; called before Scintilla changes it.
    void BeforeInsert(qsizetype position, qsizetype length, TChange change);
    void BeforeDelete(qsizetype position, qsizetype length, TChange change);

    // The bytes of document from start to end without the breaks.
    QByteArray Without(QByteArrayView document, qsizetype start, qsizetype end) const;
    // The number of breaks before position in the document.
    qsizetype CountBefore(qsizetype position) const;
    // The position in the document of a position in the text without breaks; a position where a
    // break was stays before it.
    qsizetype DocumentPosition(qsizetype textPosition) const;
    // Whether there is a break at position.
    bool IsBreak(qsizetype position) const;

private:
    // The breaks a deletion took, kept for the undo or redo that puts its text back.
    struct TTakenText {
        qsizetype Position;
        qsizetype Length;
        std::vector<qsizetype> Offsets;  // of its breaks in the text
    };

    std::vector<qsizetype> m_breaks;  // positions in the document, ascending
    // Undo and redo go back in the order of the changes they take back, so the deletion an undo
    // puts back is the last one done (by an edit or a redo) and not undone yet, and the deletion
    // a redo puts back is the last one an undo made.
    std::vector<TTakenText> m_done;
    std::vector<TTakenText> m_undone;
};
