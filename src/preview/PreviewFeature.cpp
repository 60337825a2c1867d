/*
 * Puts a live preview into the host's right tool area, adds a checkable command that toggles it,
 * and supplies HTML editors with live pages of their own. The panel and those pages share one
 * loader, so the engine is loaded once and a failure marked there holds for all of them. Document
 * activation reaches the panel through FollowFront, and the reasons for a missing engine meet in
 * TellWhy.
 */
#include "preview/PreviewFeature.h"

#include "editors/HTMLEditor.h"
#include "preview/LivePreview.h"
#include "preview/PreviewEngineLoader.h"
#include "project/FileCategory.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QTimer>

namespace PreviewFeatureTexts {
inline constexpr char ViewTitle[] = "Live Preview";
inline constexpr char ViewIcon[] = "view-preview";
inline constexpr char CommandName[] = "actViewLivePreview";
inline constexpr char CommandCaption[] = "Live Preview";
// CommandHint spells this key out as well, so the two have to change together.
inline constexpr char CommandKey[] = "Shift+F12";
inline constexpr char CommandHint[] =
    "[Shift+F12] - Shows the page in front live in the browser engine beside the editor";
inline constexpr char CommandMenu[] = "mnuTools";
inline constexpr char RibbonTab[] = "Tools";
inline constexpr char RibbonPane[] = "Preview";
inline constexpr char FallbackNote[] = "\n\nThe preview shows pages in the simple viewer instead.";
}  // namespace PreviewFeatureTexts

namespace T = PreviewFeatureTexts;

TPreviewFeature::TPreviewFeature(TWorkbenchHost& host, const QStringList& pluginFolders)
    : QObject(&host), m_host(host),
      m_loader(std::make_unique<TPreviewEngineLoader>(
          pluginFolders.isEmpty() ? DefaultPreviewPluginFolders(QCoreApplication::applicationDirPath())
                                  : pluginFolders))
{
    AddPanel();
    AddCommand();
    TframeHTMLEditor::SetLivePageFactory([this](TframeHTMLEditor& frame) { return MakeLivePage(frame); });
}

TPreviewFeature::~TPreviewFeature()
{
    // The factory belongs to the editor class and its lambda captures this, so it is cleared
    // before anything it uses is torn down.
    TframeHTMLEditor::SetLivePageFactory(nullptr);
    // The engine's widgets go before the loader that holds their plugin.
    for (const QPointer<TLivePreview>& page : std::as_const(m_livePages)) delete page.data();
    delete m_panel.data();
}

TLivePreview* TPreviewFeature::Panel() const
{
    return m_panel;
}

void TPreviewFeature::AddPanel()
{
    m_panel = new TLivePreview(m_host, *m_loader);
    TToolView view;
    view.Id = QLatin1String(LivePreviewViewId);
    view.Title = QLatin1String(T::ViewTitle);
    view.Icon = QLatin1String(T::ViewIcon);
    view.Area = TToolArea::Right;
    view.Content = m_panel;
    m_host.AddToolView(view);
    connect(m_panel, &TLivePreview::EngineUnavailable, this, &TPreviewFeature::TellWhy);

    TDocumentArea& documents = m_host.Documents();
    connect(&documents, &TDocumentArea::DocumentActivated, this, &TPreviewFeature::FollowFront);
    // DocumentActivated tells only of later changes, so a document already in front is passed on
    // by hand.
    if (documents.CurrentIndex() >= 0) FollowFront(documents.Page(documents.CurrentIndex()));
}

