// The host's tool views: tabs of the side panel and of the bottom area that features add.

#include "workbench/WorkbenchHost.h"

#include <QIcon>
#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

QWidget* TWorkbenchHost::AddToolView(const TToolView& view)
{
    if (view.Id.isEmpty() || ToolView(view.Id)) return nullptr;
    QTabWidget* area = view.Area == TToolArea::Side ? m_widgets.SidePanel : m_widgets.BottomArea;
    auto* page = new QWidget(area);
    page->setObjectName(view.Id);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (view.Content) layout->addWidget(view.Content);

    // The tab goes before the first view of its area with a higher order number.
    int index = 0;
    for (const TPlacedView& placed : std::as_const(m_toolViews))
        if (placed.View.Area == view.Area && placed.View.Order <= view.Order) ++index;
    const QIcon icon = QIcon::fromTheme(view.Icon);
    if (view.Area == TToolArea::Side) {
        area->insertTab(index, page, icon, QString());
    } else {
        area->insertTab(index, page, icon, view.Title);
    }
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
    QTabWidget* area = m_widgets.SidePanel->indexOf(page) >= 0 ? m_widgets.SidePanel : m_widgets.BottomArea;
    if (area == m_widgets.BottomArea) area->show();
    area->setCurrentWidget(page);
}

void TWorkbenchHost::HideBottomArea()
{
    m_widgets.BottomArea->hide();
}
