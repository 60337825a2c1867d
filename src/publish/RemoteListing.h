#pragma once
// What a server's folder listing says of each entry. FTP's LIST and libcurl's SFTP listing both
// give the lines of "ls -l"; sizes are exact, times only to the minute for recent files, so they
// are not used.

#include <QByteArray>
#include <QList>

struct TRemoteEntry {
    QByteArray Name;
    bool Folder = false;
    bool Link = false;
    qint64 Size = -1;
};

// The entries of a listing, "." and ".." left out; lines that are not entries ("total 12") are
// skipped.
QList<TRemoteEntry> ParseRemoteListing(const QByteArray& listing);
