/*
 * Fills two tables from the profile's template and snippet folders and applies a double-clicked
 * entry to the current document. RefreshLibrary rebuilds both tables at construction and again
 * whenever the host signals a side panel or library change. Fill keeps each entry's path under
 * PathRole in the first cell, and SelectedPath reads it back for the double-click handlers, so the
 * handlers do not depend on the visible text. Changes to the editor run inside the host's
 * RunCommand.
 */
#include "library/LibraryPanel.h"

#include "core/FileIO.h"
#include "library/TemplateLibrary.h"
#include "workbench/DocumentArea.h"
#include "workbench/DocumentEditor.h"
#include "workbench/WorkbenchHost.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QTableWidget>

namespace {

const QStringList Columns = {QStringLiteral("Name"), QStringLiteral("Filename")};
constexpr int NameWidth = 150;
constexpr int FilenameWidth = 255;
constexpr int PathRole = Qt::UserRole;

QIcon KindIcon(TLibraryKind kind)
{
    // Without a default label a compiler can warn when a new kind is not handled here; snippets
    // leave the switch for the shared return.
    switch (kind) {
    case TLibraryKind::PageTemplate:
        return QIcon::fromTheme(QStringLiteral("text-html"));
    case TLibraryKind::ScriptTemplate:
        return QIcon::fromTheme(QStringLiteral("text-x-script"));
    case TLibraryKind::Snippet:
        break;
    }
    return QIcon::fromTheme(QStringLiteral("code-context"));
}

// A read-only report list: grid lines, whole rows selected one at a time, the two columns.
QTableWidget* MakeList(const QString& name, QWidget* parent)
{
    auto* list = new QTableWidget(0, int(Columns.size()), parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(Columns);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    // Long paths are cut at the column edge instead of being shortened with dots.
    list->setTextElideMode(Qt::ElideNone);
    list->verticalHeader()->setVisible(false);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setHighlightSections(false);
    list->setColumnWidth(0, NameWidth);
    list->setColumnWidth(1, FilenameWidth);
    return list;
}

void Fill(QTableWidget* list, const QList<TLibraryItem>& items)
{
    // Deletes the old cell items but keeps the header labels, which clear() would remove too. The
    // table owns each item given to setItem, so nothing else has to free them.
    list->clearContents();
    list->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        const TLibraryItem& item = items[row];
        auto* name = new QTableWidgetItem(KindIcon(item.Kind), item.Name);
        name->setData(PathRole, item.Path);
        list->setItem(row, 0, name);
        list->setItem(row, 1, new QTableWidgetItem(item.Path));
    }
}

}  // namespace

TLibraryPanel::TLibraryPanel(TWorkbenchHost& host)
    : QObject(&host), m_host(host), m_templates(MakeList(QStringLiteral("lvTemplates"), host.Window())),
      m_snips(MakeList(QStringLiteral("lvSnips"), host.Window()))
{
    setObjectName(QStringLiteral("LibraryPanel"));
    connect(m_templates, &QTableWidget::cellDoubleClicked, this, [this] { lvTemplatesDblClick(); });
    connect(m_snips, &QTableWidget::cellDoubleClicked, this, [this] { lvSnipsDblClick(); });
    connect(&m_host, &TWorkbenchHost::SidePanelChanged, this, &TLibraryPanel::RefreshLibrary);
    connect(&m_host, &TWorkbenchHost::LibraryChanged, this, &TLibraryPanel::RefreshLibrary);
    // The signals report only later changes, so the first fill is made directly.
    RefreshLibrary();
}

void TLibraryPanel::RefreshLibrary()
{
    // The profile is asked for on each refresh, so changed folders take effect with the next one.
    const TProfileRecord& profile = m_host.Profile();
    Fill(m_templates, LibraryTemplates(profile.TemplatesFolder));
    Fill(m_snips, LibrarySnippets(profile.SnippetsFolder));
}

QString TLibraryPanel::SelectedPath(const QTableWidget* list)
{
    // Selecting a row yields the items of both columns. Whichever comes first gives the row, and
    // column 0 of that row holds the path: (3,0) and (3,1) both lead to (3,0).
    const QList<QTableWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return QString();
    const QTableWidgetItem* name = list->item(selected.first()->row(), 0);
    return name ? name->data(PathRole).toString() : QString();
}

void TLibraryPanel::lvTemplatesDblClick()
{
    const TDocumentArea& documents = m_host.Documents();
    TDocumentEditor* editor = documents.Editor(documents.CurrentIndex());
    const QString path = SelectedPath(m_templates);
    if (!editor || path.isEmpty()) return;
    const QString extension = QFileInfo(path).suffix().toUpper();
    // The suffix is upper-cased before comparing, so "page.html" and "page.HTML" both fit an HTML
    // document, and neither fits a script document.
    const bool fits = (editor->Kind() == tkHtml && extension == QLatin1String("HTML")) ||
                      (editor->Kind() == tkScript && extension == QLatin1String("SCRIPT"));
    if (!fits) return;
    // The template becomes the text; the document stays the file it was. A template that cannot be
    // read is reported, and the document keeps its text.
    m_host.RunCommand([&] { editor->ApplyTemplate(path); });
}

void TLibraryPanel::lvSnipsDblClick()
{
    const TDocumentArea& documents = m_host.Documents();
    TDocumentEditor* editor = documents.Editor(documents.CurrentIndex());
    const QString path = SelectedPath(m_snips);
    // Unlike a template, a snippet is not matched by extension: both document kinds take any entry
    // of the list.
    if (!editor || path.isEmpty() || (editor->Kind() != tkHtml && editor->Kind() != tkScript)) return;
    // A snippet that has gone since the list was filled inserts nothing.
    if (!QFileInfo::exists(path)) return;
    // The file is read inside the lambda so that an EInOutError from ReadRegularFile is raised
    // under RunCommand, and before the editor is touched.
    m_host.RunCommand([&] { editor->InsertText(LibrarySnippetText(ReadRegularFile(path))); });
}
