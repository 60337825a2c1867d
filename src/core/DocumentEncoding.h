#pragma once
// How an edited file's bytes become the editor's text and back. A file that is valid UTF-8 (or
// starts with a UTF-8 byte order mark) is edited as UTF-8; any other file is read one byte per
// character as Windows-1252, whose five undefined bytes (81 8D 8F 90 9D) stand for the control
// characters of the same number, so every byte has a character and comes back as it was.
//
// The editor holds its text as UTF-8 whatever the file's encoding. Loading sets the byte order
// mark aside and decodes a single-byte file; saving encodes the text back, puts the mark back and
// writes every line break as the line end the file was loaded with.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

enum class TTextEncoding {
    Utf8,
    Utf8WithBom,
    SingleByte
};

// The line break a document writes.
enum class TLineEnd {
    CrLf,
    Lf,
    Cr
};

// The encoding a file's bytes are edited in.
TTextEncoding DetectTextEncoding(QByteArrayView bytes);

// Whether a file whose first bytes are head can be edited as text: false for UTF-16 (a byte
// order mark) and for binary files (a NUL byte).
bool LooksLikeText(QByteArrayView head);

// The UTF-8 byte order mark, EF BB BF.
QByteArrayView Utf8Bom();

// The file's bytes without the byte order mark, if the encoding has one.
QByteArrayView EditedBytes(QByteArrayView fileBytes, TTextEncoding encoding);

// A file's text as characters: UTF-8 without its byte order mark, or Windows-1252.
QString DecodedText(QByteArrayView fileBytes);

// Single-byte text as UTF-8, each byte its Windows-1252 character.
QByteArray Windows1252ToUtf8(QByteArrayView bytes);
// UTF-8 text as Windows-1252 bytes; nothing when a character has no byte there.
std::optional<QByteArray> Utf8ToWindows1252(QByteArrayView utf8);
// Single-byte text as characters, each byte its Windows-1252 character.
QString Windows1252Text(QByteArrayView bytes);
// Whether Windows-1252 has a byte for every character of text.
bool FitsWindows1252(QStringView text);

// The line end a text mostly uses (CR LF, a lone LF or a lone CR; "\n\r" is an LF and a CR). A
// text without line breaks gives CR LF, and so does a tie with CR LF in it; LF wins a tie with CR.
TLineEnd DetectLineEnd(QByteArrayView text);
// The bytes of a line end.
QByteArrayView LineEndBytes(TLineEnd lineEnd);

// The text's lines, each followed by CR LF. Lines end at CR LF, LF or a lone CR; a line break at
// the end ends the last line (it adds no empty line), and empty text gives no bytes. "\n\r" is two
// line breaks.
QByteArray WithCrLfLines(QByteArrayView text);
// The text with each of its line breaks (CR LF, LF or a lone CR) written as lineEnd; a last line
// without a break gets one only when endLastLine is set.
QByteArray WithLineEnds(QByteArrayView text, TLineEnd lineEnd, bool endLastLine = false);

// The bytes a save writes for the editor's UTF-8 text: the byte order mark when the encoding has
// one, then the text in the encoding with its line breaks as lineEnd (and one after a last line
// without it when endLastLine is set). Nothing when the encoding cannot hold a character of the
// text.
std::optional<QByteArray> SavedBytes(QByteArrayView utf8Text, TTextEncoding encoding, TLineEnd lineEnd,
                                     bool endLastLine = false);
