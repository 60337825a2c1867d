#include "RemoteListing.h"

#include <QList>

namespace {

// The next field of line from pos on: the blanks before it skipped; pos moves past it.
QByteArray NextField(const QByteArray& line, qsizetype& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const qsizetype start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    return line.mid(start, pos - start);
}

}  // namespace

QList<TRemoteEntry> ParseRemoteListing(const QByteArray& listing)
{
    QList<TRemoteEntry> entries;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // "drwxr-xr-x 2 owner group 4096 Dec 18 10:00 name": the type, then eight fields, then the
        // name after exactly one blank (a name may begin with blanks).
        if (line.isEmpty() || !QByteArray("-dl").contains(line[0])) continue;
        qsizetype pos = 0;
        QList<QByteArray> fields;
        for (int i = 0; i < 8; ++i) fields.append(NextField(line, pos));
        if (fields.last().isEmpty() || pos + 1 >= line.size()) continue;
        bool sized = false;
        TRemoteEntry entry;
        entry.Size = fields[4].toLongLong(&sized);
        if (!sized) continue;
        entry.Folder = line[0] == 'd';
        entry.Link = line[0] == 'l';
        entry.Name = line.mid(pos + 1);
        if (entry.Link) {
            // "name -> target"
            const qsizetype arrow = entry.Name.indexOf(" -> ");
            if (arrow > 0) entry.Name.truncate(arrow);
        }
        if (entry.Name == "." || entry.Name == "..") continue;
        entries.append(entry);
    }
    return entries;
}
