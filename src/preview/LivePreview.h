#pragma once
// TLivePreview: a page shown in the browser engine while it is being edited. It follows one
// document tab at a time (Follow): it shows the page's text as the editor holds it, with its
// ZorvoTags expanded, and refreshes ~300 ms after the last edit of the page, or of a style sheet
// or script of it open in another tab. A refresh reloads the page in place, so the scroll
// position stays. A click on a link opens its target: a web address in the web browser, a file of
// the site that has a tab kind in its tab, any other file with its default handler, a missing
// file says so.
//
// The engine is asked for on first show (TPreviewEngineLoader). When it is not available, or
// fails later, the widget shows the old viewer (THtmlPreview) with the expanded page instead.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QTimer;
class THtmlPreview;
class TPreviewEngineLoader;
class TPreviewView;
class TWorkbenchHost;

class TLivePreview : public QWidget {
    Q_OBJECT
public:
    // How long the preview waits after the last edit before it refreshes.
    static constexpr int RefreshDelayMs = 300;

    TLivePreview(TWorkbenchHost& host, TPreviewEngineLoader& loader, QWidget* parent = nullptr);
    ~TLivePreview() override;

    // Follows the document of a tab page of the document area (null: shows nothing). A page
    // that is no HTML editor's shows nothing either.
    void Follow(QWidget* documentPage);
    QWidget* Followed() const { return m_page; }
    // Shows the followed page's text now (no delay).
    void Refresh();

    // The engine's view, or null while the old viewer stands in for it.
    TPreviewView* EngineView() const { return m_view; }
    // The old viewer when the engine is not available; null otherwise.
    THtmlPreview* FallbackViewer() const { return m_fallback; }

signals:
    // A refresh was shown (the engine finished its load, or the old viewer took the text).
    void Refreshed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TWorkbenchHost& m_host;
    TPreviewEngineLoader& m_loader;
    QPointer<QWidget> m_page;
    TPreviewView* m_view = nullptr;
    THtmlPreview* m_fallback = nullptr;
    QTimer* m_delay = nullptr;
};
