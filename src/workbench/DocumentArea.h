#pragma once
// The document area pcMDI: one tab per open document. Features fill a registry of tab kinds by
// file extension (the HTML editor, the script editor, the image viewer, ...); opening a file asks
// the kind registered for its extension, or the default kind, to put it into a tab.

#include "workbench/DocumentEditor.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTabWidget;
class QWidget;

class TDocumentArea : public QObject {
    Q_OBJECT
public:
    // Opens path in a new tab of the area (through AddTab) and returns its page.
    using TOpener = std::function<QWidget*(const QString& path)>;

    explicit TDocumentArea(QTabWidget* tabs, QObject* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }

    // --- the tab kinds
    // Registers opener for the extensions (".htm", ".php", ...; compared without regard to letter
    // case). A later registration of the same extension replaces the earlier one.
    void RegisterKind(const QStringList& extensions, TOpener opener);
    // The kind used for an extension nobody registered; none by default.
    void RegisterDefaultKind(TOpener opener);
    bool HasKindFor(const QString& path) const;
    // Opens path through the kind of its extension and activates the tab; null (and nothing
    // happens) when no kind takes it. A line (counted from 1) puts the caret there, at column.
    QWidget* OpenFile(const QString& path, int line = 0, int column = 1);

    // --- the tabs
    int AddTab(QWidget* page, const QString& caption);
    int Count() const;
    QWidget* Page(int index) const;
    // The editor of a tab, or null.
    TDocumentEditor* Editor(int index) const;
    // The first tab whose editor has path as its file (the platform's path comparison); -1 if none.
    int FindFile(const QString& path) const;
    int CurrentIndex() const;
    void Activate(int index);
    // Removes and deletes the tab's page. Asks nothing: callers ask their questions first.
    void CloseTab(int index);
    void CloseAll();
    // The file of every tab in order (empty for a tab without an editor or a file).
    QStringList FileNames() const;

private:
    TOpener KindFor(const QString& path) const;

    QTabWidget* m_tabs;
    QHash<QString, TOpener> m_kinds;  // by extension in upper case, with its dot
    TOpener m_defaultKind;
};
