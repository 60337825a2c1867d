#include "ZorvoTags.h"

#include "project/ProjectFile.h"
#include "tags/TagFileCache.h"

#include "core/SettingsKeys.h"
#include "core/SysHelpers.h"
#include "core/TextCase.h"

#include <QSet>

#include <cstring>
#include <limits>
#include <vector>

using namespace ProjectFile;

QDateTime ZorvoNow(const TZorvoClock& clock)
{
    return clock ? clock() : QDateTime::currentDateTime();
}

qsizetype ZorvoExpansionLimit(qsizetype inputSize)
{
    constexpr qsizetype most = std::numeric_limits<qsizetype>::max();
    const qsizetype n = qMax<qsizetype>(0, inputSize);
    if (n > (most - ZorvoExpansionHeadroom) / ZorvoExpansionFactor) return most;
    return ZorvoExpansionFactor * n + ZorvoExpansionHeadroom;
}

QByteArray ZorvoToken(const QByteArray& name)
{
    QByteArray token;
    token.reserve(name.size() + 2);
    token.append('#');
    for (char c : name) token.append((c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c);
    token.append('#');
    return token;
}

QByteArray MultiLineValue(const TStringList& lines)
{
    return JoinTextLines(lines);  // the same layout: every line ended by CR LF
}

namespace {

void AppendTags(TZorvoReplacements& out, const TBigIniFile& store, const QByteArray& listSection,
                const QByteArray& defineSuffix)
{
    TStringList names;
    store.ReadNumberedList(listSection, names);
    for (const QByteArray& name : std::as_const(names)) {
        TStringList text;
        store.ReadNumberedList(name + defineSuffix, text);
        out.push_back({ZorvoToken(name), MultiLineValue(text), TZorvoReplacement::Fixed});
    }
}

}  // namespace

TZorvoReplacements ProjectReplacements(const TBigIniFile& project)
{
    const TProjectHeader header = ReadProjectHeader(project);
    const auto text = [&](const char* section, const char* key) {
        return project.ReadString(section, key, QByteArray());
    };
    TZorvoReplacements out;
    out.reserve(13);
    out.push_back({"#PROJNAME#", header.Name});
    out.push_back({"#PROJAUTHOR#", header.Author});
    out.push_back({"#PROJEMAIL#", header.Email});
    out.push_back({"#PROJCREATED#", header.Created});
    out.push_back({"#PROJMODIFIED#", header.Modified});
    out.push_back({"#PROJTAGLINE#", header.TagLine});
    out.push_back({"#PROJPUBLISHDATE#", QByteArray(), TZorvoReplacement::PublishDate});
    out.push_back({"#PROJPUBLISHTIME#", QByteArray(), TZorvoReplacement::PublishTime});
    out.push_back({"#PROJLASTPUBLISHEDTIME#", text(SecPublishing, KeyLastPublishedTime)});
    out.push_back({"#PROJLASTPUBLISHEDDATE#", text(SecPublishing, KeyLastPublishedDate)});
    out.push_back({"#PROJLASTPUBLISHEDBY#", text(SecPublishing, KeyLastPublishedBy)});
    out.push_back(
        {"#PROJPUBLISHEDCOUNT#", QByteArray::number(project.ReadInteger(SecPublishing, KeyLastPublishedCount, 0))});
    out.push_back({"#PROJDESC#", MultiLineValue(ReadProjectDescription(project))});
    AppendTags(out, project, SecZorvoTags, DefineSuffix);
    return out;
}

TZorvoReplacements GlobalReplacements(const TBigIniFile& settings)
{
    TZorvoReplacements out;
    AppendTags(out, settings, SettingsSections::GlobalZorvoTags.Name, SettingsSections::GlobalZorvoTagText.Name);
    return out;
}

namespace {

[[noreturn]] void ThrowExpansionLimit(qsizetype maxSize)
{
    throw EZorvoExpansionLimit(
        QStringLiteral("ZorvoTags expand this text to more than %1 bytes, the limit for its size; "
                       "it was not expanded.")
            .arg(maxSize)
            .toStdString());
}

qsizetype LimitFor(const QByteArray& text, qsizetype maxSize)
{
    return maxSize < 0 ? ZorvoExpansionLimit(text.size()) : maxSize;
}

// ReplaceAllText(text, token, value), after counting what it will make: a result longer than
// both maxSize and text throws EZorvoExpansionLimit before anything is made. A match of a token
// with other letters than ASCII may differ from it in length, so the whole text is counted first.
QByteArray ReplaceAllTextWithin(const QByteArray& text, const QByteArray& token, const QByteArray& value,
                                qsizetype maxSize)
{
    if (token.isEmpty() || text.isEmpty()) return text;
    qsizetype resultSize = text.size();
    qsizetype length = 0;
    for (qsizetype found = FindNoCase(text, token, 0, &length); found >= 0;
         found = FindNoCase(text, token, found + length, &length))
        resultSize += value.size() - length;
    if (resultSize > maxSize && resultSize > text.size()) ThrowExpansionLimit(maxSize);
    return ReplaceAllText(text, token, value);
}

QByteArray ValueOf(const TZorvoReplacement& r, const TZorvoClock& clock)
{
    switch (r.Kind) {
    case TZorvoReplacement::PublishDate:
        return ShortDateText(ZorvoNow(clock)).toLocal8Bit();
    case TZorvoReplacement::PublishTime:
        return LongTimeText(ZorvoNow(clock)).toLocal8Bit();
    case TZorvoReplacement::Fixed:
        break;
    }
    return r.Value;
}

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool IsAscii(const QByteArray& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Position of the first occurrence at or after from of a token that begins with "#" and is plain
// ASCII, ignoring letter case; -1 when there is none. For such a token this finds exactly what the
// general case-insensitive search finds, since an ASCII needle only ever matches ASCII bytes one
// for one.
qsizetype FindHashToken(const char* text, qsizetype size, const QByteArray& token, qsizetype from)
{
    const qsizetype m = token.size();
    const char* t = token.constData();
    while (from + m <= size) {
        const void* hash = std::memchr(text + from, '#', size_t(size - m + 1 - from));
        if (!hash) return -1;
        const qsizetype i = static_cast<const char*>(hash) - text;
        qsizetype j = 1;
        while (j < m && AsciiLower(text[i + j]) == AsciiLower(t[j])) ++j;
        if (j == m) return i;
        from = i + 1;
    }
    return -1;
}

// Where a replacement put its value in the new text: [Begin, End).
struct TInsertion {
    qsizetype Begin, End;
};

// Replaces every occurrence of the token in text, as ReplaceAllText does, and records where the
// values went. False when the token does not occur (text is then unchanged and the value is never
// asked for). The token must begin with "#" and be plain ASCII. A result longer than both maxSize
// and text throws EZorvoExpansionLimit as soon as the occurrences found so far make it so, before
// the text made grows past maxSize.
template <typename ValueFn>
bool ReplaceHashToken(QByteArray& text, const QByteArray& token, ValueFn value, qsizetype maxSize,
                      std::vector<TInsertion>& insertions)
{
    insertions.clear();
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype found = FindHashToken(data, size, token, 0);
    if (found < 0) return false;
    const QByteArray replacement = value();
    const qsizetype growth = replacement.size() - token.size();
    // Every occurrence adds growth to the size of the result, which is at least this much so far.
    qsizetype resultSize = size;
    QByteArray out;
    out.reserve(qMin(size + qMax<qsizetype>(0, growth) * 4, qMax(size, maxSize)));
    qsizetype pos = 0;
    while (found >= 0) {
        resultSize += growth;
        if (growth > 0 && resultSize > maxSize) ThrowExpansionLimit(maxSize);
        out.append(data + pos, found - pos);
        insertions.push_back({out.size(), out.size() + replacement.size()});
        out.append(replacement);
        pos = found + token.size();
        found = FindHashToken(data, size, token, pos);
    }
    out.append(data + pos, size - pos);
    text = std::move(out);
    return true;
}

quint64 SegmentHash(const char* begin, const char* end)
{
    quint64 h = 1469598103934665603ull;
    for (const char* p = begin; p < end; ++p) h = (h ^ quint64(quint8(AsciiLower(*p)))) * 1099511628211ull;
    return h;
}

// The texts found between two consecutive "#" in a text, as hashes that ignore ASCII letter case.
// A token "#NAME#" whose NAME holds no "#" can only occur where NAME is such a text, so a token
// whose name is not in the set is not looked for at all. The set may hold more than the text has
// (a replaced segment is never taken out), never less.
class TSegmentSet {
public:
    // Segments longer than maxLength are never a name looked for, so they are not kept.
    explicit TSegmentSet(qsizetype maxLength) : m_maxLength(maxLength) {}

    void Rebuild(const QByteArray& text)
    {
        m_hashes.clear();
        AddWindows(text, {{0, text.size()}});
    }

    // Adds the segments that touch one of the insertions (in order and apart, as a replacement
    // leaves them): for [Begin, End), those from the last "#" before Begin up to the first "#" at
    // or after End, so also the one that joins the two sides of an empty value. One pass over the
    // "#" of the text, however many insertions there are.
    void AddWindows(const QByteArray& text, const std::vector<TInsertion>& insertions)
    {
        const char* data = text.constData();
        const qsizetype size = text.size();
        const void* first = std::memchr(data, '#', size_t(size));
        if (!first || insertions.empty()) return;
        qsizetype hash = static_cast<const char*>(first) - data;
        auto at = insertions.begin();
        while (true) {
            const void* next = hash + 1 < size ? std::memchr(data + hash + 1, '#', size_t(size - hash - 1)) : nullptr;
            if (!next) return;
            const qsizetype n = static_cast<const char*>(next) - data;
            // The segment between hash and n touches an insertion when it starts before the
            // insertion's end and ends at or after its beginning.
            while (at->End <= hash)
                if (++at == insertions.end()) return;
            if (n >= at->Begin && n - hash - 1 <= m_maxLength) m_hashes.insert(SegmentHash(data + hash + 1, data + n));
            hash = n;
        }
    }

    bool MayHold(quint64 hash) const { return m_hashes.contains(hash); }

private:
    qsizetype m_maxLength;
    QSet<quint64> m_hashes;
};

// A token "#NAME#" whose NAME is plain ASCII without "#": the kind the segment set can rule out.
bool FilterableToken(const QByteArray& token)
{
    if (token.size() < 2 || token.front() != '#' || token.back() != '#') return false;
    for (qsizetype i = 1; i + 1 < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (c == '#' || c >= 0x80) return false;
    }
    return true;
}

}  // namespace

QByteArray ZorvoValue(const TZorvoReplacement& replacement, const TZorvoClock& clock)
{
    return ValueOf(replacement, clock);
}

QByteArray ApplyZorvoReplacements(const QByteArray& text, const TZorvoReplacements& project,
                                  const TZorvoReplacements& global, const TZorvoClock& clock, qsizetype maxSize)
{
    return ApplyZorvoReplacementsNotingUse(text, project, global, clock, maxSize, nullptr);
}

QByteArray ApplyZorvoReplacementsNotingUse(const QByteArray& text, const TZorvoReplacements& project,
                                           const TZorvoReplacements& global, const TZorvoClock& clock,
                                           qsizetype maxSize, TZorvoUse* used)
{
    if (used) {
        used->Project.resize(project.size());
        used->Global.resize(global.size());
    }
    maxSize = LimitFor(text, maxSize);
    QByteArray result = text;
    // Every token that begins with "#" needs one in the text; most pages hold a few dozen.
    bool hasHash = result.contains('#');
    qsizetype longestName = 0;
    for (const TZorvoReplacements* list : {&project, &global})
        for (const TZorvoReplacement& r : *list) longestName = qMax(longestName, r.Token.size() - 2);
    TSegmentSet segments(longestName);
    if (hasHash) segments.Rebuild(result);
    std::vector<TInsertion> insertions;
    for (const TZorvoReplacements* list : {&project, &global}) {
        std::vector<bool>* usedFlags = used ? (list == &project ? &used->Project : &used->Global) : nullptr;
        for (const TZorvoReplacement& r : *list) {
            const QByteArray& token = r.Token;
            if (token.isEmpty() || result.isEmpty()) continue;
            // Asked for exactly when the token is found.
            const auto value = [&] {
                if (usedFlags) (*usedFlags)[size_t(&r - list->data())] = true;
                return ValueOf(r, clock);
            };
            if (FilterableToken(token)) {
                if (!hasHash) continue;
                if (!segments.MayHold(SegmentHash(token.constData() + 1, token.constData() + token.size() - 1)))
                    continue;
                if (!ReplaceHashToken(result, token, value, maxSize, insertions)) continue;
                hasHash = result.contains('#');
                segments.AddWindows(result, insertions);
            } else if (token[0] == '#' && IsAscii(token)) {
                if (!hasHash || !ReplaceHashToken(result, token, value, maxSize, insertions)) continue;
                hasHash = result.contains('#');
                segments.AddWindows(result, insertions);
            } else {
                // Tokens with other letters take the general search; the set is built afresh.
                if (FindNoCase(result, token) < 0) continue;
                result = ReplaceAllTextWithin(result, token, value(), maxSize);
                hasHash = result.contains('#');
                segments.Rebuild(result);
            }
        }
    }
    if (hasHash)
        ReplaceHashToken(
            result, QByteArrayLiteral("##"), [] { return QByteArrayLiteral("#"); }, maxSize, insertions);
    return result;
}

QByteArray ApplyZorvoReplacementsReference(const QByteArray& text, const TZorvoReplacements& project,
                                           const TZorvoReplacements& global, const TZorvoClock& clock,
                                           qsizetype maxSize)
{
    maxSize = LimitFor(text, maxSize);
    QByteArray result = text;
    for (const TZorvoReplacements* list : {&project, &global})
        for (const TZorvoReplacement& r : *list)
            result = ReplaceAllTextWithin(result, r.Token, ValueOf(r, clock), maxSize);
    return ReplaceAllText(result, "##", "#");
}

QByteArray JoinTextLines(const TStringList& lines)
{
    qsizetype size = 0;
    for (const QByteArray& line : lines) size += line.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray& line : lines) text.append(line).append("\r\n");
    return text;
}

TStringList SplitTextLines(const QByteArray& text)
{
    TStringList lines;
    const char* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
        lines.append(QByteArray(data + start, end - start));
        if (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n') start = end + 2;
        else start = end + 1;
    }
    return lines;
}

namespace {

// NormalizeLineBreaks, throwing EZorvoExpansionLimit before its result grows past both maxSize and
// text: every byte still to be read gives at least one byte, so the size made so far plus the bytes
// left is never more than the result.
QByteArray NormalizeLineBreaksWithin(const QByteArray& text, qsizetype maxSize)
{
    const char* data = text.constData();
    const qsizetype n = text.size();
    // Most texts are already in that form: find the first place where they are not.
    qsizetype i = 0;
    while (i < n) {
        const void* found = std::memchr(data + i, '\r', size_t(n - i));
        const qsizetype cr = found ? static_cast<const char*>(found) - data : n;
        if (std::memchr(data + i, '\n', size_t(cr - i))) break;  // a lone LF before the next CR
        if (cr == n) {
            i = n;
            break;
        }
        if (cr + 1 >= n || data[cr + 1] != '\n') break;  // a lone CR
        i = cr + 2;
    }
    if (i >= n && (n == 0 || data[n - 1] == '\n')) return text;

    QByteArray out;
    out.reserve(n + n / 16 + 2);
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
        out.append(data + start, end - start).append("\r\n");
        start = (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n') ? end + 2 : end + 1;
        const qsizetype read = qMin(start, n);
        if (out.size() > read && out.size() + (n - read) > maxSize) ThrowExpansionLimit(maxSize);
    }
    return out;
}

}  // namespace

QByteArray NormalizeLineBreaks(const QByteArray& text)
{
    return NormalizeLineBreaksWithin(text, std::numeric_limits<qsizetype>::max());
}

void ExpandZorvoTags(TStringList& lines, const QString& projectFile, const QString& settingsFile,
                     const TZorvoClock& clock)
{
    if (lines.isEmpty() || projectFile.isEmpty()) return;
    const auto project = TagFileCache().Get(projectFile, &ProjectReplacements);
    const auto global = settingsFile.isEmpty() ? std::make_shared<const TZorvoReplacements>()
                                               : TagFileCache().Get(settingsFile, &GlobalReplacements);
    lines = SplitTextLines(ApplyZorvoReplacements(JoinTextLines(lines), *project, *global, clock));
}

void ExpandZorvoTagsReference(TStringList& lines, const QString& projectFile, const QString& settingsFile,
                              const TZorvoClock& clock)
{
    if (lines.isEmpty() || projectFile.isEmpty()) return;
    const TBigIniFile project(projectFile);
    const TZorvoReplacements projectTags = ProjectReplacements(project);
    TZorvoReplacements globalTags;
    if (!settingsFile.isEmpty()) {
        const TBigIniFile settings(settingsFile);
        globalTags = GlobalReplacements(settings);
    }
    lines = SplitTextLines(ApplyZorvoReplacementsReference(JoinTextLines(lines), projectTags, globalTags, clock));
}

void ExpandZorvoTagsThreeTimes(TStringList& lines, const QString& projectFile, const QString& settingsFile,
                               const TZorvoClock& clock)
{
    if (lines.isEmpty() || projectFile.isEmpty()) return;
    lines = SplitTextLines(ExpandZorvoTextThreeTimes(JoinTextLines(lines), projectFile, settingsFile, clock));
}

QByteArray ExpandZorvoTextThreeTimes(const QByteArray& text, const QString& projectFile, const QString& settingsFile,
                                     const TZorvoClock& clock)
{
    // Each application joins its lines, expands and splits again; the next one joins them once
    // more. Splitting and joining in a row only normalises the line breaks, so that is all
    // that is done between applications. A text without lines stays without lines. The three
    // applications share the size limit of the text given.
    if (projectFile.isEmpty()) return NormalizeLineBreaksWithin(text, ZorvoExpansionLimit(text.size()));
    const auto project = TagFileCache().Get(projectFile, &ProjectReplacements);
    const auto global = settingsFile.isEmpty() ? std::make_shared<const TZorvoReplacements>()
                                               : TagFileCache().Get(settingsFile, &GlobalReplacements);
    return ApplyZorvoReplacementsThreeTimes(text, *project, *global, clock);
}

QByteArray ApplyZorvoReplacementsThreeTimes(const QByteArray& text, const TZorvoReplacements& project,
                                            const TZorvoReplacements& global, const TZorvoClock& clock, TZorvoUse* used)
{
    const qsizetype maxSize = ZorvoExpansionLimit(text.size());
    QByteArray result = NormalizeLineBreaksWithin(text, maxSize);
    for (int i = 0; i < 3 && !result.isEmpty(); ++i)
        result = NormalizeLineBreaksWithin(
            ApplyZorvoReplacementsNotingUse(result, project, global, clock, maxSize, used), maxSize);
    return result;
}

void ClearZorvoTagCache()
{
    TagFileCache().Clear();
}
