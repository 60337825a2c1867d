/*
 * Tells whether a page would come out as it did last time, by comparing hashes of its source and
 * of the tag values it used. Read loads the two tag lists that the rest works from. Output expands
 * a page and reports the used tags as pairs of key and value hash; SameInputs later holds such
 * recorded pairs against the present values, and ChangeReason compares two sets of them to name a
 * difference. Hashes of stored values are kept in the object, those of clock tags are not.
 */
#include "PublishInputs.h"

#include "publish/PublishEngine.h"

#include "core/ContentHash.h"

#include <QSet>

namespace T = PublishTexts;

namespace {

// Global tag 3 with the token "#DATE#" gives "g3#DATE#". The digits end at the token's first '#',
// so the key can be taken apart again.
QByteArray TagKey(bool project, size_t index, const QByteArray& token)
{
    return (project ? "p" : "g") + QByteArray::number(qulonglong(index)) + token;
}

// The clock tags change their value with the moment; the others with their stored text.
bool ClockTag(const TZorvoReplacement& r)
{
    return r.Kind != TZorvoReplacement::Fixed;
}

}  // namespace

QByteArray TagKeyToken(const QByteArray& key)
{
    // "p12#NAME#" and "g3#NAME#" both give "#NAME#"; a key without '#' comes back whole.
    const qsizetype hash = key.indexOf('#');
    return hash < 0 ? key : key.mid(hash);
}

TPublishTags::TPublishTags(QString projectFile, QString settingsFile, TZorvoClock clock)
    : m_projectFile(std::move(projectFile)), m_settingsFile(std::move(settingsFile)), m_clock(std::move(clock))
{}

void TPublishTags::Read()
{
    m_project = ProjectReplacements(TBigIniFile(m_projectFile));
    if (!m_settingsFile.isEmpty()) m_global = GlobalReplacements(TBigIniFile(m_settingsFile));
    TContentDigest names;
    for (const TZorvoReplacements* list : {&m_project, &m_global}) {
        // The label marks where a list starts: without it, moving the last project tag to the
        // front of the global list would leave the digest as it was.
        names.Add(list == &m_project ? "project" : "global");
        // Values stay out of this digest; they are compared tag by tag, and only for the tags a
        // page used.
        for (const TZorvoReplacement& r : *list) names.Add(r.Token).Add(QByteArray::number(int(r.Kind)));
    }
    m_namesDigest = names.Result();
    // An empty hash means not worked out yet. ValueHash indexes these vectors like the lists, so
    // the lengths must match.
    m_projectHashes.assign(m_project.size(), QByteArray());
    m_globalHashes.assign(m_global.size(), QByteArray());
    m_read = true;
}

QByteArray TPublishTags::ValueHash(bool project, size_t index)
{
    const TZorvoReplacement& r = project ? m_project[index] : m_global[index];
    if (ClockTag(r)) return ContentHash(ZorvoValue(r, m_clock));
    QByteArray& hash = project ? m_projectHashes[index] : m_globalHashes[index];
    if (hash.isEmpty()) hash = ContentHash(r.Value);
    return hash;
}

QByteArray TPublishTags::Output(const QByteArray& text, bool expand, TUsedTags* used)
{
    // Cleared before the early return, so a page that is not expanded reports no tags instead of
    // what the caller's list held before.
    used->clear();
    if (!expand || text.isEmpty()) return NormalizeLineBreaks(text);
    TZorvoUse use;
    // The size limit is that of the text read as lines, as the expansion counts it.
    const QByteArray output =
        ApplyZorvoReplacementsThreeTimes(NormalizeLineBreaks(text), m_project, m_global, m_clock, &use);
    for (const bool project : {true, false}) {
        const std::vector<bool>& flags = project ? use.Project : use.Global;
        const TZorvoReplacements& list = project ? m_project : m_global;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) used->append({TagKey(project, i, list[i].Token), ValueHash(project, i)});
    }
    return output;
}

QByteArray TPublishTags::CurrentValueHash(const QByteArray& key)
{
    if (const auto known = m_hashByKey.constFind(key); known != m_hashByKey.constEnd()) return *known;
    // "p12#NAME#": the list, the place in it and the token, which must still be there.
    const bool project = key.startsWith('p');
    const qsizetype hash = key.indexOf('#');
    bool ok = false;
    // At least one character must stand between the letter and '#': "p#NAME#" leaves ok false and
    // so names no tag.
    const qulonglong index = hash > 1 ? key.mid(1, hash - 1).toULongLong(&ok) : 0;
    const TZorvoReplacements& list = project ? m_project : m_global;
    if (!ok || index >= list.size() || list[index].Token != key.mid(hash)) return QByteArray();
    const QByteArray value = ValueHash(project, size_t(index));
    if (!ClockTag(list[index])) m_hashByKey.insert(key, value);
    return value;
}

bool TPublishTags::SameInputs(const TRecordEntry& recorded, bool expand, const QByteArray& sourceHash)
{
    if (!recorded.Page || recorded.Expanded != expand || recorded.SourceHash != sourceHash) return false;
    // Without expansion the output depends on the source alone, so no tag needs to be read.
    if (!expand) return true;
    // Unchanged values of the used tags are not enough: a tag added since could match text in this
    // page that no recorded tag covers.
    if (recorded.TagNames != m_namesDigest) return false;
    for (const auto& [key, value] : recorded.Tags)
        if (CurrentValueHash(key) != value) return false;
    return true;
}

QString ChangeReason(const TRecordEntry& recorded, bool expanded, const QByteArray& sourceHash, const TUsedTags& used)
{
    if (recorded.SourceHash != sourceHash) return QString::fromLatin1(T::ReasonChangedSource);
    if (recorded.Expanded != expanded) return QString::fromLatin1(T::ReasonChangedOptions);
    // By token: a tag that moved in its list but kept its value has not changed for this page.
    QSet<QPair<QByteArray, QByteArray>> before, after;
    for (const auto& [key, value] : recorded.Tags) before.insert({TagKeyToken(key), value});
    for (const auto& [key, value] : used) after.insert({TagKeyToken(key), value});
    // The tags used now come first, so a new or changed one is named before one the page has
    // stopped using. If #A# was recorded with one hash and now has another, the pair is missing
    // from before and #A# is the reason.
    for (const TUsedTags* list : {&used, &recorded.Tags}) {
        const auto& other = list == &used ? before : after;
        for (const auto& [key, value] : *list)
            if (!other.contains({TagKeyToken(key), value}))
                return QString::fromLatin1(T::ReasonChangedTag).arg(QString::fromLocal8Bit(TagKeyToken(key)));
    }
    return QString::fromLatin1(expanded ? T::ReasonChangedTags : T::ReasonChangedOptions);
}
