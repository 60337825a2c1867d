#pragma once
// The project tree tvProject: seven category nodes, created with the tree and never deleted, and
// below them the project's files, each under the category its extension gives and kept sorted
// by caption. The tree is the open project's file list in memory.

#include <QByteArray>
#include <QCollator>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// Every node of tvProject. A category node carries its category number and an empty file path;
// a file node carries the file's path as the project file stores it, as text and as the bytes
// written back (a name that is not valid text keeps its bytes).
class TMyTreeNode : public QTreeWidgetItem {
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 1;

    // A category node.
    explicit TMyTreeNode(int category);
    // A file node of category with its caption and stored path.
    TMyTreeNode(int category, const QString& caption, const QString& filePath, const QByteArray& entry);

    bool IsCategory() const { return m_isCategory; }
    int Category() const { return m_category; }
    QString FilePath() const { return m_filePath; }
    const QByteArray& Entry() const { return m_entry; }
    int ImageIndex() const { return m_imageIndex; }
    int SelectedIndex() const { return m_selectedIndex; }

private:
    bool m_isCategory;
    int m_category;
    QString m_filePath;
    QByteArray m_entry;
    int m_imageIndex;
    int m_selectedIndex;
};

class TProjectTree : public QTreeWidget {
    Q_OBJECT
public:
    // The tree's images by index: 0 closed folder, 1 open folder, 2 page, 3 picture, 4 script,
    // 5 special, 6 style sheet, 7 config.
    static constexpr int ImageCount = 8;
    static QIcon TreeImage(int index);

    explicit TProjectTree(QWidget* parent = nullptr);

    // The category node carrying number; null for a number outside 0 to 6.
    TMyTreeNode* CategoryNode(int number) const;
    // Adds a file node under category's node, keeping that node's children sorted by caption.
    TMyTreeNode* AddFileNode(int category, const QString& caption, const QString& filePath, const QByteArray& entry);
    // Removes every file node; the category nodes stay.
    void Clear();
    // All file nodes, category by category in category order, each in its sorted order.
    QList<TMyTreeNode*> FileNodes() const;
    // The selected node, or null.
    TMyTreeNode* SelectedNode() const;
    // Deletes a file node; category nodes are never deleted.
    void DeleteFileNode(TMyTreeNode* node);

    // The order of captions: locale-aware (the program's locale, which is the system's unless set
    // otherwise) and case-sensitive.
    static QCollator CaptionOrder();

signals:
    // A double-click on a file node (tvProjectDblClick); category nodes do not send it.
    void FileNodeDoubleClicked(TMyTreeNode* node);
};
