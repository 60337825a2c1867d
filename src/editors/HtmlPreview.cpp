#include "editors/HtmlPreview.h"

#include "editors/DocumentEncoding.h"

#include <QTextDocument>

namespace {

void ApplyViewerSettings(QTextDocument* document)
{
    QFont font = document->defaultFont();
    font.setPointSize(THtmlPreview::DefaultFontSize);
    document->setDefaultFont(font);
    // Errors in the page are not reported: the importer takes whatever it can read.
    document->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\", monospace; }"));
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
