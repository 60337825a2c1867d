#pragma once
// The picture loader of the image viewer and the insert-image dialog.

#include <QImage>
#include <QString>

// The picture in the file at path. Only a regular file is read (never a FIFO or a device). Throws
// EInOutError naming the file when it cannot be read or holds no picture the program can show.
QImage ReadPicture(const QString& path);
