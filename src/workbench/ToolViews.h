#pragma once
// Tool views: panels that features add to the main window, either as a tab of the side panel
// (pcTools, left of the documents), as a tab of the bottom area (pcBottom, above the log pane) or
// as a tab of the area right of the documents (pcRight, where a page's live preview sits).
// The project tree, the templates, the snippets and the file browser are side-panel views; the
// results pane is the first bottom view.

#include <QString>

class QWidget;

enum class TToolArea {
    Side,
    Bottom,
    Right
};

struct TToolView {
    QString Id;     // the tab page's objectName ("tsProject"), unique
    QString Title;  // the tab's caption in the bottom area, its tool tip in the side panel
    QString Icon;   // freedesktop icon name; the side panel shows only the icon
    TToolArea Area = TToolArea::Side;
    // Views stand in the order of this number (then of adding).
    int Order = 100;
    // The view's widget; the host puts it into the tab page and owns it from then on.
    QWidget* Content = nullptr;
};
