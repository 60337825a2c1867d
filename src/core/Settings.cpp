/*
 * Moves the main window's place, the last project and the recent-projects list between plain
 * values and the settings file. Each function opens the file by its path and keeps nothing between
 * calls, so they affect one another only through what the file holds. Those that change it end
 * with UpdateFile.
 */
#include "Settings.h"

#include "IniFile.h"
#include "Platform.h"
#include "SettingsKeys.h"
#include "SysHelpers.h"

#include <QFileInfo>

namespace {

const QByteArray ProjMRU = SettingsSections::RecentProjects.Name;

QByteArray ToBytes(const QString& text)
{
    return text.toLocal8Bit();
}
QString ToText(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// Keeps the stored order, newest first. The test accepts a folder too, and looks up a relative
// path from the current directory.
TStringList ExistingProjects(const TBigIniFile& ini)
{
    TStringList list;
    ini.ReadNumberedList(ProjMRU, list);
    TStringList kept;
    for (const QByteArray& entry : std::as_const(list))
        if (!entry.isEmpty() && QFileInfo::exists(ToText(entry))) kept.append(entry);
    return kept;
}

}  // namespace

TStartSettings ReadStartSettings(const QString& settingsFile)
{
    const TBigIniFile ini(settingsFile);
    TStartSettings s;
    s.Options.LastFile = ReadSettingText(ini, SettingsKeys::LastFile);
    s.Top = ReadSettingInteger(ini, SettingsKeys::Top);
    s.Left = ReadSettingInteger(ini, SettingsKeys::Left);
    return s;
}

TWindowState RestoreWindowState(const QString& settingsFile, const TWindowState& current)
{
    const TBigIniFile ini(settingsFile);
    TWindowState state = current;
    // The -1 passed here overrides the key's own default of 0, so a missing Top differs from a
    // stored 0: the first maximizes, the second goes on to the normal state unless Max is set.
    if (ReadSettingInteger(ini, SettingsKeys::Top, -1) == -1 || ReadSettingBool(ini, SettingsKeys::Max)) {
        state.Show = TWindowShow::Maximized;
        return state;
    }
    state.Show = TWindowShow::Normal;
    state.Width = ReadSettingInteger(ini, SettingsKeys::Width, current.Width);
    state.Height = ReadSettingInteger(ini, SettingsKeys::Height, current.Height);
    return state;
}

void WriteSettings(const QString& settingsFile, const TOptionsRecord& options, const TWindowState& window)
{
    TBigIniFile ini(settingsFile);
    WriteSetting(ini, SettingsKeys::LastFile, ToBytes(options.LastFile));
    WriteSetting(ini, SettingsKeys::Top, window.Top);
    WriteSetting(ini, SettingsKeys::Left, window.Left);
    switch (window.Show) {
    case TWindowShow::Normal:
        WriteSetting(ini, SettingsKeys::Max, false);
        WriteSetting(ini, SettingsKeys::Width, window.Width);
        WriteSetting(ini, SettingsKeys::Height, window.Height);
        break;
    case TWindowShow::Maximized:
        // Width and Height are left as stored, which keeps the last normal size for a later run.
        WriteSetting(ini, SettingsKeys::Max, true);
        break;
    case TWindowShow::Minimized:
        break;
    }
    ini.UpdateFile();
}

void AddToRecent(const QString& settingsFile, const QString& projectPath)
{
    TBigIniFile ini(settingsFile);
    TStringList list = ExistingProjects(ini);
    // A blank path adds nothing, but the pruned list is still written.
    if (!TrimText(projectPath).isEmpty()) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (SamePath(ToText(list[i]), projectPath)) {
                list.removeAt(i);
                break;
            }
        }
        list.prepend(ToBytes(projectPath));
    }
    // With ten entries a new path makes eleven and the oldest drops off; a path already listed was
    // taken out first, so ten stay.
    if (list.size() > MaxRecentProjects) list.resize(MaxRecentProjects);
    ini.WriteNumberedList(ProjMRU, list);
    ini.UpdateFile();
}

QStringList ReadRecentProjects(const QString& settingsFile)
{
    TBigIniFile ini(settingsFile);
    const TStringList kept = ExistingProjects(ini);
    ini.WriteNumberedList(ProjMRU, kept);
    ini.UpdateFile();
    QStringList projects;
    for (const QByteArray& entry : kept) projects.append(ToText(entry));
    return projects;
}
