#include "editors/PictureFile.h"

#include "core/FileIO.h"
#include "core/InOutError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace {

// How deep pictures inside pictures are followed.
constexpr int MaxNesting = 4;

const QString UnsafeSvg = QStringLiteral("The SVG picture cannot be read without following its references.");

// Where an SVG picture's references are looked up, and how much they may still read.
struct TInlining {
    QString Folder;
    qint64 Budget = 0;
};

// The format the decoder finds in bytes ("png", "svg", ...); empty when none.
QByteArray FormatOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

std::optional<QByteArray> SelfContained(const QByteArray& bytes, TInlining& inlining, int depth);

bool IsReference(QStringView attributeName)
{
    return attributeName == QLatin1String("href") || attributeName.endsWith(QLatin1String(":href"));
}

bool IsImageElement(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    return qualifiedName.mid(colon + 1) == QLatin1String("image");
}

// The address of an <image> as the decoder may follow it: a reference inside the picture ("#id")
// and base64 data (made safe in turn) stay; a file becomes its content as base64 data. Empty when
// it is to be dropped: a web address, a file that is no regular file or too large, or content
// that cannot be made safe.
QString SafeImageAddress(const QString& value, TInlining& inlining, int depth)
{
    const QString address = value.trimmed();
    if (address.startsWith(QLatin1Char('#'))) return value;
    QString prefix;
    QByteArray content;
    // The decoder takes any address starting with "data" as data, and reads only base64 data.
    if (address.startsWith(QLatin1String("data"))) {
        const qsizetype start = address.lastIndexOf(QLatin1String("base64,"));
        if (start < 0) return value;
        prefix = address.left(start + 7);
        content = QByteArray::fromBase64(address.mid(start + 7).toLatin1());
    } else {
        QString path = address;
        const QUrl url(address);
        if (url.isLocalFile()) path = url.toLocalFile();
        else if (!url.scheme().isEmpty()) return QString();
        if (QDir::isRelativePath(path)) {
            if (inlining.Folder.isEmpty()) return QString();
            path = inlining.Folder + QLatin1Char('/') + path;
        }
        if (inlining.Budget <= 0) return QString();
        try {
            content = ReadRegularFile(path, inlining.Budget);
        } catch (const EInOutError&) {
            return QString();
        }
        inlining.Budget -= content.size();
        prefix = QStringLiteral("data:;base64,");
    }
    const std::optional<QByteArray> safe = SelfContained(content, inlining, depth + 1);
    if (!safe) return QString();
    return prefix + QString::fromLatin1(safe->toBase64());
}

// The SVG text with every reference made safe; none when it is no well-formed XML.
std::optional<QByteArray> SafeSvg(const QByteArray& bytes, TInlining& inlining, int depth)
{
    QXmlStreamReader reader(bytes);
    // Names as written, so that the copy declares and uses the same prefixes.
    reader.setNamespaceProcessing(false);
    QByteArray copy;
    QXmlStreamWriter writer(&copy);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.qualifiedName().toString();
            const bool image = IsImageElement(name);
            QXmlStreamAttributes kept;
            bool dropped = false;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                QString value = attribute.value().toString();
                if (IsReference(attribute.qualifiedName())) {
                    // Only an <image> reads what it names; elsewhere a reference inside the
                    // picture is all that is kept.
                    if (image) value = SafeImageAddress(value, inlining, depth);
                    else if (!value.trimmed().startsWith(QLatin1Char('#'))) value.clear();
                    dropped = dropped || value.isEmpty();
                    if (value.isEmpty()) continue;
                }
                kept.append(attribute.qualifiedName().toString(), value);
            }
            // An <image> without its picture would only draw nothing, with a warning.
            if (image && dropped) {
                reader.skipCurrentElement();
                break;
            }
            writer.writeStartElement(name);
            writer.writeAttributes(kept);
            break;
        }
        // The reader has already put the document type's entities in place.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
            break;
        default:
            writer.writeCurrentToken(reader);
            break;
        }
    }
    if (reader.hasError()) return std::nullopt;
    return copy;
}

std::optional<QByteArray> SelfContained(const QByteArray& bytes, TInlining& inlining, int depth)
{
    const QByteArray format = FormatOf(bytes);
    // A compressed SVG cannot be looked into here.
    if (format == "svgz") return std::nullopt;
    if (format != "svg") return bytes;
    if (depth > MaxNesting) return std::nullopt;
    return SafeSvg(bytes, inlining, depth);
}

}  // namespace

QByteArray SelfContainedPicture(const QByteArray& bytes, const QString& folder)
{
    TInlining inlining{folder, MaxPictureBytes};
    return SelfContained(bytes, inlining, 0).value_or(QByteArray());
}

QImage ReadPicture(const QString& path)
{
    const auto fail = [&](const QString& reason) {
        return EInOutError(
            QStringLiteral("Cannot show the picture %1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    const QByteArray bytes = ReadRegularFile(path, MaxPictureBytes);
    // The format comes from the content, so a picture under another extension still shows; the
    // decoder is then told it, so that it decodes the bytes made safe the same way.
    const QByteArray format = FormatOf(bytes);
    TInlining inlining{QFileInfo(path).absolutePath(), MaxPictureBytes - bytes.size()};
    std::optional<QByteArray> safe = SelfContained(bytes, inlining, 0);
    if (!safe) throw fail(UnsafeSvg);
    QBuffer buffer(&*safe);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage picture;
    if (!reader.read(&picture)) throw fail(reader.errorString());
    return picture;
}
