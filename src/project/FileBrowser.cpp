#include "project/FileBrowser.h"

#include "core/SysHelpers.h"
#include "project/BrowserRoot.h"
#include "project/ProjectTree.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

const QString TFileBrowser::KnownTypesMask =
    QStringLiteral("*.html;*.htm;*.xhtml;*.php;*.css;*.js;*.tips;*.pl;*.pm;*.cgi");
// Every file: "*.*" would leave out the names without a dot.
const QString TFileBrowser::AnyFileMask = QStringLiteral("*");

// Keeps, of the whole file system, the chain of folders from the top down to one folder (the
// chain's end), so that a view can show that folder whatever else the file system holds. Over
// the folder tree it keeps everything below the end too, and the tree shows the end as its one
// top node; over the file list it keeps every file, and the list shows the end's files. The file
// system models drop rows that their filters reject, so the folders on the chain are kept by
// the models' filters and left out here instead.
class TFolderChainFilter : public QSortFilterProxyModel {
public:
    enum TKeep {
        FoldersBelow,
        Files
    };

    TFolderChainFilter(TKeep keep, QObject* parent) : QSortFilterProxyModel(parent), m_keep(keep) {}

    // folder in clean form ("/" or without a trailing separator); empty lets nothing through.
    void SetChainEnd(const QString& folder)
    {
        m_end = folder;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_end.isEmpty()) return false;
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = model->index(row, 0, parent);
        const QString path = model->filePath(index);
        const auto within = [](const QString& inner, const QString& outer) {
            return inner == outer ||
                   inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
        };
        if (within(m_end, path)) return true;
        return m_keep == Files ? !model->isDir(index) : within(path, m_end);
    }

private:
    TKeep m_keep;
    QString m_end;
};

namespace {

const QString SourceRootItem = QStringLiteral("Source Root");
const QString DestinationRootItem = QStringLiteral("Destination Root");
const QString KnownTypesItem = QStringLiteral("All Known Types");
const QString AnyFileItem = QStringLiteral("Any File");

// Folders show the project tree's closed folder, and its open folder while selected.
class TFolderDelegate : public QStyledItemDelegate {
public:
    explicit TFolderDelegate(QObject* parent) : QStyledItemDelegate(parent)
    {
        const QIcon closed = TProjectTree::TreeImage(0);
        const QIcon open = TProjectTree::TreeImage(1);
        for (const int size : {16, 22, 32}) {
            m_icon.addPixmap(closed.pixmap(size, size), QIcon::Normal);
            m_icon.addPixmap(open.pixmap(size, size), QIcon::Selected);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = m_icon;
    }

private:
    QIcon m_icon;
};

// A folder path in the model's form: "/" separated, no trailing separator but for the top.
QString ModelPath(const QString& folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

}  // namespace

TFileBrowser::TFileBrowser(TWorkbenchHost& host) : m_host(host)
{
    setObjectName(QStringLiteral("FileBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_cboBrowser = new QComboBox(this);
    m_cboBrowser->setObjectName(QStringLiteral("cboBrowser"));
    m_cboBrowser->addItems({SourceRootItem, DestinationRootItem});
    layout->addWidget(m_cboBrowser);

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    // By name, as the desktop's file managers show folders; the file system's own order is none.
    m_folders->sort(0, Qt::AscendingOrder);
    m_chain = new TFolderChainFilter(TFolderChainFilter::FoldersBelow, this);
    m_chain->setSourceModel(m_folders);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("ShellTreeView1"));
    m_tree->setModel(m_chain);
    for (int column = 1; column < m_folders->columnCount(); ++column) m_tree->setColumnHidden(column, true);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setMouseTracking(true);
    m_tree->setItemDelegate(new TFolderDelegate(m_tree));
    layout->addWidget(m_tree, 1);

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("FilterComboBox1"));
    m_filter->addItem(KnownTypesItem, KnownTypesMask);
    m_filter->addItem(AnyFileItem, AnyFileMask);
    layout->addWidget(m_filter);

    m_files = new QFileSystemModel(this);
    // Folders pass the model's filter (the mask applies to files only) and the list's chain
    // filter leaves them out.
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_files->setNameFilterDisables(false);
    m_files->setReadOnly(true);
    m_files->sort(0, Qt::AscendingOrder);
    m_fileChain = new TFolderChainFilter(TFolderChainFilter::Files, this);
    m_fileChain->setSourceModel(m_files);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("ShellListView1"));
    m_list->setModel(m_fileChain);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    ApplyMask();

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowFolder(current); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { ApplyMask(); });
    connect(m_cboBrowser, &QComboBox::currentIndexChanged, this,
            [this] { m_host.RunCommand([this] { cboBrowserChange(); }); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TFileBrowser::OpenListItem);
    // The list's folder can drop out of the model while the model refreshes its parents.
    connect(m_fileChain, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_listed.isEmpty() && !m_list->rootIndex().isValid()) ListFolder(m_listed);
    });

    // The root follows the project: its source root when it opens, the top of the file system
    // (where the browser starts) when it closes.
    connect(&m_host, &TWorkbenchHost::ProjectOpened, this, [this] {
        const QSignalBlocker blocker(m_cboBrowser);
        m_cboBrowser->setCurrentIndex(int(TBrowserRoot::Source));
        SetRoot(m_host.BrowserRoot());
    });
    connect(&m_host, &TWorkbenchHost::ProjectClosed, this, [this] { SetRoot(QDir::rootPath()); });

    SetRoot(QDir::rootPath());
    m_host.AddToolView({QStringLiteral("tsBrowser"), QStringLiteral("File Browser"),
                        QStringLiteral("system-file-manager"), TToolArea::Side, 40, this});
}

