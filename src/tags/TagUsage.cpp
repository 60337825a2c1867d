#include "tags/TagUsage.h"

#include "core/FileIO.h"
#include "core/InOutError.h"
#include "core/IniFile.h"
#include "core/TextCase.h"
#include "project/FileCategory.h"
#include "project/ProjectFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// Finds a set of tokens in texts in one pass over the "#" of a text. A token "#NAME#" whose NAME
// holds no "#" can only stand between two consecutive "#", so each such stretch of the text is
// looked up by its letter-case-folded form. Other tokens (a NAME with "#" in it, which no editor
// makes) are searched for one by one.
class TTokenIndex {
public:
    struct THit {
        qsizetype Position;
        int Id;
    };

    // Adds token under id; a token whose name folds to one already added keeps the first id.
    void Add(const QByteArray& token, int id)
    {
        if (token.size() < 3) return;  // "##" is the escape of "#", no tag
        const QByteArray name = token.mid(1, token.size() - 2);
        if (token.front() != '#' || token.back() != '#' || name.contains('#')) {
            m_others.push_back({token, id});
            return;
        }
        const QByteArray key = FoldCase(name);
        if (m_keys.contains(key)) return;
        m_keys.insert(key, id);
        // A letter and its other case may differ in length in UTF-8, never by more than that.
        m_longestStretch = qMax(m_longestStretch, 2 * key.size() + 2);
    }

    bool IsEmpty() const { return m_keys.isEmpty() && m_others.empty(); }

    // Every occurrence of an added token in text, by position.
    std::vector<THit> Find(const QByteArray& text) const
    {
        std::vector<THit> hits;
        const char* data = text.constData();
        const qsizetype size = text.size();
        if (!m_keys.isEmpty()) {
            const void* first = std::memchr(data, '#', size_t(size));
            qsizetype hash = first ? static_cast<const char*>(first) - data : size;
            while (hash + 1 < size) {
                const void* next = std::memchr(data + hash + 1, '#', size_t(size - hash - 1));
                if (!next) break;
                const qsizetype end = static_cast<const char*>(next) - data;
                const qsizetype length = end - hash - 1;
                if (length > 0 && length <= m_longestStretch) {
                    const auto id = m_keys.constFind(FoldCase(QByteArray(data + hash + 1, length)));
                    if (id != m_keys.constEnd()) hits.push_back({hash, *id});
                }
                hash = end;
            }
        }
        if (!m_others.empty()) {
            for (const auto& [token, id] : m_others) {
                qsizetype length = 0;
                for (qsizetype at = FindNoCase(text, token, 0, &length); at >= 0;
                     at = FindNoCase(text, token, at + qMax<qsizetype>(1, length), &length))
                    hits.push_back({at, id});
            }
            std::stable_sort(hits.begin(), hits.end(),
                             [](const THit& a, const THit& b) { return a.Position < b.Position; });
        }
        return hits;
    }

private:
    QHash<QByteArray, int> m_keys;
    qsizetype m_longestStretch = 0;
    std::vector<std::pair<QByteArray, int>> m_others;
};

}  // namespace

int TTagUsage::FileCount() const
{
    int count = 0;
    const QString* last = nullptr;
    for (const TTagUse& use : Uses) {
        if (!last || *last != use.File) ++count;
        last = &use.File;
    }
    return count;
}

QString TTagUsage::Describe(const TTagUse& use) const
{
    const QString token = QString::fromUtf8(use.Token);
    if (use.Token == Token) return token;
    return QStringLiteral("%1 (uses %2)").arg(token, QString::fromUtf8(Token));
}

