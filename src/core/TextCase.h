#pragma once
// Case-insensitive matching of byte texts.
//
// Texts are kept as bytes (UTF-8 here). Matching ignores letter case the Unicode way for
// well-formed UTF-8 and compares any other byte as it is, so a match never moves byte positions
// and bytes that are not UTF-8 survive untouched. A character whose folded form is plain ASCII
// while the character itself is not (the Kelvin sign, the long s) is not folded, so that the
// fast ASCII path and the general path always agree.

#include <QByteArray>
#include <QByteArrayView>

// True when every byte is plain ASCII.
bool IsAscii(QByteArrayView text);

// c with A to Z made lower case; every other byte unchanged.
inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// A form of the text in which two texts that differ only in letter case are equal.
QByteArray FoldCase(const QByteArray& text);

// Byte position of the first occurrence of needle in haystack at or after from, ignoring
// letter case; -1 when there is none or needle is empty. matchLength receives the length of the
// occurrence in bytes, which may differ from the needle's when letter case differs.
qsizetype FindNoCase(const QByteArray& haystack, const QByteArray& needle, qsizetype from = 0,
                     qsizetype* matchLength = nullptr);

// True when both texts are equal ignoring letter case.
bool SameTextNoCase(QByteArrayView a, QByteArrayView b);
