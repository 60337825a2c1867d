#pragma once
// Where a ZorvoTag is used: the pages and scripts of a project's file list that hold its token,
// or the token of a tag whose value leads to it (a value that holds the token, or the token of
// another tag that leads to it, at any depth). Tokens match as the expansion matches them: letters
// in either case, built-in tags count as tags, and a project tag hides a global tag of the same
// name (the global one's value is never used, so it leads nowhere).

#include "tags/ZorvoTags.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One line of a file that holds a token leading to the tag.
struct TTagUse {
    QString File;      // as the file list names it, made absolute
    int Line = 0;      // from 1; lines end at CR LF, a lone CR or a lone LF
    QByteArray Token;  // the token on the line: the tag's own, or the one of the tag it goes through
};

struct TTagUsage {
    QByteArray Token;  // the tag's own token, "#NAME#"
    // By file in list order, then by line, then by where the token first stands on the line. A
    // token appears once per line.
    std::vector<TTagUse> Uses;
    // Files of the list that exist but could not be read: "path: the system's message".
    QStringList Unreadable;
    bool Cancelled = false;

    // The number of files with at least one use.
    int FileCount() const;
    // "#NAME#" for the tag's own token, "#OTHER# (uses #NAME#)" for a tag it goes through.
    QString Describe(const TTagUse& use) const;
};

// The tags whose tokens lead to name (its own included, whether it is defined or not), with the
// values of project (built-in and project tags) hiding those of global. The result holds each
// tag's token as the expansion has it.
std::vector<QByteArray> TokensLeadingTo(const QByteArray& name, const TZorvoReplacements& project,
                                        const TZorvoReplacements& global);

// The uses in the text of one file of any of tokens (as TokensLeadingTo gives them): the line and
// the token, in the order of TTagUsage::Uses. File is left empty.
std::vector<TTagUse> FindTokenLines(const QByteArray& text, const std::vector<QByteArray>& tokens);

// The uses of the tag name in the pages and scripts of projectFile's list (existing regular files
// only; relative entries from the project's folder). settingsFile holds the global tags; empty
// for none. cancelled, when given, is asked before each file; a cancelled search returns what it
// found so far with Cancelled set. Throws EInOutError when the project or settings file exists but
// cannot be read.
TTagUsage FindTagUsage(const QString& projectFile, const QString& settingsFile, const QByteArray& name,
                       const std::function<bool()>& cancelled = {});

// "Used by 12 pages", "Used by 1 page", "Used by no page".
QString UsedByText(int fileCount);
