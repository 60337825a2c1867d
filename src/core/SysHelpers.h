#pragma once
// Small stateless helpers shared by the whole program: questions to the operating system, path
// and text handling, a folder search by extension and web-address handling. None of them shows
// a message; each reports failure through its result.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The system's temporary folder with a trailing separator; empty when it cannot be told.
QString GetTempFolder();
// The logon name of the user running the program; empty when it cannot be told.
QString GetLoginUserName();
// The computer's name; empty when it cannot be told.
QString GetMachineName();
// The user's folder of the given kind with a trailing separator. "AppData" is the user's data
// folder; any other name, or a folder that cannot be told, gives the separator alone.
QString GetShellFolder(const QString& folderName);

// path with a trailing separator; an empty path stays empty.
QString AddBackslash(const QString& path);

// Letters and digits stay, a blank becomes "%20", every other byte "%XX" (upper-case hex).
QByteArray UrlEncode(const QByteArray& text);

// Appends to list the files of folder whose extension is a leading part of mask's extension
// (any letter case), or every file for the mask "*.*"; hidden files are never listed. Searches
// sub-folders when recurse is set, each folder once: a linked folder already searched (such as a
// link back up the tree) is not searched again. False, with the list emptied, when an error
// stopped it.
bool FindFiles(const QString& folder, QStringList& list, const QString& mask, bool recurse);

// Older project files hold the FTP password shifted by a fixed amount per byte. This is the amount
// that form uses; it is not a cipher, and new passwords are never written this way.
constexpr int ScrambleAmount = 3;
// Undoes the shift: every byte b becomes (b - amount) mod 256. A text that is empty or blank gives
// an empty text.
QByteArray UnscrambleText(const QByteArray& text, int amount);

struct TUrlParts {
    QString Scheme, User, Password, Host, Port, Path;
};
// Splits a web address into its parts; see SysHelpers.cpp for the exact rules.
TUrlParts SplitUrl(const QString& address);
// The address up to and including its first ":", trimmed; empty without a ":".
QString UrlScheme(const QString& address);
QString UrlHost(const QString& address);
// The document name of the address's path: after its last "/" and before a "?".
QString UrlDocument(const QString& address);

// text with every occurrence of search replaced by replacement, ignoring letter case in the
// search; everything else keeps its letter case. Occurrences do not overlap and the replacement
// is never searched again.
QByteArray ReplaceAllText(const QByteArray& text, const QByteArray& search, const QByteArray& replacement);

// Blanks and control characters (anything up to the space) removed from both ends.
QString TrimText(const QString& text);
QByteArray TrimText(const QByteArray& text);
