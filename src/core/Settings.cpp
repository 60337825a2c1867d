#include "Settings.h"

#include "IniFile.h"
#include "Platform.h"
#include "SysHelpers.h"

#include <QFileInfo>

namespace {

const QByteArray Options = "Options";
const QByteArray ProjMRU = "ProjMRU";

QByteArray ToBytes(const QString& text)
{
    return text.toLocal8Bit();
}
QString ToText(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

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
    s.Options.LastFile = ToText(ini.ReadString(Options, "LastFile", QByteArray()));
    s.Top = ini.ReadInteger(Options, "Top", 0);
    s.Left = ini.ReadInteger(Options, "Left", 0);
    return s;
}

TWindowState RestoreWindowState(const QString& settingsFile, const TWindowState& current)
{
    const TBigIniFile ini(settingsFile);
    TWindowState state = current;
    if (ini.ReadInteger(Options, "Top", -1) == -1 || ini.ReadBool(Options, "Max", false)) {
        state.Show = TWindowShow::Maximized;
        return state;
    }
    state.Show = TWindowShow::Normal;
    state.Width = ini.ReadInteger(Options, "Width", current.Width);
    state.Height = ini.ReadInteger(Options, "Height", current.Height);
    return state;
}

void WriteSettings(const QString& settingsFile, const TOptionsRecord& options, const TWindowState& window)
{
    TBigIniFile ini(settingsFile);
    ini.WriteString(Options, "LastFile", ToBytes(options.LastFile));
    ini.WriteInteger(Options, "Top", window.Top);
    ini.WriteInteger(Options, "Left", window.Left);
    switch (window.Show) {
    case TWindowShow::Normal:
        ini.WriteBool(Options, "Max", false);
        ini.WriteInteger(Options, "Width", window.Width);
        ini.WriteInteger(Options, "Height", window.Height);
        break;
    case TWindowShow::Maximized:
        ini.WriteBool(Options, "Max", true);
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
    if (!TrimText(projectPath).isEmpty()) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (SamePath(ToText(list[i]), projectPath)) {
                list.removeAt(i);
                break;
            }
        }
        list.prepend(ToBytes(projectPath));
    }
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
