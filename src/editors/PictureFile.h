#pragma once
// The picture loader of the image viewer, the insert-image dialog and the preview. Pictures are
// decoded from bytes read here, never from a file the decoder opens itself: an SVG picture's
// references to other files are replaced by the content of the regular files they name (read
// here, with the same limits) or dropped, so that a reference to a FIFO or a device cannot hold
// the window.

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest picture file read, and the most that one picture reads with its references.
inline constexpr qint64 MaxPictureBytes = qint64(128) << 20;

// The picture in the file at path. Only a regular file is read (never a FIFO or a device). Throws
// EInOutError naming the file when it cannot be read or holds no picture the program can show.
QImage ReadPicture(const QString& path);

// The bytes of a picture as the decoder may take them: other formats unchanged; an SVG picture
// with each reference to another file replaced by that file's content (a path relative to folder
// or absolute, or a file: address, naming a regular file) or removed, also inside pictures that it
// holds as data: addresses. Empty when the picture cannot be made safe (a compressed SVG, an SVG
// that is no well-formed XML).
QByteArray SelfContainedPicture(const QByteArray& bytes, const QString& folder);
