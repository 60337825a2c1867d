#pragma once
// Parsed tag files kept between expansions. An expansion reads the project file and the settings
// file at every call; a file whose size, modification and change times and identity are the same
// as when it was parsed is not parsed again. A file changed so soon after it was parsed that its
// times may not show the change is compared byte for byte as well.

#include "tags/ZorvoTags.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class TTagFileCache {
public:
    using TParser = TZorvoReplacements (*)(const TBigIniFile&);

    // The parsed content of file (an empty store when it does not exist or is a folder). Throws
    // EInOutError when the file exists but cannot be read, or is no regular file (a FIFO).
    std::shared_ptr<const TZorvoReplacements> Get(const QString& file, TParser parser);
    void Clear();

private:
    struct TStamp {
        qint64 Size = -1;
        qint64 ModifiedNs = 0;
        qint64 ChangedNs = 0;
        quint64 Device = 0;
        quint64 Inode = 0;
        bool operator==(const TStamp& o) const
        {
            return Size == o.Size && ModifiedNs == o.ModifiedNs && ChangedNs == o.ChangedNs && Device == o.Device &&
                   Inode == o.Inode;
        }
    };
    struct TEntry {
        TStamp Stamp;
        qint64 ParsedAtNs = 0;
        QByteArray Raw;
        std::shared_ptr<const TZorvoReplacements> Parsed;
    };

    // False when the path names no regular file.
    static bool StampOf(const QString& file, TStamp& stamp);

    // How many files are kept; a project and the settings file are the usual pair.
    static constexpr qsizetype MaxEntries = 16;

    std::mutex m_lock;
    QHash<QString, TEntry> m_entries;
};

// The cache used by ExpandZorvoTags.
TTagFileCache& TagFileCache();
