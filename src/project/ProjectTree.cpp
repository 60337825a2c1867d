/*
 * Keeps a project's file list as nodes under a fixed set of category nodes. The constructor builds
 * the categories once; later methods find them through CategoryNode and change only what hangs
 * below them. AddFileNode relies on the children already being in CaptionOrder, so renaming or
 * inserting a node by another route would break its search. Clear and DeleteFileNode free nodes,
 * and pointers to those nodes end there.
 */
#include "project/ProjectTree.h"

#include "project/FileCategory.h"

#include <QLocale>

namespace {

// Theme names of the tree's images, by index.
const char* const ImageNames[TProjectTree::ImageCount] = {
    "folder",        "folder-open",    "text-html", "image-x-generic",
    "text-x-script", "text-x-generic", "text-css",  "application-x-desktop",
};

// Category nodes show the closed folder, and the open one while selected.
QIcon CategoryIcon()
{
    // Item views ask an icon for its Selected mode when they paint a selected row, so the open
    // folder appears without a handler that swaps icons.
    QIcon icon;
    const QIcon closed = TProjectTree::TreeImage(0);
    const QIcon open = TProjectTree::TreeImage(1);
    for (const int size : {16, 22, 32}) {
        icon.addPixmap(closed.pixmap(size, size), QIcon::Normal);
        icon.addPixmap(open.pixmap(size, size), QIcon::Selected);
    }
    return icon;
}

}  // namespace

TMyTreeNode::TMyTreeNode(int category)
    : QTreeWidgetItem(NodeType), m_isCategory(true), m_category(category), m_imageIndex(0), m_selectedIndex(1)
{
    setText(0, CategoryCaption(category));
    setIcon(0, CategoryIcon());
}

// m_selectedIndex is copied from m_imageIndex, which works because the class declares m_imageIndex
// first; with the two members swapped it would be read before it is set.
TMyTreeNode::TMyTreeNode(int category, const QString& caption, const QString& filePath, const QByteArray& entry)
    : QTreeWidgetItem(NodeType), m_isCategory(false), m_category(category), m_filePath(filePath), m_entry(entry),
      m_imageIndex(CategoryImageIndex(category)), m_selectedIndex(m_imageIndex)
{
    setText(0, caption);
    setToolTip(0, filePath);
    setIcon(0, TProjectTree::TreeImage(m_imageIndex));
}

QIcon TProjectTree::TreeImage(int index)
{
    // Index 7 is the last valid one; 8 or -1 gives an empty icon instead of reading outside
    // ImageNames.
    if (index < 0 || index >= ImageCount) return QIcon();
    QIcon icon = QIcon::fromTheme(QLatin1String(ImageNames[index]));
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    return icon;
}

TProjectTree::TProjectTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvProject"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(22, 22));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(true);
    // AddFileNode chooses each position itself; automatic sorting would also reorder the
    // categories by caption.
    setSortingEnabled(false);
    for (int category = 0; category < FileCategoryCount; ++category) addTopLevelItem(new TMyTreeNode(category));

    // A selected node opens up.
    connect(this, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* current) {
        if (current) current->setExpanded(true);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        auto* node = static_cast<TMyTreeNode*>(item);
        if (node && !node->IsCategory()) emit FileNodeDoubleClicked(node);
    });
}

TMyTreeNode* TProjectTree::CategoryNode(int number) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* node = static_cast<TMyTreeNode*>(topLevelItem(i));
        if (node->Category() == number) return node;
    }
    return nullptr;
}

QCollator TProjectTree::CaptionOrder()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

TMyTreeNode* TProjectTree::AddFileNode(int category, const QString& caption, const QString& filePath,
                                       const QByteArray& entry)
{
    // A category without a node falls back to fcOther, and the new node takes its parent's number,
    // so its icon and Category() agree with the place where it hangs.
    TMyTreeNode* parent = CategoryNode(category);
    if (!parent) parent = CategoryNode(fcOther);
    auto* node = new TMyTreeNode(parent->Category(), caption, filePath, entry);
    // The children are always in order, so the new node goes after every node that does not sort
    // after it: the place a stable sort of the children would give it.
    const QCollator order = CaptionOrder();
    // Inserting "b" among a, b, b, c starts with 0 and 4: the equal caption at 2 moves low to 3,
    // then "c" at 3 moves high to 3, and the node goes in at 3, behind both equals.
    int low = 0;
    int high = parent->childCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (order.compare(caption, parent->child(middle)->text(0)) < 0) high = middle;
        else low = middle + 1;
    }
    parent->insertChild(low, node);
    return node;
}

void TProjectTree::Clear()
{
    for (int i = 0; i < topLevelItemCount(); ++i) qDeleteAll(topLevelItem(i)->takeChildren());
}

QList<TMyTreeNode*> TProjectTree::FileNodes() const
{
    QList<TMyTreeNode*> nodes;
    for (int category = 0; category < FileCategoryCount; ++category) {
        // Used without a null check because the constructor made a node for each number below
        // FileCategoryCount.
        const TMyTreeNode* parent = CategoryNode(category);
        for (int i = 0; i < parent->childCount(); ++i) nodes.append(static_cast<TMyTreeNode*>(parent->child(i)));
    }
    return nodes;
}

TMyTreeNode* TProjectTree::SelectedNode() const
{
    // Single selection leaves at most one entry, but it may be a category node, so a caller that
    // wants a file has to check IsCategory.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<TMyTreeNode*>(selected.first());
}

void TProjectTree::DeleteFileNode(TMyTreeNode* node)
{
    if (!node || node->IsCategory()) return;
    // The item's destructor takes it out of its parent, so no separate removal is needed.
    delete node;
}
