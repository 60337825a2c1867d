#pragma once
// The document area pcMDI: one tab per open document. Features fill a registry of tab kinds by
// file extension (the HTML editor, the script editor, the image viewer, ...); opening a file asks
// the kind registered for its extension, or the default kind, to put it into a tab.
//
// The area tells what happens to its documents: a document opened, came to the front, had its
// text changed, was saved, was closed. A page is announced as opened once its document is loaded;
// the other signals of a page come only after that one, and DocumentClosed is its last. The
// editors report their changes and saves through the Notify functions.

#include "workbench/DocumentEditor.h"

#include <QHash>
#include <QObject>
#include <QSet>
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
    // happens) when no kind takes it. A file open already is the kind's to find: its opener gives
    // back the tab that holds it. A line (counted from 1) puts the caret there, at column.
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
    // Removes and deletes the tab's page, after DocumentClosed. Asks nothing: callers ask their
    // questions first.
    void CloseTab(int index);
    void CloseAll();
    // The file of every tab in order (empty for a tab without an editor or a file).
    QStringList FileNames() const;

    // --- what the editors report
    // The document of a page added with AddTab is loaded (or a new one is ready): DocumentOpened,
    // then DocumentActivated when its tab is in front. Once per page; OpenFile does it itself.
    void NotifyOpened(QWidget* page);
    // The text of the document in widget's page (the page or a widget inside it) changed.
    void NotifyTextChanged(QWidget* widget);
    // The document in widget's page was written to path.
    void NotifySaved(QWidget* widget, const QString& path);

signals:
    // path is the document's file, empty for a new page never saved.
    void DocumentOpened(QWidget* page, const QString& path);
    void DocumentActivated(QWidget* page);
    // Sent after edits (typing, undo, a reload; the editors send one for the edits of one turn of
    // the event loop): listeners that do more than note it wait for a pause themselves.
    void DocumentTextChanged(QWidget* page);
    void DocumentSaved(QWidget* page, const QString& path);
    // The page is still there, with its editor; it is deleted right after.
    void DocumentClosed(QWidget* page, const QString& path);

private:
    TOpener KindFor(const QString& path) const;
    // The announced page that is widget or holds it; null if none.
    QWidget* AnnouncedPageOf(QWidget* widget) const;
    QString FileOf(QWidget* page) const;

    QTabWidget* m_tabs;
    QHash<QString, TOpener> m_kinds;  // by extension in upper case, with its dot
    TOpener m_defaultKind;
    QSet<QWidget*> m_announced;  // the pages DocumentOpened was sent for, until they close
};
