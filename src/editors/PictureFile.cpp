#include "editors/PictureFile.h"

#include "core/FileIO.h"
#include "core/InOutError.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

QImage ReadPicture(const QString& path)
{
    QByteArray bytes = ReadRegularFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format comes from the content first, so a picture under another extension still shows.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage picture;
    if (!reader.read(&picture))
        throw EInOutError(
            QStringLiteral("Cannot show the picture %1: %2").arg(QDir::toNativeSeparators(path), reader.errorString()));
    return picture;
}
