/*
 * Maps custom tags onto numbered lists of an INI file: one list of names, and two lists of lines
 * for each tag, found by a prefix and the tag's name. The functions that take a TBigIniFile work
 * on a file the caller holds open and leave UpdateFile to it. The two that take a file name open
 * the file afresh for each call and only read.
 */
#include "tags/CustomTags.h"

#include "core/TextCase.h"
#include "tags/ZorvoTags.h"

#include <algorithm>
#include <utility>

QByteArray CustomTagBeforeSection(const QByteArray& name)
{
    // The name "Note" gives the section "BeforeNote".
    return QByteArray(CustomTagSections::BeforePrefix) + name;
}

QByteArray CustomTagAfterSection(const QByteArray& name)
{
    return QByteArray(CustomTagSections::AfterPrefix) + name;
}

TStringList ReadCustomTagNames(const TBigIniFile& file)
{
    TStringList names;
    file.ReadNumberedList(CustomTagSections::Names, names);
    return names;
}

void WriteCustomTagNames(TBigIniFile& file, const TStringList& names)
{
    file.WriteNumberedList(CustomTagSections::Names, names);
}

bool CustomTagNameTaken(const TStringList& names, const QByteArray& name)
{
    // Looks at the names one by one; an empty list has none taken.
    return std::any_of(names.cbegin(), names.cend(),
                       [&name](const QByteArray& existing) { return SameTextNoCase(existing, name); });
}

TCustomTagLines ReadCustomTagLines(const TBigIniFile& file, const QByteArray& name)
{
    TCustomTagLines lines;
    file.ReadNumberedList(CustomTagBeforeSection(name), lines.Before);
    file.ReadNumberedList(CustomTagAfterSection(name), lines.After);
    return lines;
}

void WriteCustomTagLines(TBigIniFile& file, const QByteArray& name, const TCustomTagLines& lines)
{
    file.WriteNumberedList(CustomTagBeforeSection(name), lines.Before);
    file.WriteNumberedList(CustomTagAfterSection(name), lines.After);
}

void EraseCustomTag(TBigIniFile& file, const QByteArray& name)
{
    file.EraseSection(CustomTagBeforeSection(name));
    file.EraseSection(CustomTagAfterSection(name));
}

TStringList SortedCustomTagNames(const QString& fileName)
{
    const TBigIniFile file(fileName);
    const TStringList names = ReadCustomTagNames(file);
    // Letter case aside first; names equal that way keep a fixed order by their bytes.
    QList<std::pair<QString, QByteArray>> keyed;
    keyed.reserve(names.size());
    // The decoded text serves the comparison only; the stored bytes go along because they are what
    // is returned and what the sections are named by.
    for (const QByteArray& name : names) keyed.append({QString::fromUtf8(name), name});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int folded = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        // The second key makes the order independent of the stored one: "b", "a", "B" come out as
        // "a", "B", "b", since the byte of "B" is the smaller.
        return folded != 0 ? folded < 0 : a.second < b.second;
    });
    TStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : std::as_const(keyed)) sorted.append(entry.second);
    return sorted;
}

TCustomTagTexts ReadCustomTagTexts(const QString& fileName, const QByteArray& name)
{
    const TBigIniFile file(fileName);
    const TCustomTagLines lines = ReadCustomTagLines(file, name);
    return {MultiLineValue(lines.Before), MultiLineValue(lines.After)};
}
