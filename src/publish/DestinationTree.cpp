#include "DestinationTree.h"

#include "publish/AtomicWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Open folders kept at most; past it they are closed and opened again when needed.
constexpr int MaxOpenFolders = 64;

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The path a handle stands for, from the system (empty when it cannot tell).
QByteArray HandlePath(int handle)
{
#ifdef __linux__
    char buffer[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(handle);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n > 0 && n < ssize_t(sizeof buffer) && buffer[0] == '/') return QByteArray(buffer, n);
#else
    Q_UNUSED(handle);
#endif
    return QByteArray();
}

}  // namespace

TDestinationTree::TDestinationTree(QByteArray root, bool removeStale)
    : m_root(std::move(root)), m_removeStale(removeStale)
{}

TDestinationTree::~TDestinationTree()
{
    for (const int handle : std::as_const(m_open)) ::close(handle);
}

TDestinationTree::TFolder TDestinationTree::Remember(const QByteArray& relative, TFolder folder)
{
    if (folder.Status != Open) return folder;
    if (m_open.size() >= MaxOpenFolders) {
        // Keep the root: it is the start of every other folder.
        const int root = m_open.value(QByteArray(), -1);
        for (auto it = m_open.cbegin(); it != m_open.cend(); ++it)
            if (it.value() != root) ::close(it.value());
        m_open.clear();
        if (root >= 0) m_open.insert(QByteArray(), root);
    }
    m_open.insert(relative, folder.Handle);
    // Once per run and folder, also when the folder is opened again after its handle was closed.
    if (m_removeStale && !m_cleaned.contains(relative)) {
        m_cleaned.insert(relative);
        RemoveStaleTemporaryFiles(folder.Handle);
    }
    return folder;
}

bool TDestinationTree::InsideRoot(int handle)
{
    const QByteArray path = HandlePath(handle);
    if (path.isEmpty() || m_resolvedRoot.isEmpty()) return false;
    if (m_resolvedRoot == "/") return true;
    return path == m_resolvedRoot || (path.startsWith(m_resolvedRoot) && path[m_resolvedRoot.size()] == '/');
}

TDestinationTree::TFolder TDestinationTree::OpenRoot(bool create)
{
    TFolder folder;
    int handle = ::open(m_root.constData(), FolderFlags);
    if (handle < 0 && errno == ENOENT && create) {
        // The root is the user's choice: links on its way are followed. Its missing folders are made.
        for (qsizetype slash = m_root.indexOf('/', 1); slash > 0; slash = m_root.indexOf('/', slash + 1)) {
            const QByteArray part = m_root.left(slash);
            if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) break;
        }
        handle = ::open(m_root.constData(), FolderFlags);
    }
    if (handle < 0) {
        folder.Error = errno;
        return folder;
    }
    m_resolvedRoot = HandlePath(handle);
    folder.Status = Open;
    folder.Handle = handle;
    return folder;
}

TDestinationTree::TFolder TDestinationTree::OpenChild(const TFolder& parent, const QByteArray& name, bool create)
{
    TFolder folder;
    // Only a name of a folder below: never the folder itself or its parent.
    if (name.isEmpty() || name == "." || name == "..") {
        folder.Status = Outside;
        return folder;
    }
    int handle = ::openat(parent.Handle, name.constData(), FolderFlags | O_NOFOLLOW);
    if (handle < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent.Handle, name.constData(), 0777) != 0 && errno != EEXIST) {
            folder.Error = errno;
            return folder;
        }
        handle = ::openat(parent.Handle, name.constData(), FolderFlags | O_NOFOLLOW);
    }
    if (handle < 0) {
        const int error = errno;
        struct stat status;
        if ((error == ELOOP || error == ENOTDIR) &&
            ::fstatat(parent.Handle, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
            // A link that was there: taken only when the folder it leads to lies inside the root.
            handle = ::openat(parent.Handle, name.constData(), FolderFlags);
            if (handle >= 0 && InsideRoot(handle)) {
                folder.Status = Open;
                folder.Handle = handle;
                return folder;
            }
            if (handle >= 0) ::close(handle);
            folder.Status = Outside;
            return folder;
        }
        folder.Error = error;
        return folder;
    }
    folder.Status = Open;
    folder.Handle = handle;
    return folder;
}

TDestinationTree::TFolder TDestinationTree::Folder(const QByteArray& relative, bool create)
{
    if (const auto known = m_open.constFind(relative); known != m_open.constEnd()) return {Open, *known, 0};
    if (relative.isEmpty()) return Remember(relative, OpenRoot(create));
    const qsizetype slash = relative.lastIndexOf('/');
    const TFolder parent = Folder(slash < 0 ? QByteArray() : relative.left(slash), create);
    if (parent.Status != Open) return parent;
    return Remember(relative, OpenChild(parent, relative.mid(slash + 1), create));
}
