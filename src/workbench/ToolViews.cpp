// The host's tool views: tabs of the side panel, the bottom area and the right area that features add.

#include "workbench/WorkbenchHost.h"

#include <QIcon>
#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

QWidget* TWorkbenchHost::AddToolView(const TToolView& view)
{
    // An empty or taken id is refused before anything is built, so view.Content keeps whatever
    // parent it had.
    if (view.Id.isEmpty() || ToolView(view.Id)) return nullptr;
    QTabWidget* area = AreaOf(view.Area);
    auto* page = new QWidget(area);
    page->setObjectName(view.Id);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (view.Content) layout->addWidget(view.Content);

    // The tab goes before the first view of its area with a higher order number.
    int index = 0;
    // Counts the area's views whose order is not higher: with 0, 50 and 100 in place, a new 50
    // counts two and goes in at index 2, behind its equal. The list itself stays in order of
    // adding.
    for (const TPlacedView& placed : std::as_const(m_toolViews))
        if (placed.View.Area == view.Area && placed.View.Order <= view.Order) ++index;
    const QIcon icon = QIcon::fromTheme(view.Icon);
    if (view.Area == TToolArea::Side) {
        area->insertTab(index, page, icon, QString());
    } else {
        area->insertTab(index, page, icon, view.Title);
    }
    // The position is looked up again because insertTab appends the page when the index is out of
    // range.
    area->setTabToolTip(area->indexOf(page), view.Title);
    m_toolViews.append({view, page});
    return page;
}

QWidget* TWorkbenchHost::ToolView(const QString& id) const
{
    const auto placed = std::find_if(m_toolViews.cbegin(), m_toolViews.cend(),
                                     [&id](const TPlacedView& view) { return view.View.Id == id; });
    return placed != m_toolViews.cend() ? placed->Page : nullptr;
}

void TWorkbenchHost::ShowToolView(const QString& id)
{
    QWidget* page = ToolView(id);
    if (!page) return;
    ShowEditorView();
    QTabWidget* area = AreaOf(ViewAt(page));
    // Undoes HideBottomArea or HideRightArea; a side panel that is hidden stays hidden.
    if (area != m_widgets.SidePanel) area->show();
    area->setCurrentWidget(page);
}

bool TWorkbenchHost::ToolViewShown(const QString& id) const
{
    QWidget* page = ToolView(id);
    if (!page) return false;
    QTabWidget* area = AreaOf(ViewAt(page));
    // isHidden tells of an explicit hide only, so the view still counts as shown while the welcome
    // view covers it or the window is not up yet.
    return !area->isHidden() && area->currentWidget() == page;
}

void TWorkbenchHost::HideRightArea()
{
    if (m_widgets.RightArea) m_widgets.RightArea->hide();
}

QTabWidget* TWorkbenchHost::AreaOf(TToolArea area) const
{
    switch (area) {
    case TToolArea::Side:
        return m_widgets.SidePanel;
    case TToolArea::Right:
        // A window without a right area (a test's bare host) keeps such views at the bottom.
        if (m_widgets.RightArea) return m_widgets.RightArea;
        break;
    case TToolArea::Bottom:
        break;
    }
    return m_widgets.BottomArea;
}

// Gives the area the view asked for; AreaOf then maps it to a tab widget, which for Right may be
// the bottom one.
TToolArea TWorkbenchHost::ViewAt(QWidget* page) const
{
    for (const TPlacedView& placed : m_toolViews)
        if (placed.Page == page) return placed.View.Area;
    return TToolArea::Side;
}

void TWorkbenchHost::HideBottomArea()
{
    m_widgets.BottomArea->hide();
}
