#include "preview/LivePreview.h"

#include "core/Platform.h"
#include "editors/EditorPreferences.h"
#include "editors/HtmlPreview.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewSite.h"
#include "project/FileCategory.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>

#include <optional>

namespace LivePreviewTexts {
inline constexpr char NoPage[] = "No page to preview";
}  // namespace LivePreviewTexts

namespace T = LivePreviewTexts;

namespace {

// The pages a link to a folder shows, as a web server would pick them.
const char* const FolderPages[] = {"index.html", "index.htm", "index.php"};

QUrl Bare(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
}

}  // namespace

TLivePreview::TLivePreview(TWorkbenchHost& host, TPreviewEngineLoader& loader, QWidget* parent)
    : QWidget(parent), m_host(host), m_loader(loader)
{
    setObjectName(QStringLiteral("LivePreview"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_empty = new QLabel(QLatin1String(T::NoPage));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setEnabled(false);
    m_stack->addWidget(m_empty);

    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(RefreshDelayMs);
    connect(m_delay, &QTimer::timeout, this, &TLivePreview::RefreshWhenShown);

    TDocumentArea& documents = host.Documents();
    connect(&documents, &TDocumentArea::DocumentTextChanged, this, [this](QWidget* page) {
        if (Concerns(page)) m_delay->start();
    });
    connect(&documents, &TDocumentArea::DocumentSaved, this, [this](QWidget* page, const QString& path) {
        // The text shown is the saved one already; only a new name moves the page's address.
        if (page == m_page && !SamePath(path, m_shownFile)) RefreshWhenShown();
    });
    connect(&documents, &TDocumentArea::DocumentClosed, this, [this](QWidget* page) {
        if (page == m_page) Follow(nullptr);
    });
    // The project's tags, its source root (and so the page's site), or the project itself
    // changed: the page expands and resolves anew.
    const auto projectChanged = [this] {
        if (m_page) RefreshWhenShown();
    };
    connect(&host, &TWorkbenchHost::ProjectOpened, this, projectChanged);
    connect(&host, &TWorkbenchHost::ProjectSaved, this, projectChanged);
    connect(&host, &TWorkbenchHost::ProjectClosed, this, projectChanged);
}

TLivePreview::~TLivePreview()
{
    // The view goes first, while everything its events reach is still there.
    if (m_view) delete m_view->Widget();
}

void TLivePreview::Follow(QWidget* documentPage)
{
    if (documentPage == m_page) return;
    m_page = documentPage;
    // Addresses new to the engine: the page asks for each of its files, none comes from what
    // the engine kept of the page shown before (an edited style sheet would not show).
    ++m_generation;
    m_requested.clear();
    m_served.clear();
    m_delay->stop();
    RefreshWhenShown();
}

void TLivePreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MakeViewer();
    // Shown again by the program (a page or panel brought to the front): the files around the
    // page may have changed meanwhile, and a reload in place costs little. A window restored by
    // the desktop shows what it showed unless an edit is waiting.
    if (!event->spontaneous() || m_stale) Refresh();
}

void TLivePreview::MakeViewer()
{
    if (m_viewerMade) return;
    m_viewerMade = true;
    TPreviewEngine* engine = m_loader.Engine();
    if (!engine) {
        UseFallback(m_loader.Problem());
        return;
    }
    TPreviewEvents events;
    events.Resolve = [this](const QUrl& url) { return Resolve(url); };
    // Opening a tab or asking the user waits until the engine has finished telling of the click.
    events.LinkClicked = [this](const QUrl& url) { QTimer::singleShot(0, this, [this, url] { LinkClicked(url); }); };
    events.Loaded = [this](bool ok) {
        if (ok) emit Refreshed();
    };
    events.Failed = [this](const QString& reason, bool engineDown) {
        // A page that crashes its process takes down this view only.
        if (engineDown) m_loader.MarkFailed(reason);
        QTimer::singleShot(0, this, [this, reason] {
            UseFallback(reason);
            RefreshWhenShown();
        });
    };
    m_view = engine->CreateView(std::move(events), this);
    m_stack->addWidget(m_view->Widget());
}

void TLivePreview::UseFallback(const QString& reason)
{
    if (m_fallback) return;
    if (m_view) {
        QWidget* widget = m_view->Widget();
        m_view = nullptr;
        delete widget;
    }
    m_fallback = new THtmlPreview;
    m_fallback->setObjectName(QStringLiteral("htmLivePreview"));
    FollowPreviewScheme(*m_fallback, m_host);
    m_fallback->SetImageRequest([this](const QString& address) {
        const TPreviewSource source = Source(false);
        const QUrl url = PreviewUrlOf(source.Root, source.PagePath).resolved(QUrl(address));
        if (url.scheme() != QLatin1String(PreviewScheme)) return QImage();
        const TPreviewReply reply = Resolve(url);
        return reply.Found ? QImage::fromData(reply.Body) : QImage();
    });
    connect(m_fallback, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.toString().startsWith(QLatin1Char('#'))) {
            m_fallback->scrollToAnchor(link.fragment());
            return;
        }
        const TPreviewSource source = Source(false);
        LinkClicked(PreviewUrlOf(source.Root, source.PagePath).resolved(link));
    });
    m_stack->addWidget(m_fallback);
    emit EngineUnavailable(reason);
}

