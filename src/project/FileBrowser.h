#pragma once
// The file browser in the side panel's "tsBrowser" slot: a folder tree rooted at the open
// project's source or destination root (cboBrowser), and below it the files of the selected
// folder, filtered by the file-type mask of FilterComboBox1. Double-clicking a file, or Enter on
// it, opens it in a document tab. When a project opens the tree is rooted at its source root.

#include <QString>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListView;
class QModelIndex;
class QTreeView;
class TFolderChainFilter;
class TWorkbenchHost;

class TFileBrowser : public QWidget {
    Q_OBJECT
public:
    // The masks of FilterComboBox1.
    static const QString KnownTypesMask;
    static const QString AnyFileMask;

    // Puts the browser into host's "tsBrowser" slot and follows host's project.
    explicit TFileBrowser(TWorkbenchHost& host);

    QComboBox* cboBrowser() const { return m_cboBrowser; }
    QTreeView* ShellTreeView1() const { return m_tree; }
    QComboBox* FilterComboBox1() const { return m_filter; }
    QListView* ShellListView1() const { return m_list; }

    // The tree's root folder, ending with a separator; empty when the tree shows nothing.
    QString Root() const { return m_root; }
    // Roots the tree at folder and selects it; a folder that does not exist leaves the tree and
    // the list empty.
    void SetRoot(const QString& folder);
    // The folder whose files the list shows, ending with a separator; empty for none.
    QString SelectedFolder() const;
    // Selects folder in the tree (it must lie below the root) and lists its files.
    void SelectFolder(const QString& folder);

    // A change of cboBrowser: roots the tree at the chosen root of the open project.
    void cboBrowserChange();
    // Opens the file of index, an item of the list, in a document tab.
    void OpenListItem(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFolder(const QModelIndex& treeIndex);
    // Lists the files of the folder at path (in the models' form); an empty path lists nothing.
    void ListFolder(const QString& path);
    void ApplyMask();

    TWorkbenchHost& m_host;
    QComboBox* m_cboBrowser;
    QTreeView* m_tree;
    QComboBox* m_filter;
    QListView* m_list;
    QFileSystemModel* m_folders;
    TFolderChainFilter* m_chain;
    QFileSystemModel* m_files;
    TFolderChainFilter* m_fileChain;
    QString m_root;
    QString m_listed;  // the folder the list shows, in the models' form
};
