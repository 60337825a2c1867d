#pragma once
// Custom tags: named pairs of texts that the HTML editor wraps around the selection, the before
// text in front of it and the after text behind it. They belong to the user and live in the
// custom tags file (CustTags.cfg in the data folder), an INI file of numbered lists:
//   [CustomTags]      the names, in the order they were added
//   [Before<NAME>]    the lines of the before text of NAME
//   [After<NAME>]     the lines of the after text of NAME
// Names keep the letter case they were typed in; two names that differ only in letter case do
// not both exist. A missing section is an empty text.

#include "core/IniFile.h"

#include <QByteArray>
#include <QString>

namespace CustomTagSections {
inline constexpr char Names[] = "CustomTags";
inline constexpr char BeforePrefix[] = "Before";
inline constexpr char AfterPrefix[] = "After";
}  // namespace CustomTagSections

// "Before" + name and "After" + name, joined without a separator.
QByteArray CustomTagBeforeSection(const QByteArray& name);
QByteArray CustomTagAfterSection(const QByteArray& name);

// The names the file lists, in their stored order.
TStringList ReadCustomTagNames(const TBigIniFile& file);
// Replaces the list of names.
void WriteCustomTagNames(TBigIniFile& file, const TStringList& names);
// Whether names holds name, compared without regard to letter case.
bool CustomTagNameTaken(const TStringList& names, const QByteArray& name);

// The lines of a tag's two texts; no lines for a missing section.
struct TCustomTagLines {
    TStringList Before;
    TStringList After;
};
TCustomTagLines ReadCustomTagLines(const TBigIniFile& file, const QByteArray& name);
// Replaces the tag's two texts. A line that holds CR or LF is refused with EInOutError (the
// store's rule): callers give lines as split from a text.
void WriteCustomTagLines(TBigIniFile& file, const QByteArray& name, const TCustomTagLines& lines);
// Removes the tag's two sections (the list of names is the caller's).
void EraseCustomTag(TBigIniFile& file, const QByteArray& name);

// --- what the HTML editor reads, each time from the file at fileName (a missing file is empty;
// one that cannot be read throws EInOutError)

// The names in alphabetical order, letter case aside.
TStringList SortedCustomTagNames(const QString& fileName);

// The texts put around the selection: every line followed by CR LF, the last one included; empty
// for a tag without lines.
struct TCustomTagTexts {
    QByteArray Before;
    QByteArray After;
};
TCustomTagTexts ReadCustomTagTexts(const QString& fileName, const QByteArray& name);
