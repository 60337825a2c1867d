#pragma once
// ZorvoTag expansion: every "#NAME#" in a text is replaced by the tag's value. Values come from
// thirteen built-in tags (project details and publishing figures), the project's own tags (in
// the project file) and the global tags (in the settings file), in that order. Callers apply one
// expansion three times in succession so that tags used inside tag values are resolved too.

#include "core/IniFile.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

// Gives the moment used for "#PROJPUBLISHDATE#" and "#PROJPUBLISHTIME#"; the system clock when
// empty. Tests install a fixed one.
using TZorvoClock = std::function<QDateTime()>;
QDateTime ZorvoNow(const TZorvoClock& clock);

// Thrown when an expansion would produce more than its size limit allows (tags that expand to
// copies of themselves or of each other grow without bound). The file being expanded is left as
// it was; the caller reports the message and goes on with the next file.
class EZorvoExpansionLimit : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

// The size limit of an expansion. Tags that hold copies of themselves or of each other make a text
// grow without bound (40 tags that each hold two copies of the next one make 2^39 copies), so the
// expansion of a text of n bytes may make texts of at most
//     ZorvoExpansionFactor * n + ZorvoExpansionHeadroom bytes (64 times the text plus 16 MB).
// n is the size of the text as given (lines count as joined with CR LF after each). Every step of
// an expansion works out how long its result will be before that result grows past the limit, and
// throws EZorvoExpansionLimit instead of making it, so nothing much larger than the limit is ever
// allocated. A step that does not lengthen the text never throws. The three applications of
// ExpandZorvoTagsThreeTimes and ExpandZorvoTextThreeTimes share the limit of the text they start
// from; ExpandZorvoTags and the two Reference functions take the limit of the text they are given.
inline constexpr qsizetype ZorvoExpansionFactor = 64;
inline constexpr qsizetype ZorvoExpansionHeadroom = qsizetype(16) * 1024 * 1024;
qsizetype ZorvoExpansionLimit(qsizetype inputSize);

// "#" + name with the letters a to z in upper case + "#".
QByteArray ZorvoToken(const QByteArray& name);

// A multi-line value: every line followed by CR LF, the last one included; empty for no lines.
QByteArray MultiLineValue(const TStringList& lines);

// One replacement of an expansion: the token and its value. The two clock tags take their value
// from the clock at the moment they are replaced.
struct TZorvoReplacement {
    enum TKind {
        Fixed,
        PublishDate,
        PublishTime
    };
    QByteArray Token;
    QByteArray Value;
    TKind Kind = Fixed;
};
using TZorvoReplacements = std::vector<TZorvoReplacement>;

// The value a replacement puts in now (the clock tags: the date or time of the clock).
QByteArray ZorvoValue(const TZorvoReplacement& replacement, const TZorvoClock& clock);

// Which replacements of an expansion found their token in the text, by their place in the project
// and the global list. A replacement whose token was never found had no part in the result, so
// the result stays the same whatever its value is.
struct TZorvoUse {
    std::vector<bool> Project, Global;
};

// The built-in tags (in their order) followed by the project tags (in list order) of a project
// file's store.
TZorvoReplacements ProjectReplacements(const TBigIniFile& project);
// The global tags of a settings file's store, in list order.
TZorvoReplacements GlobalReplacements(const TBigIniFile& settings);

// Steps of one application on a text whose lines are already joined: every replacement of project
// then of global in order, then "##" becomes "#". The reference does each step with
// ReplaceAllText; the other gives the same result faster and is the one the program uses. Its time
// grows linearly with the text it makes (for each tag the text holds). A step that would make a
// text longer than maxSize throws EZorvoExpansionLimit, in both the same way; a negative maxSize
// stands for ZorvoExpansionLimit(text.size()).
QByteArray ApplyZorvoReplacements(const QByteArray& text, const TZorvoReplacements& project,
                                  const TZorvoReplacements& global, const TZorvoClock& clock, qsizetype maxSize = -1);
// The same, noting in used the replacements whose token was found (it is sized to the lists).
QByteArray ApplyZorvoReplacementsNotingUse(const QByteArray& text, const TZorvoReplacements& project,
                                           const TZorvoReplacements& global, const TZorvoClock& clock,
                                           qsizetype maxSize, TZorvoUse* used);
QByteArray ApplyZorvoReplacementsReference(const QByteArray& text, const TZorvoReplacements& project,
                                           const TZorvoReplacements& global, const TZorvoClock& clock,
                                           qsizetype maxSize = -1);

// The three applications of ExpandZorvoTextThreeTimes with tags already read (publishing reads them
// once per run): the line breaks of text made even, then three applications, each followed by the
// same, all within the size limit of text.
// used, when given, gains the replacements found in any of the three.
QByteArray ApplyZorvoReplacementsThreeTimes(const QByteArray& text, const TZorvoReplacements& project,
                                            const TZorvoReplacements& global, const TZorvoClock& clock,
                                            TZorvoUse* used = nullptr);

// Lines joined with CR LF after each, and split back at CR LF, lone CR or lone LF (a final line
// break adds no empty line).
QByteArray JoinTextLines(const TStringList& lines);
TStringList SplitTextLines(const QByteArray& text);
// JoinTextLines(SplitTextLines(text)) without making the lines: every line break (CR LF, lone CR
// or lone LF) becomes CR LF, and a text that does not end with one gains it.
QByteArray NormalizeLineBreaks(const QByteArray& text);

// One application of the expansion to lines, in place. projectFile is the open project's file
// (nothing happens when it is empty or lines is empty); settingsFile holds the global tags. Both
// files are read at every call, but a file whose size, times and identity are those of the last
// call is not parsed again. A file that exists but cannot be read throws EInOutError; a text that
// expands past its size limit throws EZorvoExpansionLimit and lines are left as they were.
void ExpandZorvoTags(TStringList& lines, const QString& projectFile, const QString& settingsFile,
                     const TZorvoClock& clock = {});

// The same operation done the plain way: both files parsed at every call and every step done with
// ReplaceAllText. It is kept to check the fast one against.
void ExpandZorvoTagsReference(TStringList& lines, const QString& projectFile, const QString& settingsFile,
                              const TZorvoClock& clock = {});

// The three applications that publishing and the preview perform, within the limit of the lines
// they start from (lines are left as they were when it is passed).
void ExpandZorvoTagsThreeTimes(TStringList& lines, const QString& projectFile, const QString& settingsFile,
                               const TZorvoClock& clock = {});
// The same on a whole text, as publishing reads and writes it: the result is
// JoinTextLines(lines) after ExpandZorvoTagsThreeTimes on SplitTextLines(text), made without
// splitting the text into lines.
QByteArray ExpandZorvoTextThreeTimes(const QByteArray& text, const QString& projectFile, const QString& settingsFile,
                                     const TZorvoClock& clock = {});

// Forgets the parsed files (tests use it to start from a known state).
void ClearZorvoTagCache();
