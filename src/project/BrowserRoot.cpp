#include "project/BrowserRoot.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"

#include <QDir>

QString BrowserRootFolder(const QString& projectFile, TBrowserRoot which)
{
    using namespace ProjectFile;
    const TBigIniFile store(projectFile);
    const char* key = which == TBrowserRoot::Source ? KeySourceRoot : KeyDestRoot;
    // An empty value is what the publishing dialog writes for a folder left blank: no root set.
    const QString value = PathFromBytes(store.ReadString(SecPublishing, key, QByteArray()));
    return AbsoluteBrowserRoot(projectFile, value.isEmpty() ? ProjectFolder(projectFile) : value);
}

QString AbsoluteBrowserRoot(const QString& projectFile, const QString& root)
{
    if (root.isEmpty() || !QDir::isRelativePath(root)) return AddBackslash(root);
    return AddBackslash(QDir::toNativeSeparators(QDir::cleanPath(ProjectFolder(projectFile) + root)));
}