void TLivePreview::Refresh()
{
    m_delay->stop();
    if (!m_viewerMade) {
        // Nothing of the engine before the first show.
        m_stale = true;
        return;
    }
    m_stale = false;
    const TDocumentEditor* editor = m_page ? DocumentEditorOf(m_page) : nullptr;
    if (!editor || editor->Kind() != tkHtml) {
        m_shownFile.clear();
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_shownFile = editor->FileName();
    // Once per refresh, not for each file the page loads: it reads the project file.
    m_root = PreviewRootFor(m_shownFile, m_host.ProjectFile());
    if (m_fallback) {
        ShowInFallback();
        return;
    }
    m_stack->setCurrentWidget(m_view->Widget());
    const TPreviewSource source = Source(false);
    m_view->Show(PreviewUrlOf(source.Root, source.PagePath, m_generation));
}

void TLivePreview::RefreshWhenShown()
{
    if (isVisible()) Refresh();
    else m_stale = true;
}

void TLivePreview::ShowInFallback()
{
    m_served = ExpandedPreviewPage(Source(true));
    // A new document starts at the top; the reader stays where they were.
    QScrollBar* bar = m_fallback->verticalScrollBar();
    const int at = bar->value();
    m_fallback->ShowHtml(HtmlTextOf(m_served));
    bar->setValue(at);
    m_stack->setCurrentWidget(m_fallback);
    emit Refreshed();
}

TPreviewSource TLivePreview::Source(bool withPage) const
{
    TPreviewSource source;
    const TDocumentEditor* editor = m_page ? DocumentEditorOf(m_page) : nullptr;
    if (editor) source.PagePath = editor->FileName();
    source.ProjectFile = m_host.ProjectFile();
    source.SettingsFile = m_host.Profile().SettingsFile;
    source.Root = m_root;
    if (withPage && editor) source.PageBytes = editor->SaveBytes();
    TWorkbenchHost* host = &m_host;
    source.Now = [host] { return host->Now(); };
    source.OpenDocumentBytes = [host](const QString& path) -> std::optional<QByteArray> {
        TDocumentArea& documents = host->Documents();
        const int index = documents.FindFile(path);
        const TDocumentEditor* open = index < 0 ? nullptr : documents.Editor(index);
        // A picture's tab and a tab that only names its file hold no text: the file answers.
        if (!open || open->Kind() == tkImage || !open->Saves()) return std::nullopt;
        return open->SaveBytes();
    };
    return source;
}

TPreviewReply TLivePreview::Resolve(const QUrl& url)
{
    TPreviewSource source = Source(false);
    const QUrl bare = Bare(url);
    const QString path = PreviewPathOf(source.Root, bare);
    const bool isPage = m_page && (bare == PreviewUrlOf(source.Root, source.PagePath, m_generation) ||
                                   (!source.PagePath.isEmpty() && SamePath(path, source.PagePath)));
    if (isPage) {
        source = Source(true);
    } else if (!path.isEmpty()) {
        const bool known = std::any_of(m_requested.cbegin(), m_requested.cend(),
                                       [&path](const QString& requested) { return SamePath(requested, path); });
        if (!known) m_requested.append(path);
    }
    TPreviewReply reply = ResolvePreviewRequest(source, url);
    if (isPage) m_served = reply.Body;
    return reply;
}

bool TLivePreview::Concerns(QWidget* page) const
{
    if (!m_page) return false;
    if (page == m_page) return true;
    const TDocumentEditor* editor = DocumentEditorOf(page);
    const QString file = editor ? editor->FileName() : QString();
    if (file.isEmpty()) return false;
    if (std::any_of(m_requested.cbegin(), m_requested.cend(),
                    [&file](const QString& requested) { return SamePath(requested, file); }))
        return true;
    // The engine keeps the files it loaded for a while: a style sheet the page did not ask for
    // at its last refresh (it came from that store) still counts when it lies in the site.
    const int category = FileCategory(file);
    return (category == fcStyleSheet || category == fcScript) && !m_root.isEmpty() &&
           !PreviewUrlOf(m_root, file).isEmpty();
}

void TLivePreview::LinkClicked(const QUrl& url)
{
    if (url.scheme() != QLatin1String(PreviewScheme)) {
        OpenInBrowser(m_host, url);
        return;
    }
    const TPreviewSource source = Source(false);
    const QString path = PreviewPathOf(source.Root, Bare(url));
    if (path.isEmpty()) {
        // No file of the site (an untitled page without a project has no folder to look in).
        m_host.Prompter().ShowMessage(ViewerMissingText(Bare(url).path()));
        return;
    }
    OpenSiteFile(path);
}

void TLivePreview::OpenSiteFile(const QString& path)
{
    QString file = path;
    if (QFileInfo(file).isDir()) {
        for (const char* name : FolderPages) {
            const QString page = QDir(file).filePath(QLatin1String(name));
            if (QFileInfo(page).isFile()) {
                file = page;
                break;
            }
        }
    }
    TDocumentArea& documents = m_host.Documents();
    const QFileInfo info(file);
    // The program's own kinds of file open in their tab (one open already comes to the front);
    // anything else goes to the program the desktop has for it.
    const bool ours = documents.HasKindFor(file) && FileCategory(file) != fcOther;
    if (documents.FindFile(file) >= 0 || (ours && info.isFile())) {
        documents.OpenFile(file);
        return;
    }
    if (info.exists()) {
        OpenInBrowser(m_host, QUrl::fromLocalFile(file));
        return;
    }
    m_host.Prompter().ShowMessage(ViewerMissingText(QDir::toNativeSeparators(file)));
}
