#include "preview/PreviewSite.h"

#include "core/ContentHash.h"
#include "core/DocumentEncoding.h"
#include "core/FileIO.h"
#include "core/InOutError.h"
#include "core/Platform.h"
#include "core/SysHelpers.h"
#include "editors/ImageReference.h"
#include "project/ProjectFile.h"
#include "tags/ZorvoTags.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

// The path of a preview address below the site root, "/" between folders, without a leading
// "/"; nothing when the address is of another scheme or of another root's host, names no file
// ("", "/"), names a hidden file or folder, or could leave the root: a ".." component (Chromium
// removes them from the addresses it loads, so only a forged request holds one), a NUL, or on
// Windows a drive or stream name.
std::optional<QString> SitePathOf(const QString& root, const QUrl& url)
{
    if (url.scheme() != QLatin1String(PreviewScheme)) return {};
    const QString host = PreviewHostOf(root);
    if (url.host() != host) {
        // Another generation of the same root: "-" and a number.
        bool numbered = false;
        if (!url.host().startsWith(host + QLatin1Char('-'))) return {};
        if (url.host().mid(host.size() + 1).toUInt(&numbered) == 0 || !numbered) return {};
    }
    if (url.port() != -1 || !url.userInfo().isEmpty()) return {};
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return {};
    QStringList kept;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // A backslash separates folders on Windows; elsewhere a name holding "..\" is refused
        // too, which costs nothing real and keeps one rule for both.
        if (part.split(QLatin1Char('\\')).contains(QLatin1String(".."))) return {};
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        // Hidden files are no part of a site (".git", ".ssh", ".env"); a page's scripts could
        // read them and send them away.
        if (part.startsWith(QLatin1Char('.'))) return {};
#ifdef Q_OS_WIN
        if (part.contains(QLatin1Char(':'))) return {};
#endif
        kept.append(part);
    }
    if (kept.isEmpty()) return {};
    return kept.join(QLatin1Char('/'));
}

QString WithSeparator(const QString& root)
{
    return AddBackslash(QDir::toNativeSeparators(root));
}

// The site path of a file below root, or nothing when it lies elsewhere.
std::optional<QString> RelativeToRoot(const QString& root, const QString& path)
{
    const QString base = WithSeparator(QDir::cleanPath(root));
    const QString file = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (base.isEmpty() || !file.startsWith(base, PathCaseSensitivity()) || file.size() == base.size()) return {};
    return QDir::fromNativeSeparators(file.mid(base.size()));
}

// The site path an untitled page or a page file is shown at.
std::optional<QString> PageSitePath(const QString& root, const QString& pagePath)
{
    if (pagePath.isEmpty()) return QString::fromLatin1(PreviewUntitledName);
    return RelativeToRoot(root, pagePath);
}

bool IsUtf8(const QByteArray& bytes)
{
    return DetectTextEncoding(bytes) != TTextEncoding::SingleByte;
}

struct TMimeEntry {
    const char* Type;
    bool Text;  // told its character set
};

const QHash<QString, TMimeEntry>& MimeTable()
{
    static const QHash<QString, TMimeEntry> table = {
        {QStringLiteral("html"), {"text/html", true}},
        {QStringLiteral("htm"), {"text/html", true}},
        {QStringLiteral("xhtml"), {"application/xhtml+xml", true}},
        // PHP cannot run in the preview: the page shows as the HTML around its code.
        {QStringLiteral("php"), {"text/html", true}},
        {QStringLiteral("css"), {"text/css", true}},
        {QStringLiteral("js"), {"text/javascript", true}},
        {QStringLiteral("mjs"), {"text/javascript", true}},
        {QStringLiteral("json"), {"application/json", true}},
        {QStringLiteral("svg"), {"image/svg+xml", true}},
        {QStringLiteral("txt"), {"text/plain", true}},
        {QStringLiteral("xml"), {"application/xml", true}},
        {QStringLiteral("png"), {"image/png", false}},
        {QStringLiteral("jpg"), {"image/jpeg", false}},
        {QStringLiteral("jpeg"), {"image/jpeg", false}},
        {QStringLiteral("gif"), {"image/gif", false}},
        {QStringLiteral("webp"), {"image/webp", false}},
        {QStringLiteral("ico"), {"image/x-icon", false}},
        {QStringLiteral("bmp"), {"image/bmp", false}},
        {QStringLiteral("woff"), {"font/woff", false}},
        {QStringLiteral("woff2"), {"font/woff2", false}},
        {QStringLiteral("ttf"), {"font/ttf", false}},
        {QStringLiteral("otf"), {"font/otf", false}},
        {QStringLiteral("mp4"), {"video/mp4", false}},
        {QStringLiteral("webm"), {"video/webm", false}},
        {QStringLiteral("mp3"), {"audio/mpeg", false}},
        {QStringLiteral("ogg"), {"audio/ogg", false}},
        {QStringLiteral("pdf"), {"application/pdf", false}},
    };
    return table;
}

const TMimeEntry* MimeEntryOf(const QString& path)
{
    const auto found = MimeTable().constFind(QFileInfo(path).suffix().toLower());
    return found == MimeTable().constEnd() ? nullptr : &found.value();
}

