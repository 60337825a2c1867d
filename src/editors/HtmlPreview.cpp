#include "editors/HtmlPreview.h"

#include "core/DocumentEncoding.h"
#include "core/FileIO.h"
#include "core/InOutError.h"
#include "workbench/WorkbenchHost.h"

#include <QDir>

#include <QTextDocument>

namespace {

inline constexpr char Missing[] = "Missing ";
inline constexpr char LfCr[] = "\n\r";
inline constexpr char ForLoading[] = "For Loading into HTML Viewer";
inline constexpr char NoBrowser[] = "No web browser could be started for ";

void ApplyViewerSettings(QTextDocument* document)
{
    QFont font = document->defaultFont();
    font.setPointSize(THtmlPreview::DefaultFontSize);
    document->setDefaultFont(font);
    // Errors in the page are not reported: the importer takes whatever it can read.
    document->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\", monospace; }"));
}

// A page's style sheet, read the way the viewer finds it (a local address or a path), but only
// from a regular file: the viewer's own loading opens whatever the page names and waits on a FIFO
// or device for good. A sheet that cannot be read is an empty one, never a null value, which the
// document would take as a reason to open the file itself.
QString StyleSheetText(const QUrl& name)
{
    constexpr qint64 MaxStyleSheetSize = 16 * 1024 * 1024;
    const QString none = QString::fromLatin1("");
    QString file;
    if (name.isLocalFile()) file = name.toLocalFile();
    else if (name.scheme().isEmpty()) file = name.path();
    if (file.isEmpty()) return none;
    try {
        return HtmlTextOf(ReadRegularFile(file, MaxStyleSheetSize));
    } catch (const EInOutError&) {
        return none;
    }
}

}  // namespace

THtmlPreview::THtmlPreview(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("htmPreview"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    ApplyViewerSettings(document());
}

void THtmlPreview::ShowHtml(const QString& html)
{
    auto* shown = new QTextDocument(this);
    ApplyViewerSettings(shown);
    shown->setHtml(html);
    QTextDocument* previous = m_shown;
    setDocument(shown);
    m_shown = shown;
    delete previous;
}

QVariant THtmlPreview::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::StyleSheetResource) return StyleSheetText(name);
    if (type != QTextDocument::ImageResource || !m_imageRequest) return QTextBrowser::loadResource(type, name);
    const QImage image = m_imageRequest(name.toString());
    if (!image.isNull()) return image;
    // A picture that cannot be found or read is left out: an empty picture, so that the document
    // neither looks for it elsewhere nor draws a placeholder.
    QImage nothing(1, 1, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    return nothing;
}

QString HtmlTextOf(const QByteArray& bytes)
{
    return DecodedText(bytes);
}

QString ViewerMissingText(const QString& path)
{
    return QLatin1String(Missing) + path + QLatin1String(LfCr) + QLatin1String(ForLoading);
}

void OpenInBrowser(TWorkbenchHost& host, const QUrl& url)
{
    if (host.Launcher().OpenUrl(url)) return;
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    host.Prompter().ShowError(QLatin1String(NoBrowser) + shown);
}
