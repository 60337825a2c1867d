#pragma once
// TPreviewEngineLoader: finds the browser engine's plugin and loads it once, on the first
// preview asked for. Until then nothing of the engine is in the process.
//
// The plugin is looked for in the folders given, in order (DefaultPreviewPluginFolders: beside the
// program in plugins/, then the installed library folder). The engine is not available when no
// folder holds the plugin, it does not load (a missing library: the engine's package is not
// installed), or it says it cannot run here (TPreviewEngine::Problem) — and when the program runs
// as root without QTWEBENGINE_DISABLE_SANDBOX set: the engine refuses to start its sandbox as
// root, and the program never turns the sandbox off by itself. Problem() says which, as a
// sentence for the user.

#include <QString>
#include <QStringList>

class QPluginLoader;
class TPreviewEngine;

inline constexpr char PreviewPluginName[] = "vellumo_webpreview";

// plugins/ beside the program (the build tree), then the library folder of the installed program.
QStringList DefaultPreviewPluginFolders(const QString& programDir);

class TPreviewEngineLoader {
public:
    explicit TPreviewEngineLoader(QStringList folders);
    ~TPreviewEngineLoader();
    TPreviewEngineLoader(const TPreviewEngineLoader&) = delete;
    TPreviewEngineLoader& operator=(const TPreviewEngineLoader&) = delete;

    // Loads the plugin on the first call; null when the engine is not available.
    TPreviewEngine* Engine();
    // Why Engine() is null (empty before the first call and when it is not).
    QString Problem() const { return m_problem; }
    // The engine stopped working for good (its render process cannot start): later calls of
    // Engine() give null and Problem() gives reason.
    void MarkFailed(const QString& reason);

private:
    QStringList m_folders;
    QPluginLoader* m_loader = nullptr;
    TPreviewEngine* m_engine = nullptr;
    bool m_tried = false;
    QString m_problem;
};
