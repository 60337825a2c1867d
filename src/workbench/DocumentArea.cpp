/*
 * Opens files as tabs of a QTabWidget and turns tab changes and editor reports into document
 * signals. OpenFile picks an opener by extension; the opener adds its page, which is then brought
 * to the front and announced. The set of announced pages gates the signals: a page enters it in
 * NotifyOpened and leaves it when it closes or is destroyed, and reports about pages outside it
 * are dropped.
 */
#include "workbench/DocumentArea.h"

#include "core/Platform.h"

#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>

namespace {

// The file name is cut off first, so a dot in a folder does not count: "/a.b/readme" gives an
// empty key, "x.tar.gz" gives ".GZ".
QString ExtensionKey(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

}  // namespace

TDocumentArea::TDocumentArea(QTabWidget* tabs, QObject* parent) : QObject(parent), m_tabs(tabs)
{
    setObjectName(QStringLiteral("DocumentArea"));
    // A tab that comes to the front before its document is loaded (the first one does as it is
    // added) is announced as active when it is announced as opened.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 once the last tab is gone; widget() then returns null.
        QWidget* page = m_tabs->widget(index);
        if (page && m_announced.contains(page)) emit DocumentActivated(page);
    });
}

void TDocumentArea::RegisterKind(const QStringList& extensions, TOpener opener)
{
    for (const QString& extension : extensions) m_kinds.insert(extension.toUpper(), opener);
}

void TDocumentArea::RegisterDefaultKind(TOpener opener)
{
    m_defaultKind = std::move(opener);
}

TDocumentArea::TOpener TDocumentArea::KindFor(const QString& path) const
{
    const auto kind = m_kinds.constFind(ExtensionKey(path));
    return kind != m_kinds.constEnd() ? *kind : m_defaultKind;
}

bool TDocumentArea::HasKindFor(const QString& path) const
{
    return bool(KindFor(path));
}

QWidget* TDocumentArea::OpenFile(const QString& path, int line, int column)
{
    const TOpener opener = KindFor(path);
    if (!opener) return nullptr;
    QWidget* page = opener(path);
    if (!page) return nullptr;
    // Activation comes first: a new page is not announced yet, so the tab change stays silent and
    // NotifyOpened sends opened before activated. For a page already open, the tab change itself
    // reports the activation and NotifyOpened returns at once.
    Activate(m_tabs->indexOf(page));
    NotifyOpened(page);
    if (line > 0)
        if (TDocumentEditor* editor = DocumentEditorOf(page)) editor->GoTo(line, column);
    return page;
}

int TDocumentArea::AddTab(QWidget* page, const QString& caption)
{
    // A page deleted by someone else is forgotten with it.
    connect(page, &QObject::destroyed, this, [this, page] { m_announced.remove(page); });
    return m_tabs->addTab(page, caption);
}

void TDocumentArea::NotifyOpened(QWidget* page)
{
    if (!page || m_tabs->indexOf(page) < 0 || m_announced.contains(page)) return;
    // Inserted before the signal, so that a listener's edits or saves of this page already get
    // through.
    m_announced.insert(page);
    emit DocumentOpened(page, FileOf(page));
    if (m_tabs->currentWidget() == page) emit DocumentActivated(page);
}

QWidget* TDocumentArea::AnnouncedPageOf(QWidget* widget) const
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (m_announced.contains(w)) return w;
    return nullptr;
}

QString TDocumentArea::FileOf(QWidget* page) const
{
    const TDocumentEditor* editor = DocumentEditorOf(page);
    return editor ? editor->FileName() : QString();
}

void TDocumentArea::NotifyTextChanged(QWidget* widget)
{
    // A load's text comes before the page is announced and is not a change.
    if (QWidget* page = AnnouncedPageOf(widget)) emit DocumentTextChanged(page);
}

void TDocumentArea::NotifySaved(QWidget* widget, const QString& path)
{
    if (QWidget* page = AnnouncedPageOf(widget)) emit DocumentSaved(page, path);
}

int TDocumentArea::Count() const
{
    return m_tabs->count();
}

QWidget* TDocumentArea::Page(int index) const
{
    return m_tabs->widget(index);
}

TDocumentEditor* TDocumentArea::Editor(int index) const
{
    return DocumentEditorOf(m_tabs->widget(index));
}

int TDocumentArea::FindFile(const QString& path) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        const TDocumentEditor* editor = Editor(i);
        // Tabs without a file are skipped, so an unsaved document never matches.
        if (editor && !editor->FileName().isEmpty() && SamePath(editor->FileName(), path)) return i;
    }
    return -1;
}

int TDocumentArea::CurrentIndex() const
{
    return m_tabs->currentIndex();
}

void TDocumentArea::Activate(int index)
{
    if (index >= 0 && index < m_tabs->count()) m_tabs->setCurrentIndex(index);
}

void TDocumentArea::CloseTab(int index)
{
    QWidget* page = m_tabs->widget(index);
    if (!page) return;
    // A listener may close the page itself.
    const QPointer<QWidget> guarded(page);
    // Taken out of the set first: a listener that calls CloseTab again for this page does not
    // cause a second DocumentClosed.
    if (m_announced.remove(page)) emit DocumentClosed(page, FileOf(page));
    if (!guarded) return;
    // The index is looked up again because a listener may have closed or moved other tabs.
    // removeTab does not delete the page, hence the delete after it.
    m_tabs->removeTab(m_tabs->indexOf(page));
    delete page;
}

void TDocumentArea::CloseAll()
{
    // From last to first, so that a removal does not shift the tabs still to be closed.
    for (int i = m_tabs->count() - 1; i >= 0; --i) CloseTab(i);
}

QStringList TDocumentArea::FileNames() const
{
    QStringList names;
    for (int i = 0; i < m_tabs->count(); ++i) {
        const TDocumentEditor* editor = Editor(i);
        // A tab without an editor still gets an entry, which keeps list positions equal to tab
        // indexes.
        names.append(editor ? editor->FileName() : QString());
    }
    return names;
}