// The editor keeps a file that is not UTF-8 as Windows-1252, so the engine is told the same.
QByteArray WithCharset(const QByteArray& type, const QByteArray& bytes)
{
    return type + (IsUtf8(bytes) ? QByteArrayLiteral("; charset=utf-8") : QByteArrayLiteral("; charset=windows-1252"));
}

// Whether the file at path, its links followed, is still below root (a link inside the site that
// leads out of it names a file the site does not hold).
bool LiesWithin(const QString& root, const QString& path)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realFile = QFileInfo(path).canonicalFilePath();
    if (realRoot.isEmpty() || realFile.isEmpty()) return false;
    return RelativeToRoot(realRoot, realFile).has_value();
}

QByteArray ErrorPage(const QString& reason)
{
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Preview</title>\n"
                             "<style>body { font-family: sans-serif; margin: 2em; color: #222; background: #fff; }\n"
                             "h1 { font-size: 1.2em; } p { white-space: pre-wrap; }</style></head>\n"
                             "<body><h1>The preview could not be made:</h1>\n<p>") +
           reason.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</p></body></html>\n");
}

}  // namespace

QString PreviewRootFor(const QString& pagePath, const QString& projectFile)
{
    QString sourceRoot;
    if (!projectFile.isEmpty()) {
        try {
            sourceRoot = WithSeparator(ProjectSourceRoot(projectFile, ProjectFolder(projectFile)));
        } catch (const EInOutError&) {
            sourceRoot.clear();
        }
    }
    if (pagePath.isEmpty()) return sourceRoot;
    if (!sourceRoot.isEmpty() && RelativeToRoot(sourceRoot, pagePath)) return sourceRoot;
    return WithSeparator(QFileInfo(pagePath).absolutePath());
}

QString PreviewHostOf(const QString& root)
{
    const QString normalised = root.isEmpty() ? QString() : WithSeparator(QDir::cleanPath(root));
    return QStringLiteral("site-") + QString::fromLatin1(ContentHash(normalised.toUtf8()).toHex().left(16));
}

QUrl PreviewUrlOf(const QString& root, const QString& path, int generation)
{
    const std::optional<QString> sitePath = PageSitePath(root, path);
    if (!sitePath) return QUrl();
    QUrl url;
    url.setScheme(QLatin1String(PreviewScheme));
    url.setHost(generation > 0 ? PreviewHostOf(root) + QLatin1Char('-') + QString::number(generation)
                               : PreviewHostOf(root));
    url.setPath(QLatin1Char('/') + *sitePath);
    return url;
}

QString PreviewPathOf(const QString& root, const QUrl& url)
{
    if (root.isEmpty()) return QString();
    const std::optional<QString> sitePath = SitePathOf(root, url);
    if (!sitePath) return QString();
    return WithSeparator(root) + QDir::toNativeSeparators(*sitePath);
}

QByteArray PreviewMimeType(const QString& path)
{
    const TMimeEntry* entry = MimeEntryOf(path);
    return entry ? QByteArray(entry->Type) : QByteArrayLiteral("application/octet-stream");
}

QByteArray ExpandedPreviewPage(const TPreviewSource& source, QString* error)
{
    QString failure;
    try {
        return ExpandZorvoTextThreeTimes(source.PageBytes, source.ProjectFile, source.SettingsFile, source.Now);
    } catch (const EInOutError& e) {
        failure = e.Message();
    } catch (const EZorvoExpansionLimit& e) {
        failure = e.Message();
    }
    if (error) *error = failure;
    return ErrorPage(failure);
}

TPreviewReply ResolvePreviewRequest(const TPreviewSource& source, const QUrl& url)
{
    TPreviewReply reply;
    const std::optional<QString> sitePath = SitePathOf(source.Root, url);
    if (!sitePath) return reply;

    const std::optional<QString> pageSitePath = PageSitePath(source.Root, source.PagePath);
    if (pageSitePath && SamePath(*sitePath, *pageSitePath)) {
        QString error;
        reply.Body = ExpandedPreviewPage(source, &error);
        reply.MimeType = error.isEmpty() ? WithCharset("text/html", source.PageBytes)
                                         : QByteArrayLiteral("text/html; charset=utf-8");
        reply.Found = true;
        return reply;
    }

    const QString path = PreviewPathOf(source.Root, url);
    if (path.isEmpty()) return reply;
    std::optional<QByteArray> bytes;
    if (source.OpenDocumentBytes) bytes = source.OpenDocumentBytes(path);
    if (!bytes) {
        if (!LiesWithin(source.Root, path)) return reply;
        try {
            bytes = ReadRegularFile(path, PreviewMaxFileSize);
        } catch (const EInOutError&) {
            return reply;
        }
    }
    const TMimeEntry* entry = MimeEntryOf(path);
    reply.MimeType = !entry        ? QByteArrayLiteral("application/octet-stream")
                     : entry->Text ? WithCharset(entry->Type, *bytes)
                                   : QByteArray(entry->Type);
    reply.Body = *bytes;
    reply.Found = true;
    return reply;
}
