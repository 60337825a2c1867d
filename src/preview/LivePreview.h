#pragma once
// TLivePreview: a page shown in the browser engine while it is being edited. It follows one
// document tab at a time (Follow): it shows the page's text as the editor holds it, with its
// ZorvoTags expanded, and refreshes ~300 ms after the last edit of the page, or of a style sheet
// or script of it open in another tab. A refresh reloads the page in place, so the scroll
// position stays. While the widget is hidden nothing is refreshed; it catches up when shown.
// A click on a link opens its target: a web address in the web browser, a file of the site that
// has a tab kind in its tab, any other file with its default handler, a missing file says so.
//
// The engine is asked for on first show (TPreviewEngineLoader). When it is not available, or
// fails later, the widget shows the old viewer (THtmlPreview) with the expanded page instead and
// says why through EngineUnavailable.

#include "preview/PreviewEngine.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QTimer;
class THtmlPreview;
class TPreviewEngineLoader;
class TWorkbenchHost;
struct TPreviewSource;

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

    // The engine's view, or null before the first show and while the old viewer stands in for it.
    TPreviewView* EngineView() const { return m_view; }
    // The old viewer when the engine is not available; null otherwise.
    THtmlPreview* FallbackViewer() const { return m_fallback; }
    // The page as it was last served to the view (its ZorvoTags expanded).
    QByteArray ServedPage() const { return m_served; }

signals:
    // A refresh was shown (the engine finished its load, or the old viewer took the text).
    void Refreshed();
    // The old viewer took the engine's place; reason is a sentence for the user.
    void EngineUnavailable(const QString& reason);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Asks the loader for the engine once and makes the view, or the old viewer without one.
    void MakeViewer();
    void UseFallback(const QString& reason);
    // The followed page's file and root, and its text when withPage is set (it is read only for
    // the page's own address, not for each picture and style sheet).
    TPreviewSource Source(bool withPage) const;
    TPreviewReply Resolve(const QUrl& url);
    // Refreshes now when visible, else on the next show.
    void RefreshWhenShown();
    void ShowInFallback();
    void LinkClicked(const QUrl& url);
    void OpenSiteFile(const QString& path);
    // True when the tab is the followed page, holds a file the page loaded, or holds a style
    // sheet or script of the page's site (one the page may load once it changed).
    bool Concerns(QWidget* page) const;

    TWorkbenchHost& m_host;
    TPreviewEngineLoader& m_loader;
    QPointer<QWidget> m_page;
    TPreviewView* m_view = nullptr;
    THtmlPreview* m_fallback = nullptr;
    QTimer* m_delay = nullptr;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_empty = nullptr;
    bool m_viewerMade = false;
    bool m_stale = false;     // a refresh is due when the widget shows next
    QString m_shownFile;      // the page's file at the last refresh (a save under a new name refreshes)
    QStringList m_requested;  // the files the followed page loaded besides itself
    QString m_root;           // the site root of the followed page, worked out at each refresh
    int m_generation = 0;     // of the addresses, one more for each page followed
    QByteArray m_served;
};
