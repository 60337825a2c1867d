#pragma once
// The live preview feature: the "Live Preview" panel right of the documents, which follows the
// page in front, the command that shows and hides it, and the HTML editor's "Preview" page,
// which shows the page live in the browser engine when the engine is there (the old viewer
// otherwise). The engine's plugin is loaded on first use; when it is not available the user is
// told why once per run.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QWidget;
class TLivePreview;
class TPreviewEngineLoader;
class TWorkbenchHost;
class TframeHTMLEditor;

// The id of the panel's tool view.
inline constexpr char LivePreviewViewId[] = "tsLivePreview";

class TPreviewFeature : public QObject {
    Q_OBJECT
public:
    TPreviewFeature(TWorkbenchHost& host, const QStringList& pluginFolders);
    ~TPreviewFeature() override;

    TPreviewEngineLoader& Loader() const { return *m_loader; }
    // The panel's preview.
    TLivePreview* Panel() const;
    // actViewLivePreview, and what its registration refused (empty when all was accepted).
    QAction* Command() const { return m_command; }
    QString CommandRefusal() const { return m_refusal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddPanel();
    void AddCommand();
    // The live page of an HTML editor's "Preview" page, or null without an engine.
    QWidget* MakeLivePage(TframeHTMLEditor& frame);
    // Follows the page of a tab come to the front; other tabs leave the page shown.
    void FollowFront(QWidget* page);
    void TogglePanel();
    void SyncCheck();
    // Says why the old viewer shows pages, the first time in the run.
    void TellWhy(const QString& reason);

    TWorkbenchHost& m_host;
    std::unique_ptr<TPreviewEngineLoader> m_loader;
    QPointer<TLivePreview> m_panel;
    QList<QPointer<TLivePreview>> m_livePages;
    QAction* m_command = nullptr;
    QString m_refusal;
    bool m_told = false;
};

// pluginFolders empty: DefaultPreviewPluginFolders of the running program. The host owns the
// feature.
TPreviewFeature* InstallPreviewFeature(TWorkbenchHost& host, const QStringList& pluginFolders = QStringList());
