/*
 * Runs the same steps as a normal start and prints the paths they settled on. The order matters:
 * seeding comes before the settings are read, and the paths are printed only after the settings
 * have been written back, so an EInOutError from either step leaves out empty and puts one message
 * on err.
 */
#include "StartupReport.h"

#include "core/AppFolders.h"
#include "core/IniFile.h"
#include "core/Settings.h"

#include <QDir>

int RunStartupReport(const QString& executableFolder, QTextStream& out, QTextStream& err)
{
    const QString programFolder = LocateProgramFolder(executableFolder);
    const TProfileRecord profile = LocateAndSeed(programFolder);
    try {
        const TStartSettings start = ReadStartSettings(profile.SettingsFile);
        TWindowState window;
        window.Top = start.Top;
        window.Left = start.Left;
        // The position from the start settings is only the input here; what this call returns is
        // what gets written back.
        window = RestoreWindowState(profile.SettingsFile, window);
        WriteSettings(profile.SettingsFile, start.Options, window);

        const auto show = [&](const char* label, const QString& path) {
            // The longest labels have 17 characters, so a width of 18 leaves at least one blank
            // before the path.
            out << QString::fromLatin1(label).leftJustified(18) << QDir::toNativeSeparators(path) << Qt::endl;
        };
        show("Program folder:", programFolder);
        show("Data folder:", profile.DataFolder);
        show("Templates folder:", profile.TemplatesFolder);
        show("Snippets folder:", profile.SnippetsFolder);
        show("Settings file:", profile.SettingsFile);
        show("Custom tags file:", profile.CustomTagsFile);
        show("Last project:", start.Options.LastFile);
        return 0;
    } catch (const EInOutError& e) {
        err << e.Message() << Qt::endl;
        return 1;
    }
}
