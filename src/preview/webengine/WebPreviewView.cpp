#include "preview/webengine/WebPreviewView.h"

#include "preview/PreviewSite.h"
#include "preview/webengine/WebEnginePlugin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// Marks the page's loads of the preview scheme with its view's number (see WebEnginePlugin.h).
class TViewMarker final : public QWebEngineUrlRequestInterceptor {
public:
    TViewMarker(quint64 id, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), m_id(QByteArray::number(id)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.requestUrl().scheme() == QLatin1String(PreviewScheme)) info.setHttpHeader(WebPreviewViewHeader, m_id);
    }

private:
    QByteArray m_id;
};

class TWebPreviewPage final : public QWebEnginePage {
public:
    TWebPreviewPage(QWebEngineProfile* profile, TWebPreviewView* view) : QWebEnginePage(profile, view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_view->AcceptNavigation(url, type, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    TWebPreviewView* m_view;
};

// How long after a press in the view a navigation still counts as the user's.
constexpr qint64 UserActionMs = 1000;

bool SameDocument(const QUrl& a, const QUrl& b)
{
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

}  // namespace

TWebPreviewView::TWebPreviewView(TPreviewEvents events, TWebEnginePlugin* plugin, QWebEngineProfile* profile,
                                 quint64 id, QWidget* parent)
    : QWebEngineView(parent), m_events(std::move(events)), m_plugin(plugin), m_id(id)
{
    auto* page = new TWebPreviewPage(profile, this);
    page->setUrlRequestInterceptor(new TViewMarker(id, page));
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, &TWebPreviewView::OnLoadFinished);
    // The presses reach the engine's own child widget, which comes and goes with its page
    // process: watched at the application, kept only when they land in this view.
    qApp->installEventFilter(this);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &TWebPreviewView::OnRenderProcessTerminated);
    // target="_blank" and window.open: the link is reported, no window opens (createWindow).
    // A script's own window.open opens nothing and is not reported: it would hand an address to
    // the web browser on every refresh.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (request.isUserInitiated() || UserJustActed()) ReportLink(request.requestedUrl());
    });
}

TWebPreviewView::~TWebPreviewView()
{
    m_plugin->Forget(m_id);
}

void TWebPreviewView::Show(const QUrl& url)
{
    if (m_failed) return;
    // A reload goes to the page the engine has committed to; while a new page is still on its way
    // that is the one before, so the new one is loaded again instead.
    if (!m_url.isEmpty() && url == m_url && page()->url() == m_url) {
        // A reload keeps the scroll position; a new load would start at the top. Past the cache:
        // a style sheet or a picture may have changed too, and a plain reload asks again only
        // for the page.
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        return;
    }
    m_url = url;
    page()->load(url);
}

QPointF TWebPreviewView::ScrollPosition() const
{
    return page()->scrollPosition();
}

TPreviewReply TWebPreviewView::Resolve(const QUrl& url) const
{
    if (!m_events.Resolve) return {};
    return m_events.Resolve(url);
}

bool TWebPreviewView::AcceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    // Frames inside the page load what they name.
    if (!isMainFrame) return true;
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        // A jump to a place in the page shown is the view's own business.
        if (url.hasFragment() && SameDocument(url, m_url)) return true;
        // The engine gives a script's "location = ..." this type too.
        if (!UserJustActed()) return false;
        break;
    case QWebEnginePage::NavigationTypeBackForward:
        // Only the program chooses the page: no history to walk.
        return false;
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeReload:
        // Only the program loads and reloads (the page cannot), one load often still on its way
        // when the next is asked for: each goes through.
        return url.scheme() == QLatin1String(PreviewScheme);
    case QWebEnginePage::NavigationTypeRedirect:
    case QWebEnginePage::NavigationTypeOther:
        // The page's own doing (a meta refresh, a script setting location): refused without a
        // word, as it would come again with every refresh and no user asked for it.
        return url.scheme() == QLatin1String(PreviewScheme) && SameDocument(url, m_url);
    case QWebEnginePage::NavigationTypeFormSubmitted:
        if (!UserJustActed()) return false;
        break;
    }
    ReportLink(url);
    return false;
}

void TWebPreviewView::ReportLink(const QUrl& url)
{
    if (!m_events.LinkClicked) return;
    // Not from inside the engine's navigation: the program may show another page in answer.
    QPointer<TWebPreviewView> self(this);
    QTimer::singleShot(0, this, [self, url] {
        if (self && self->m_events.LinkClicked) self->m_events.LinkClicked(url);
    });
}

bool TWebPreviewView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget == this || isAncestorOf(widget)))
            m_lastInput.start();
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

bool TWebPreviewView::UserJustActed() const
{
    return m_lastInput.isValid() && m_lastInput.elapsed() < UserActionMs;
}

void TWebPreviewView::contextMenuEvent(QContextMenuEvent* event)
{
    // Reload and Copy only: Back, Forward and "open in a new window" would leave the page the
    // program shows.
    QMenu menu(this);
    menu.addAction(page()->action(QWebEnginePage::Copy));
    menu.addAction(page()->action(QWebEnginePage::Reload));
    menu.exec(event->globalPos());
}

void TWebPreviewView::OnLoadFinished(bool ok)
{
    if (ok) {
        m_loadedOnce = true;
        m_crashesInARow = 0;
    } else if (!m_loadedOnce && page()->renderProcessPid() == 0) {
        Fail(QStringLiteral("The live preview could not start the browser engine's page process."), true);
    }
    if (m_events.Loaded) m_events.Loaded(ok);
}

void TWebPreviewView::OnRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    if (status == QWebEnginePage::NormalTerminationStatus || m_failed) return;
    if (++m_crashesInARow >= 2) {
        Fail(QStringLiteral("The live preview stopped: the browser engine's page process ended twice in a row "
                            "(exit code %1).")
                 .arg(exitCode),
             false);
        return;
    }
    // One more try: a reload starts a new page process.
    QTimer::singleShot(0, this, [this] { page()->triggerAction(QWebEnginePage::Reload); });
}

void TWebPreviewView::Fail(const QString& reason, bool engineDown)
{
    if (m_failed) return;
    m_failed = true;
    if (m_events.Failed) m_events.Failed(reason, engineDown);
}
