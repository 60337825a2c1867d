/*
 * Works out where the program's own files and the user's files are, and fills the user's folder on
 * the first run. LocateProgramFolder finds the folder that LocateAndSeed then takes its seed files
 * from, while ProfilePaths derives the user's paths without touching the disk's content.
 * LocateAndSeed copies through one TSeeder for each target folder, because the names a seeder
 * remembers hold for that folder alone.
 */
#include "AppFolders.h"

#include "Platform.h"
#include "SysHelpers.h"

#include <QDir>
#include <QFileInfo>

QString RelativeDataFolder()
{
    return QStringLiteral(VELLUMO_RELATIVE_DATADIR);
}

QString LocateProgramFolder(const QString& executableFolder, const QString& installedDataFolder,
                            const QString& relativeDataFolder)
{
    const QString beside = AddBackslash(executableFolder);
    // The folder must already end with a separator, as the names are simply appended. Either
    // subfolder is enough to accept it.
    const auto holdsData = [](const QString& folder) {
        return QFileInfo(folder + QStringLiteral("Defaults")).isDir() ||
               QFileInfo(folder + QStringLiteral("Help")).isDir();
    };
    if (holdsData(beside)) return beside;
    if (!relativeDataFolder.isEmpty()) {
        // From "/opt/v/bin/" and "../share/vellumo" cleanPath makes "/opt/v/share/vellumo"; it
        // drops a trailing separator, so one is added again for holdsData.
        const QString relative = AddBackslash(QDir::toNativeSeparators(QDir::cleanPath(beside + relativeDataFolder)));
        if (holdsData(relative)) return relative;
    }
    const QString installed = AddBackslash(installedDataFolder);
    // An empty path is skipped, since the test would otherwise look for Defaults and Help in the
    // current directory.
    if (!installed.isEmpty() && holdsData(installed)) return installed;
    return beside;
}

TProfileRecord ProfilePaths()
{
    TProfileRecord p;
    const QString sep(QDir::separator());
    p.DataFolder = AddBackslash(GetShellFolder(QStringLiteral("AppData"))) + QStringLiteral("Vellumo") + sep;
    p.TemplatesFolder = p.DataFolder + QStringLiteral("Templates") + sep;
    p.SnippetsFolder = p.DataFolder + QStringLiteral("Snipets") + sep;
    p.SettingsFile = AddBackslash(p.DataFolder) + QStringLiteral("Vellumo.cfg");
    p.CustomTagsFile = p.DataFolder + QStringLiteral("CustTags.cfg");
    return p;
}

namespace {

// Seeds one folder. Names are treated the way the seed files were laid out: "Blank.HTML" and
// "Blank.html" are one file, so a later copy whose name differs only in letter case from an
// earlier one lands on the earlier one instead of beside it.
class TSeeder {
public:
    explicit TSeeder(const QString& targetFolder) : m_folder(targetFolder) {}

    void Copy(const QString& source, const QString& targetName)
    {
        QString name = targetName;
        // After "Index.html" has been written, a source called "INDEX.HTML" gets the target name
        // "Index.html".
        for (const QString& written : std::as_const(m_written))
            if (written.compare(name, Qt::CaseInsensitive) == 0) name = written;
        // Only copies that succeeded are remembered, so a failed one does not impose its spelling
        // on later files. The contains test keeps a reused name from being listed twice.
        if (CopyFileKeepingTime(source, m_folder + name) && !m_written.contains(name)) m_written.append(name);
    }

    void CopyMatching(const QString& defaults, const QString& mask)
    {
        QStringList files;
        FindFiles(defaults, files, mask, false);
        for (const QString& file : std::as_const(files)) Copy(file, QFileInfo(file).fileName());
    }

private:
    QString m_folder;
    QStringList m_written;
};

}  // namespace

TProfileRecord LocateAndSeed(const QString& programFolder)
{
    const TProfileRecord p = ProfilePaths();
    // The folder's existence is the sign that seeding was done, so templates the user has deleted
    // do not come back. The test has to precede mkpath, which would make it true every time.
    if (QFileInfo::exists(p.DataFolder)) return p;

    QDir().mkpath(p.DataFolder);
    QDir().mkpath(p.TemplatesFolder);
    QDir().mkpath(p.SnippetsFolder);

    const QString defaults = AddBackslash(programFolder) + QStringLiteral("Defaults") + QDir::separator();
    TSeeder templates(p.TemplatesFolder);
    // The two Blank files go first to fix the spelling of their names; when the masks below find
    // them again under another spelling, the copy lands on the same target.
    if (QFileInfo::exists(defaults + QStringLiteral("Blank.HTML")))
        templates.Copy(defaults + QStringLiteral("Blank.HTML"), QStringLiteral("Blank.html"));
    if (QFileInfo::exists(defaults + QStringLiteral("Blank.js")))
        templates.Copy(defaults + QStringLiteral("Blank.js"), QStringLiteral("Blank.js"));
    templates.CopyMatching(defaults, QStringLiteral("*.html"));
    templates.CopyMatching(defaults, QStringLiteral("*.script"));
    TSeeder snippets(p.SnippetsFolder);
    snippets.CopyMatching(defaults, QStringLiteral("*.snp"));
    return p;
}
