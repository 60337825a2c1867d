#pragma once
// The browser engine's plugin: Qt WebEngine behind TPreviewEngine. The program loads it on the
// first preview asked for (TPreviewEngineLoader) and never links it.
//
// All views share one off-the-record profile, so nothing of the user's pages lands on disk (no
// disk cache, no cookies kept). The profile's one handler of the preview scheme answers every load
// through the resolver of the view that asked: each view's page marks its requests with the view's
// number (a request header set by the page's own interceptor), and the handler looks the view up
// by it. Two views of one profile cost no more memory than two profiles (both ~180 MB PSS with
// their render processes, measured), and the profile outlives every page.

#include "preview/PreviewEngine.h"

#include <QHash>
#include <QObject>

class QWebEngineProfile;
class TWebPreviewSchemeHandler;
class TWebPreviewView;

class TWebEnginePlugin final : public QObject, public TPreviewEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TPreviewEngine_iid FILE "webpreview.json")
    Q_INTERFACES(TPreviewEngine)

public:
    TWebEnginePlugin();
    ~TWebEnginePlugin() override;

    QString Problem() const override;
    TPreviewView* CreateView(TPreviewEvents events, QWidget* parent) override;

    // The view with the number a request carries; null when it is gone.
    TWebPreviewView* ViewOf(quint64 id) const { return m_views.value(id); }
    void Forget(quint64 id) { m_views.remove(id); }

private:
    QWebEngineProfile* Profile();

    QWebEngineProfile* m_profile = nullptr;
    TWebPreviewSchemeHandler* m_handler = nullptr;
    QHash<quint64, TWebPreviewView*> m_views;
    quint64 m_nextId = 1;
};
