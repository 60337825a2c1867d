#pragma once
// The few operating-system services the program needs, in one place.

#include <QString>

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute
// (the roaming AppData folder on Windows). Empty when it cannot be told.
QString PlatformUserDataFolder();

// A folder of the temporary folder that only this user may enter (mode 0700), made on the first
// call with a name no one else can have chosen and removed with its content when the program
// exits; the same folder for the whole run. Files the program shows through other programs (a
// page's preview copy) go there rather than into the shared temporary folder, where another user
// could plant a link in their place. Empty when it cannot be made.
QString PlatformPrivateTempFolder();

// The logon name of the user running the program; empty when it cannot be told.
QString PlatformLoginName();

// The computer's host name; empty when it cannot be told.
QString PlatformMachineName();

// True when two file paths name the same file by text, compared the way the platform's file
// system compares names: case-sensitively on Linux, ignoring case on Windows and macOS.
bool SamePath(const QString& a, const QString& b);
// A key for hashing paths: two paths have the same key exactly when SamePath calls them the same.
QString PathKey(const QString& path);
Qt::CaseSensitivity PathCaseSensitivity();

// Copies source onto target (replacing it) through a temporary file in the target's folder, then
// gives the copy the source's modification time. False, with the system's message in error,
// when it fails; the target is then left as it was.
bool CopyFileKeepingTime(const QString& source, const QString& target, QString* error = nullptr);
