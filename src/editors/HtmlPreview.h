#pragma once
// THtmlPreview: the HTML editor's viewer htmPreview on its "Preview" page. It shows a page as
// stored on disk, asks its owner for every picture the page names, and reports a click on a link
// (anchorClicked) without following it.

#include <QImage>
#include <QString>
#include <QTextBrowser>

#include <functional>

class QUrl;
class TWorkbenchHost;

class THtmlPreview : public QTextBrowser {
    Q_OBJECT
public:
    // Gives the picture for an address as written in the page ("images/logo.png"); a null image
    // when there is none, and the picture is then left out.
    using TImageRequest = std::function<QImage(const QString& address)>;

    explicit THtmlPreview(QWidget* parent = nullptr);

    void SetImageRequest(TImageRequest request) { m_imageRequest = std::move(request); }
    // Shows html in a new document with the viewer's settings; the viewer owns it from then on and
    // releases the one it showed before.
    void ShowHtml(const QString& html);

    // The viewer's settings: default font size 12 points, "Courier New" for fixed-pitch text.
    static constexpr int DefaultFontSize = 12;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    TImageRequest m_imageRequest;
    QTextDocument* m_shown = nullptr;  // the document ShowHtml made last
};

// The text of an HTML file's bytes, read the way the source editor reads them: UTF-8 (a byte
// order mark dropped) when they are valid UTF-8, one byte per character otherwise.
QString HtmlTextOf(const QByteArray& bytes);

// What a preview says of a file a link names that is not there: "Missing " + path, then LF CR
// and "For Loading into HTML Viewer".
QString ViewerMissingText(const QString& path);

// Hands an address a preview's link names to the web browser (a local file to its default
// handler); says so when none took it, which would otherwise pass without a sign.
void OpenInBrowser(TWorkbenchHost& host, const QUrl& url);
