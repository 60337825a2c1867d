#pragma once
// The folders of a publish run's destination, held open. A folder is reached from the root one
// name at a time (openat, links not followed), so replacing a folder by a link while the run goes
// on cannot send a write elsewhere: the run keeps writing into the folder it opened. A link that
// is already there is followed only when the folder it leads to lies inside the root.

#include <QByteArray>
#include <QHash>
#include <QSet>

class TDestinationTree {
public:
    // root: the destination root as an absolute path of bytes ending with "/". A tree that only
    // looks (removeStale false) leaves the temporary files of killed runs where they are.
    explicit TDestinationTree(QByteArray root, bool removeStale = true);
    ~TDestinationTree();
    TDestinationTree(const TDestinationTree&) = delete;
    TDestinationTree& operator=(const TDestinationTree&) = delete;

    enum TStatus {
        Open,     // the handle is valid
        Outside,  // a link in the path leads outside the root
        Failed    // the folder does not exist (and was not to be made) or cannot be opened or made
    };
    struct TFolder {
        TStatus Status = Failed;
        int Handle = -1;  // owned by the tree
        int Error = 0;    // the system's error number when Failed
    };

    // The folder at relative (below the root, "/" between names, empty for the root), made with
    // its missing parents when create is set. The first time a folder is opened, the stale
    // temporary files of killed runs are removed from it.
    TFolder Folder(const QByteArray& relative, bool create);

private:
    TFolder OpenRoot(bool create);
    TFolder OpenChild(const TFolder& parent, const QByteArray& name, bool create);
    TFolder Remember(const QByteArray& relative, TFolder folder);
    bool InsideRoot(int handle);

    QByteArray m_root;
    bool m_removeStale = true;
    QByteArray m_resolvedRoot;  // the root with its links resolved, without a final "/"
    QHash<QByteArray, int> m_open;
    QSet<QByteArray> m_cleaned;  // folders whose stale temporary files were removed
};
