#pragma once
// How an edited file's bytes become the editor's text and back. A file that is valid UTF-8 (or
// starts with a UTF-8 byte order mark) is edited as UTF-8; any other file as one byte per
// character. Saving writes the same encoding back, so a file that was not edited keeps every byte
// apart from its line ends.
//
// The editor holds the text as bytes in the file's encoding, so loading and saving never convert
// characters: they only set the byte order mark aside and put it back, and write CR LF after
// every line.

#include <QByteArray>
#include <QByteArrayView>

enum class TTextEncoding {
    Utf8,
    Utf8WithBom,
    SingleByte
};

// The encoding a file's bytes are edited in.
TTextEncoding DetectTextEncoding(QByteArrayView bytes);

// Whether a file whose first bytes are head can be edited as text: false for UTF-16 (a byte
// order mark) and for binary files (a NUL byte).
bool LooksLikeText(QByteArrayView head);

// The UTF-8 byte order mark, EF BB BF.
QByteArrayView Utf8Bom();

// The bytes the editor holds for a file: the file's bytes without the byte order mark, if the
// encoding has one.
QByteArrayView EditedBytes(QByteArrayView fileBytes, TTextEncoding encoding);

// The text's lines, each followed by CR LF. Lines end at CR LF, LF or a lone CR; a line break at
// the end ends the last line (it adds no empty line), and empty text gives no bytes. "\n\r" is two
// line breaks.
QByteArray WithCrLfLines(QByteArrayView text);

// The bytes a save writes for the editor's text: the byte order mark when the encoding has one,
// then the text's lines each followed by CR LF.
QByteArray SavedBytes(QByteArrayView text, TTextEncoding encoding);
