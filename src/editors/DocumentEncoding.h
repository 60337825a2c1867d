#pragma once
// How an edited file's bytes become the editor's text and back. A file that is valid UTF-8 (or
// starts with a UTF-8 byte order mark) is edited as UTF-8; any other file as one byte per
// character. Saving writes the same encoding back, so a file that was not edited keeps every byte
// apart from its line ends.

#include <QByteArray>
#include <QByteArrayView>

enum class TTextEncoding {
    Utf8,
    Utf8WithBom,
    SingleByte
};

// The encoding a file's bytes are edited in.
TTextEncoding DetectTextEncoding(QByteArrayView bytes);
