#pragma once
// Adds global ZorvoTags from a file laid out like the settings file ("GlobalZorvoTags" with the
// names, NAME + "_GlobalDefine" with each text) to the settings file. Used to give a demo site the
// global tag it relies on without touching the user's own tags.

#include <QByteArray>
#include <QList>
#include <QString>

// Adds every tag of sourceFile whose name the settings file does not list yet (names compared
// without regard to letter case), with its text, at the end of the list. Tags the user already
// has are left as they are. Returns the names added. Throws EInOutError when a file cannot be
// read or the settings file cannot be written.
QList<QByteArray> AddGlobalZorvoTags(const QString& settingsFile, const QString& sourceFile);
