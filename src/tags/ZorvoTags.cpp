#include "ZorvoTags.h"

#include "project/ProjectFile.h"
#include "tags/TagFileCache.h"

#include "core/SysHelpers.h"
#include "core/TextCase.h"

#include <cstring>

using namespace ProjectFile;

QDateTime ZorvoNow(const TZorvoClock& clock)
{
    return clock ? clock() : QDateTime::currentDateTime();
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
    qsizetype size = 0;
    for (const QByteArray& line : lines) size += line.size() + 2;
    QByteArray value;
    value.reserve(size);
    for (const QByteArray& line : lines) value.append(line).append("\r\n");
    return value;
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

} // namespace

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
    out.push_back({"#PROJPUBLISHEDCOUNT#",
                   QByteArray::number(project.ReadInteger(SecPublishing, KeyLastPublishedCount, 0))});
    out.push_back({"#PROJDESC#", MultiLineValue(ReadProjectDescription(project))});
    AppendTags(out, project, SecZorvoTags, DefineSuffix);
    return out;
}

TZorvoReplacements GlobalReplacements(const TBigIniFile& settings)
{
    TZorvoReplacements out;
    AppendTags(out, settings, ZorvoTagSections::Global, ZorvoTagSections::GlobalDefineSuffix);
    return out;
}

namespace {

QByteArray ValueOf(const TZorvoReplacement& r, const TZorvoClock& clock)
{
    switch (r.Kind) {
    case TZorvoReplacement::PublishDate: return ShortDateText(ZorvoNow(clock)).toLocal8Bit();
    case TZorvoReplacement::PublishTime: return LongTimeText(ZorvoNow(clock)).toLocal8Bit();
    case TZorvoReplacement::Fixed: break;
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
// ASCII, ignoring letter case; -1 when there is none. lowerToken is the token in lower case.
// For such a token this finds exactly what the general case-insensitive search finds, since an
// ASCII needle only ever matches ASCII bytes one for one.
qsizetype FindHashToken(const char* text, qsizetype size, const QByteArray& lowerToken, qsizetype from)
{
    const qsizetype m = lowerToken.size();
    const char* token = lowerToken.constData();
    while (from + m <= size) {
        const void* hash = std::memchr(text + from, '#', size_t(size - m + 1 - from));
        if (!hash) return -1;
        const qsizetype i = static_cast<const char*>(hash) - text;
        qsizetype j = 1;
        while (j < m && AsciiLower(text[i + j]) == token[j]) ++j;
        if (j == m) return i;
        from = i + 1;
    }
    return -1;
}

// Replaces every occurrence of the token in text, as ReplaceAllText does. False when the token
// does not occur (text is then unchanged and the value is never asked for).
template <typename ValueFn>
bool ReplaceToken(QByteArray& text, const QByteArray& token, ValueFn value)
{
    if (token.isEmpty() || text.isEmpty()) return false;
    if (token[0] != '#' || !IsAscii(token)) {
        if (FindNoCase(text, token) < 0) return false;
        text = ReplaceAllText(text, token, value());
        return true;
    }
    QByteArray lower = token;
    for (char& c : lower) c = AsciiLower(c);
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype found = FindHashToken(data, size, lower, 0);
    if (found < 0) return false;
    const QByteArray replacement = value();
    QByteArray out;
    out.reserve(size + qMax<qsizetype>(0, replacement.size() - token.size()) * 4);
    qsizetype pos = 0;
    while (found >= 0) {
        out.append(data + pos, found - pos);
        out.append(replacement);
        pos = found + token.size();
        found = FindHashToken(data, size, lower, pos);
    }
    out.append(data + pos, size - pos);
    text = std::move(out);
    return true;
}

} // namespace

QByteArray ApplyZorvoReplacements(const QByteArray& text, const TZorvoReplacements& project,
                                  const TZorvoReplacements& global, const TZorvoClock& clock)
{
    QByteArray result = text;
    // A token that begins with "#" cannot occur in a text without one; the text only changes
    // when a replacement is made, so that is when this is looked at again.
    bool hasHash = result.contains('#');
    for (const TZorvoReplacements* list : {&project, &global}) {
        for (const TZorvoReplacement& r : *list) {
            if (!hasHash && r.Token.startsWith('#')) continue;
            if (ReplaceToken(result, r.Token, [&] { return ValueOf(r, clock); })) hasHash = result.contains('#');
        }
    }
    if (hasHash) ReplaceToken(result, QByteArrayLiteral("##"), [] { return QByteArrayLiteral("#"); });
    return result;
}

QByteArray ApplyZorvoReplacementsReference(const QByteArray& text, const TZorvoReplacements& project,
                                           const TZorvoReplacements& global, const TZorvoClock& clock)
{
    QByteArray result = text;
    for (const TZorvoReplacements* list : {&project, &global})
        for (const TZorvoReplacement& r : *list) result = ReplaceAllText(result, r.Token, ValueOf(r, clock));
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
    for (int i = 0; i < 3; ++i) ExpandZorvoTags(lines, projectFile, settingsFile, clock);
}

void ClearZorvoTagCache()
{
    TagFileCache().Clear();
}
