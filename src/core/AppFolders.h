#pragma once
// Where the program keeps its files: the program folder (seed files and help pages, read only)
// and the user's data folder (settings, custom tags, templates, snippets).

#include <QString>

// The paths of the user's data folder and its content; set once at start.
struct TProfileRecord {
    QString DataFolder;       // <user data>/Vellumo/
    QString SnippetsFolder;   // DataFolder + "Snipets/" (the folder's name has always been spelt so)
    QString TemplatesFolder;  // DataFolder + "Templates/"
    QString SettingsFile;     // DataFolder + "Vellumo.cfg"
    QString CustomTagsFile;   // DataFolder + "CustTags.cfg"
};

// The installed data folder as seen from the installed executable's folder ("../share/vellumo").
QString RelativeDataFolder();

// The folder with Defaults/ and Help/, the first of these that holds them: beside the executable
// (the build tree), the data folder at relativeDataFolder from the executable's folder (an
// installed program, wherever its prefix was chosen), the data folder of the prefix the program
// was built for. When none does, beside the executable. Ends with a separator.
QString LocateProgramFolder(const QString& executableFolder,
                            const QString& installedDataFolder = QStringLiteral(VELLUMO_INSTALL_DATADIR),
                            const QString& relativeDataFolder = RelativeDataFolder());

// The data folder's paths, computed from the user's data folder.
TProfileRecord ProfilePaths();

// Computes the paths and, when the data folder does not exist yet, creates it with its
// Templates and Snipets folders and seeds them from programFolder + "Defaults/". Failed copies
// are skipped silently; an existing data folder is used as it is.
TProfileRecord LocateAndSeed(const QString& programFolder);
