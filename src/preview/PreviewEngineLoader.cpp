#include "preview/PreviewEngineLoader.h"

#include "preview/PreviewEngine.h"
#include "preview/webengine/EngineSandbox.h"

#include <QDir>
#include <QPluginLoader>

#include <memory>

QStringList DefaultPreviewPluginFolders(const QString& programDir)
{
    return {QDir::cleanPath(programDir + QStringLiteral("/plugins")),
            QDir::cleanPath(programDir + QLatin1Char('/') + QLatin1String(VELLUMO_RELATIVE_PLUGINDIR))};
}

TPreviewEngineLoader::TPreviewEngineLoader(QStringList folders) : m_folders(std::move(folders)) {}

// The plugin stays loaded: the engine cannot be unloaded from a process once it ran, so the
// loader object goes but never calls unload().
TPreviewEngineLoader::~TPreviewEngineLoader()
{
    delete m_loader;
}

TPreviewEngine* TPreviewEngineLoader::Engine()
{
    if (m_tried) return m_engine;
    m_tried = true;

    // The base name: QPluginLoader adds the platform's prefix and suffix (libNAME.so here).
    auto loader = std::make_unique<QPluginLoader>();
    for (const QString& folder : m_folders) {
        loader->setFileName(folder + QLatin1Char('/') + QLatin1String(PreviewPluginName));
        if (!loader->fileName().isEmpty()) break;
    }
    if (loader->fileName().isEmpty()) {
        m_problem = QStringLiteral("The live preview needs the package vellumo-webpreview (the browser engine), "
                                   "which is not installed; the simple preview is used.");
        return nullptr;
    }
    // Checked before the engine is in the process: it would only fail later, as it starts.
    m_problem = EngineSandboxProblem();
    if (!m_problem.isEmpty()) return nullptr;

    // Every symbol now: a plugin built against another version of the engine fails here, with a
    // message, rather than ending the program at its first preview.
    loader->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QObject* instance = loader->instance();
    auto* engine = qobject_cast<TPreviewEngine*>(instance);
    if (!engine) {
        m_problem = instance ? QStringLiteral("The live preview's plugin %1 is not a browser engine of this version "
                                              "of Vellumo; reinstall the package vellumo-webpreview.")
                                   .arg(loader->fileName())
                             : QStringLiteral("The live preview's browser engine could not be loaded (%1); install "
                                              "the package vellumo-webpreview with its dependencies.")
                                   .arg(loader->errorString());
        return nullptr;
    }
    m_problem = engine->Problem();
    if (!m_problem.isEmpty()) return nullptr;
    m_loader = loader.release();
    m_engine = engine;
    return m_engine;
}

void TPreviewEngineLoader::MarkFailed(const QString& reason)
{
    m_tried = true;
    m_engine = nullptr;
    m_problem = reason;
}
