#pragma once
// One view of the live preview on Qt WebEngine: a QWebEngineView whose page shows only what the
// program asks for. A link clicked, a form sent or a new window asked for by the user (a mouse
// button or key pressed in the view just before) is reported and goes nowhere; the program's own
// loads and reloads, a jump to a place in the page, and frames inside the page go through. What
// the page does on its own (a meta refresh, a script setting location or opening a window) goes
// nowhere and is not reported: it would come back with every refresh.

#include "preview/PreviewEngine.h"

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

class TWebEnginePlugin;

// The header by which the scheme handler knows which view a request comes from.
inline constexpr char WebPreviewViewHeader[] = "X-Vellumo-View";

class TWebPreviewView final : public QWebEngineView, public TPreviewView {
public:
    TWebPreviewView(TPreviewEvents events, TWebEnginePlugin* plugin, QWebEngineProfile* profile, quint64 id,
                    QWidget* parent);
    ~TWebPreviewView() override;

    QWidget* Widget() override { return this; }
    void Show(const QUrl& url) override;
    QUrl Url() const override { return m_url; }
    QPointF ScrollPosition() const override;

    // The answer to a load of this view's page.
    TPreviewReply Resolve(const QUrl& url) const;
    // Whether the page may go to url (false: it stays, and a link is reported).
    bool AcceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return nullptr; }

private:
    void ReportLink(const QUrl& url);
    // A mouse button or key was pressed in the view a moment ago.
    bool UserJustActed() const;
    void OnLoadFinished(bool ok);
    void OnRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void Fail(const QString& reason, bool engineDown);

    TPreviewEvents m_events;
    TWebEnginePlugin* m_plugin;
    quint64 m_id;
    QUrl m_url;
    bool m_loadedOnce = false;
    int m_crashesInARow = 0;
    bool m_failed = false;
    QElapsedTimer m_lastInput;  // since the last press in the view; invalid before the first
};