void TPreviewFeature::AddCommand()
{
    TFeatureCommand command;
    command.Name = QLatin1String(T::CommandName);
    command.Caption = QLatin1String(T::CommandCaption);
    command.Key = QLatin1String(T::CommandKey);
    command.Hint = QLatin1String(T::CommandHint);
    command.Icon = QLatin1String(T::ViewIcon);
    command.Place.Menu = QLatin1String(T::CommandMenu);
    command.Place.RibbonTab = QLatin1String(T::RibbonTab);
    command.Place.RibbonPane = QLatin1String(T::RibbonPane);
    command.Handler = [this] { TogglePanel(); };
    const TCommandRegistration registration = m_host.AddCommand(command);
    m_command = registration.Action;
    m_refusal = registration.Refusal;
    // Without an action there is no check mark to keep; m_refusal holds the host's answer and the
    // panel itself stays usable.
    if (!m_command) return;
    m_command->setCheckable(true);
    // The area's "X" hides it too: the check mark follows the area, not the command.
    if (QTabWidget* area = m_host.RightArea() ? m_host.RightArea() : m_host.BottomArea()) {
        // Two sources are needed: the filter sees the area shown or hidden as a whole,
        // currentChanged sees another tab chosen inside it.
        area->installEventFilter(this);
        connect(area, &QTabWidget::currentChanged, this, &TPreviewFeature::SyncCheck);
    }
    SyncCheck();
}

bool TPreviewFeature::eventFilter(QObject* watched, QEvent* event)
{
    // The ToParent events come when the area itself is explicitly shown or hidden, not when its
    // window is. The event is only observed and goes on to the area.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) SyncCheck();
    return QObject::eventFilter(watched, event);
}

void TPreviewFeature::TogglePanel()
{
    const QString id = QLatin1String(LivePreviewViewId);
    if (m_host.ToolViewShown(id)) m_host.HideRightArea();
    else m_host.ShowToolView(id);
    // A checkable action flips its own mark when triggered, so the mark is set again from what the
    // host reports.
    SyncCheck();
}

void TPreviewFeature::SyncCheck()
{
    if (m_command) m_command->setChecked(m_host.ToolViewShown(QLatin1String(LivePreviewViewId)));
}

void TPreviewFeature::FollowFront(QWidget* page)
{
    const TDocumentEditor* editor = page ? DocumentEditorOf(page) : nullptr;
    // Returning without calling Follow keeps the panel on its last page, also when no document is
    // in front.
    if (!editor || editor->Kind() != tkHtml) return;
    // An untitled page has no file name to judge by, so its editor kind alone lets it through.
    const QString file = editor->FileName();
    // A style sheet in front leaves its page shown, so its edits show as they are typed.
    if (!file.isEmpty() && FileCategory(file) != fcHtml) return;
    m_panel->Follow(page);
}

QWidget* TPreviewFeature::MakeLivePage(TframeHTMLEditor& frame)
{
    // Asked before a widget is made: without an engine the editor gets null here instead of a
    // TLivePreview running its own fallback viewer.
    if (!m_loader->Engine()) {
        TellWhy(m_loader->Problem());
        return nullptr;
    }
    auto* live = new TLivePreview(m_host, *m_loader);
    live->Follow(&frame);
    // Pages deleted since the last call have left null entries; dropping them keeps the list from
    // growing with each page made.
    m_livePages.removeIf([](const QPointer<TLivePreview>& page) { return page.isNull(); });
    m_livePages.append(live);
    // The frame puts its old viewer back when the live page goes.
    connect(live, &TLivePreview::EngineUnavailable, this, [this, live](const QString& reason) {
        TellWhy(reason);
        // The signal is emitted from inside live's UseFallback, whose caller may still refresh the
        // widget afterwards, so it must outlive this call.
        live->deleteLater();
    });
    return live;
}

void TPreviewFeature::TellWhy(const QString& reason)
{
    if (m_told) return;
    // Set before the timer fires, so a second report in the same turn of the event loop adds no
    // second message; later reasons are dropped for the life of this object.
    m_told = true;
    // Not from inside the show or the page switch that found it out: a message box runs an event
    // loop of its own.
    QTimer::singleShot(0, this,
                       [this, reason] { m_host.Prompter().ShowMessage(reason + QLatin1String(T::FallbackNote)); });
}

TPreviewFeature* InstallPreviewFeature(TWorkbenchHost& host, const QStringList& pluginFolders)
{
    // The host becomes the QObject parent and deletes the feature, so the caller must not keep the
    // pointer beyond the host.
    return new TPreviewFeature(host, pluginFolders);
}
