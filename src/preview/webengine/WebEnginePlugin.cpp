#include "preview/webengine/WebEnginePlugin.h"

#include "preview/PreviewSite.h"
#include "preview/webengine/EngineSandbox.h"
#include "preview/webengine/WebPreviewView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

// The engine's own set-up of the OpenGL context its pages share with the program's windows
// (exported by Qt WebEngine Core, declared in its private headers). Loaded before the application
// object exists, the engine runs it by itself; loaded later, as this plugin is, it only warns and
// its first page crashes. The program could have Qt make the shared context at start-up instead
// (Qt::AA_ShareOpenGLContexts), but that loads the OpenGL drivers (~55 MB) into every start,
// preview or not.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

// Answers the loads of the preview scheme, each through the resolver of the view that made it.
class TWebPreviewSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    explicit TWebPreviewSchemeHandler(TWebEnginePlugin* plugin) : QWebEngineUrlSchemeHandler(plugin), m_plugin(plugin)
    {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        bool numbered = false;
        const quint64 id = job->requestHeaders().value(WebPreviewViewHeader).toULongLong(&numbered);
        const TWebPreviewView* view = numbered ? m_plugin->ViewOf(id) : nullptr;
        if (!view) {
            // A request of no view of ours (a worker's, or of a view just deleted).
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        TPreviewReply reply = view->Resolve(job->requestUrl());
        if (!reply.Found) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(std::move(reply.Body));
        job->reply(reply.MimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream") : reply.MimeType, body);
    }

private:
    TWebEnginePlugin* m_plugin;
};

TWebEnginePlugin::TWebEnginePlugin()
{
    // The scheme must be known before the engine makes its first profile or page; the plugin is
    // made once per process, before any view.
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(PreviewScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        QtWebEngineCore::initialize();
        return true;
    }();
    Q_UNUSED(registered);
}

TWebEnginePlugin::~TWebEnginePlugin() = default;

QString TWebEnginePlugin::Problem() const
{
    const QString sandbox = EngineSandboxProblem();
    if (!sandbox.isEmpty()) return sandbox;
    // The engine draws pages in a helper program of its own, packaged apart from its libraries.
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty())
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    if (!QFileInfo(helper).isExecutable())
        return QStringLiteral("The live preview needs the browser engine's helper program %1, which is not installed "
                              "(Debian package libqt6webenginecore6-bin).")
            .arg(helper);
    return {};
}

QWebEngineProfile* TWebEnginePlugin::Profile()
{
    if (m_profile) return m_profile;
    // No storage name: off the record, nothing kept on disk. The application owns it, so it goes
    // after every window and its pages, and before the engine shuts down.
    m_profile = new QWebEngineProfile(QCoreApplication::instance());
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_handler = new TWebPreviewSchemeHandler(this);
    m_profile->installUrlSchemeHandler(PreviewScheme, m_handler);
    return m_profile;
}

TPreviewView* TWebEnginePlugin::CreateView(TPreviewEvents events, QWidget* parent)
{
    const quint64 id = m_nextId++;
    auto* view = new TWebPreviewView(std::move(events), this, Profile(), id, parent);
    m_views.insert(id, view);
    return view;
}