void TFileBrowser::SetRoot(const QString& folder)
{
    m_root = AddBackslash(folder);
    const QString path = ModelPath(folder);
    if (folder.isEmpty() || !QFileInfo(path).isDir()) {
        m_chain->SetChainEnd(QString());
        m_tree->setRootIndex(QModelIndex());
        ShowFolder(QModelIndex());
        return;
    }
    m_folders->setRootPath(path);
    m_chain->SetChainEnd(path);
    const QModelIndex top = m_folders->index(path);
    m_tree->setRootIndex(m_chain->mapFromSource(top.parent()));
    const QModelIndex rootNode = m_chain->mapFromSource(top);
    m_tree->setCurrentIndex(rootNode);
    m_tree->expand(rootNode);
    // The root may have been selected already.
    ShowFolder(rootNode);
}

QString TFileBrowser::SelectedFolder() const
{
    return m_listed.isEmpty() ? QString() : AddBackslash(QDir::toNativeSeparators(m_listed));
}

void TFileBrowser::SelectFolder(const QString& folder)
{
    const QModelIndex index = m_chain->mapFromSource(m_folders->index(ModelPath(folder)));
    if (index.isValid()) m_tree->setCurrentIndex(index);
}

void TFileBrowser::ShowFolder(const QModelIndex& treeIndex)
{
    ListFolder(treeIndex.isValid() ? m_folders->filePath(m_chain->mapToSource(treeIndex)) : QString());
}

void TFileBrowser::ListFolder(const QString& path)
{
    m_listed = path;
    m_fileChain->SetChainEnd(path);
    m_list->setRootIndex(path.isEmpty() ? QModelIndex() : m_fileChain->mapFromSource(m_files->setRootPath(path)));
}

void TFileBrowser::ApplyMask()
{
    m_files->setNameFilters(m_filter->currentData().toString().split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void TFileBrowser::cboBrowserChange()
{
    const QString project = m_host.ProjectFile();
    const int index = m_cboBrowser->currentIndex();
    if (project.isEmpty() || index < 0) return;
    SetRoot(BrowserRootFolder(project, TBrowserRoot(index)));
}

void TFileBrowser::OpenListItem(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != m_fileChain) return;
    const QModelIndex file = m_fileChain->mapToSource(index);
    if (m_files->isDir(file)) return;
    const QString path = SelectedFolder() + m_files->fileName(file);
    m_host.RunCommand([this, path] { m_host.Documents().OpenFile(path); });
}

bool TFileBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenListItem(m_list->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
