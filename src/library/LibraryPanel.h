#pragma once
// TLibraryPanel: the templates and snippets in the side panel. lvTemplates (slot "tsTemplates")
// lists the page templates, then the script templates; lvSnips (slot "tsSnips") the snippets.
// Both are rebuilt from their folders whenever the side panel's tab changes and after a template
// or snippet was saved. A double-click applies a template to the active document or inserts a
// snippet at its caret; the documents are reached through the host alone.

#include <QObject>
#include <QString>

class QTableWidget;
class TWorkbenchHost;

class TLibraryPanel : public QObject {
    Q_OBJECT
public:
    // Makes both lists (owned by the side panel once placed) and fills them; host owns this object.
    explicit TLibraryPanel(TWorkbenchHost& host);

    QTableWidget* lvTemplates() const { return m_templates; }
    QTableWidget* lvSnips() const { return m_snips; }

    // Refills both lists from the templates and snippets folders.
    void RefreshLibrary();

    // The double-clicks, on the selected item. A page template ("*.html") replaces the text of an
    // active page, a script template ("*.script") that of an active script; the document keeps
    // its own file name. A snippet is inserted at the caret of an active page or script.
    void lvTemplatesDblClick();
    void lvSnipsDblClick();

private:
    // The path of the list's selected item; empty when none is selected.
    static QString SelectedPath(const QTableWidget* list);

    TWorkbenchHost& m_host;
    QTableWidget* m_templates;
    QTableWidget* m_snips;
};
