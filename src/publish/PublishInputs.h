#pragma once
// What a published page is made from: its source's bytes, the project's ZorvoTag option, the list
// of tag names and the values of the tags its expansion used. Two runs that find the same inputs
// make the same output, so a page whose inputs are those of the last run is not expanded again.
// The tags used are the ones whose token the expansion found (a tag never found has no part in the
// result), each named by a key made of its list, its place in it and its token.

#include "publish/PublishRecord.h"
#include "tags/ZorvoTags.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

using TUsedTags = QList<QPair<QByteArray, QByteArray>>;  // tag key and the hash of its value

class TPublishTags {
public:
    TPublishTags(QString projectFile, QString settingsFile, TZorvoClock clock);

    // Reads the project's and the global tags (EInOutError when a file cannot be read).
    void Read();
    bool IsRead() const { return m_read; }

    // The page text as published: line breaks made even, three applications of the tags when
    // expand is set (EZorvoExpansionLimit past the size limit); used gets the tags it used.
    QByteArray Output(const QByteArray& text, bool expand, TUsedTags* used);

    // A digest of the names of the tags in their order (read first).
    const QByteArray& NamesDigest() const { return m_namesDigest; }
    // Whether a page recorded with these inputs would be made the same now from a source with
    // sourceHash (read first when expand is set).
    bool SameInputs(const TRecordEntry& recorded, bool expand, const QByteArray& sourceHash);

private:
    QByteArray ValueHash(bool project, size_t index);
    // The hash of the value of the tag a key names now; empty when the key names no tag now.
    QByteArray CurrentValueHash(const QByteArray& key);

    QString m_projectFile, m_settingsFile;
    TZorvoClock m_clock;
    bool m_read = false;
    TZorvoReplacements m_project, m_global;
    QByteArray m_namesDigest;
    std::vector<QByteArray> m_projectHashes, m_globalHashes;
    QHash<QByteArray, QByteArray> m_hashByKey;  // of the tags whose value does not change with the clock
};

// The token a tag key names ("#NAME#").
QByteArray TagKeyToken(const QByteArray& key);

// Why a target whose output differs from the recorded one is written: its source changed, the
// ZorvoTag option changed, the first tag whose value changed, or that it uses or no longer uses,
// the list of tags changed; else its options.
// expanded: whether the page's tags are expanded now.
QString ChangeReason(const TRecordEntry& recorded, bool expanded, const QByteArray& sourceHash, const TUsedTags& used);
