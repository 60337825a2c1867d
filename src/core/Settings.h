#pragma once
// The settings file: window state and last project (section "Options") and the recent-projects
// list (section "ProjMRU"). The main window runs these steps at creation, first show and
// shut-down; they take and give a plain window state so they work without a window.

#include <QString>
#include <QStringList>

// Values kept for the main window.
struct TOptionsRecord {
    QString LastFile;  // the last project opened or saved
};

enum class TWindowShow {
    Normal,
    Maximized,
    Minimized
};

// The main window's place and size as the settings steps see them.
struct TWindowState {
    int Top = 0;
    int Left = 0;
    int Width = 0;  // in the normal state
    int Height = 0;
    TWindowShow Show = TWindowShow::Normal;
};

struct TStartSettings {
    TOptionsRecord Options;
    int Top = 0;
    int Left = 0;
};

// At creation: "LastFile", "Top" and "Left" (defaults empty, 0, 0).
TStartSettings ReadStartSettings(const QString& settingsFile);

// At the first show: maximized when there is no stored top (or it is -1) or "Max" is set; else
// the normal state with the stored size, defaulting to the window's current size.
TWindowState RestoreWindowState(const QString& settingsFile, const TWindowState& current);

// At shut-down: "LastFile", "Top", "Left", and "Max" with the normal size as the state allows.
// Throws EInOutError when the file cannot be written.
void WriteSettings(const QString& settingsFile, const TOptionsRecord& options, const TWindowState& window);

// How many projects the recent-projects list keeps.
constexpr int MaxRecentProjects = 10;

// Puts projectPath at the head of "ProjMRU", dropping entries whose files are gone and the older
// entry for the same path. Throws EInOutError when the file cannot be written.
void AddToRecent(const QString& settingsFile, const QString& projectPath);

// The recent projects whose files still exist, in order; the pruned list is written back.
QStringList ReadRecentProjects(const QString& settingsFile);