std::vector<QByteArray> TokensLeadingTo(const QByteArray& name, const TZorvoReplacements& project,
                                        const TZorvoReplacements& global)
{
    // The tags whose value the expansion can use: the first of each token, letter case aside, so
    // built-in tags come before project tags and project tags before global ones.
    std::vector<const TZorvoReplacement*> tags;
    TTokenIndex index;
    QSet<QByteArray> taken;
    for (const TZorvoReplacements* list : {&project, &global})
        for (const TZorvoReplacement& tag : *list) {
            const QByteArray key = FoldCase(tag.Token);
            if (tag.Token.isEmpty() || taken.contains(key)) continue;
            taken.insert(key);
            index.Add(tag.Token, int(tags.size()));
            tags.push_back(&tag);
        }

    // The tag asked for, whether or not it is defined; id tags.size() when it is not.
    QByteArray target = ZorvoToken(name);
    int targetId = int(tags.size());
    for (int i = 0; i < int(tags.size()); ++i)
        if (SameTextNoCase(tags[size_t(i)]->Token, target)) {
            targetId = i;
            target = tags[size_t(i)]->Token;
            break;
        }
    if (targetId == int(tags.size())) index.Add(target, targetId);

    // Who holds whom: usedBy[j] lists the tags whose value holds the token of tag j.
    std::vector<std::vector<int>> usedBy(tags.size() + 1);
    for (int i = 0; i < int(tags.size()); ++i) {
        if (tags[i]->Kind != TZorvoReplacement::Fixed || tags[i]->Value.isEmpty()) continue;
        for (const TTokenIndex::THit& hit : index.Find(tags[i]->Value)) usedBy[size_t(hit.Id)].push_back(i);
    }

    std::vector<QByteArray> tokens{target};
    std::vector<bool> reached(tags.size() + 1, false);
    reached[size_t(targetId)] = true;
    std::deque<int> open{targetId};
    while (!open.empty()) {
        const int j = open.front();
        open.pop_front();
        for (int i : usedBy[size_t(j)]) {
            if (reached[size_t(i)]) continue;
            reached[size_t(i)] = true;
            tokens.push_back(tags[size_t(i)]->Token);
            open.push_back(i);
        }
    }
    return tokens;
}

std::vector<TTagUse> FindTokenLines(const QByteArray& text, const std::vector<QByteArray>& tokens)
{
    TTokenIndex index;
    for (int i = 0; i < int(tokens.size()); ++i) index.Add(tokens[size_t(i)], i);
    std::vector<TTagUse> uses;
    if (index.IsEmpty()) return uses;
    const char* data = text.constData();
    qsizetype counted = 0;  // line breaks are counted up to here
    int line = 1;
    std::vector<int> onLine;  // the tokens already reported on this line
    for (const TTokenIndex::THit& hit : index.Find(text)) {
        const int before = line;
        for (; counted < hit.Position; ++counted) {
            const char c = data[counted];
            if (c == '\r' || (c == '\n' && (counted == 0 || data[counted - 1] != '\r'))) ++line;
        }
        if (line != before) onLine.clear();
        if (std::find(onLine.cbegin(), onLine.cend(), hit.Id) != onLine.cend()) continue;
        onLine.push_back(hit.Id);
        uses.push_back({QString(), line, tokens[size_t(hit.Id)]});
    }
    return uses;
}

TTagUsage FindTagUsage(const QString& projectFile, const QString& settingsFile, const QByteArray& name,
                       const std::function<bool()>& cancelled)
{
    TZorvoReplacements projectTags, globalTags;
    TStringList entries;
    {
        const TBigIniFile project(projectFile);
        projectTags = ProjectReplacements(project);
        entries = ReadProjectFiles(project);
    }
    if (!settingsFile.isEmpty()) {
        const TBigIniFile settings(settingsFile);
        globalTags = GlobalReplacements(settings);
    }
    const std::vector<QByteArray> tokens = TokensLeadingTo(name, projectTags, globalTags);

    TTagUsage usage;
    usage.Token = tokens.front();
    QSet<QString> done;
    for (const QByteArray& entry : std::as_const(entries)) {
        const QString path = EntryPath(projectFile, entry);
        if (path.isEmpty() || !IsPageOrScript(path) || done.contains(path)) continue;
        done.insert(path);
        if (!QFileInfo(path).isFile()) continue;  // missing, a folder, a FIFO or a device
        if (cancelled && cancelled()) {
            usage.Cancelled = true;
            break;
        }
        QByteArray text;
        try {
            text = ReadRegularFile(path);
        } catch (const EInOutError& e) {
            usage.Unreadable.append(QStringLiteral("%1: %2").arg(path, e.Message()));
            continue;
        }
        for (TTagUse& use : FindTokenLines(text, tokens)) {
            use.File = path;
            usage.Uses.push_back(std::move(use));
        }
    }
    return usage;
}

QString UsedByText(int fileCount)
{
    if (fileCount == 0) return QStringLiteral("Used by no page");
    if (fileCount == 1) return QStringLiteral("Used by 1 page");
    return QStringLiteral("Used by %1 pages").arg(fileCount);
}
