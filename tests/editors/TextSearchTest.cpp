// The find step and Replace / Replace All on a plain string, with the messages they show; the
// whole text of a document held as bytes and the positions of its offsets.

#include "editors/TextSearch.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace {

// A string with a selection, standing for an editor.
class TStringTarget : public TSearchTarget {
public:
    QString Text;
    // With SelLength at 0 this is the caret, which is how the tests read where a replacement or a
    // collapse left it.
    qsizetype SelStart = 0;
    qsizetype SelLength = 0;
    int Focused = 0;
    int Replacements = 0;  // of the selection
    // Counts calls of ReplaceMatches, while Replacements counts those of ReplaceSelection, so a
    // test can tell a bulk edit from single ones.
    int ReplaceAllSteps = 0;

    QString Selected() const { return Text.mid(SelStart, SelLength); }

    QString WholeText() const override { return Text; }
    void Select(qsizetype index, qsizetype length) override
    {
        SelStart = index;
        SelLength = length;
    }
    bool HasSelection() const override { return SelLength > 0; }
    // Leaves an empty selection just after the inserted text, so HasSelection is false afterwards
    // and a further replacement needs a new Select.
    void ReplaceSelection(const QString& text) override
    {
        Text.replace(SelStart, SelLength, text);
        ++Replacements;
        SelStart += text.size();
        SelLength = 0;
    }
    // The caret stays at the start of the former selection, not at its end.
    void CollapseSelection() override { SelLength = 0; }
    void Focus() override { ++Focused; }
    // Takes the matches as offsets into the text before any change, in ascending order and without
    // overlaps. The list must not be empty, because last() needs an element.
    void ReplaceMatches(const QList<qsizetype>& indexes, qsizetype length, const QString& text) override
    {
        // Working from the last match to the first keeps the offsets still to be used valid, since
        // a replacement only moves the text behind it.
        for (qsizetype i = indexes.size() - 1; i >= 0; --i) Text.replace(indexes[i], length, text);
        // The caret goes behind the last replacement, whose start has moved by the length change
        // of each earlier one. For "cat cat" with "concatenate" the indexes are 0 and 4: 4 + 1 *
        // (11 - 3) + 11 = 23, the end of the new text.
        SelStart = indexes.last() + (indexes.size() - 1) * (text.size() - length) + text.size();
        SelLength = 0;
        ++ReplaceAllSteps;
    }
};

// Keeps each message as one string of kind, title and text instead of showing it, so that a test
// can compare the whole list, order included.
class TRecordedMessages : public TSearchMessages {
public:
    QStringList Calls;
    void Warning(const QString& title, const QString& text) override
    {
        Calls.append(QStringLiteral("Warning: ") + title + QStringLiteral(" | ") + text);
    }
    void Information(const QString& title, const QString& text) override
    {
        Calls.append(QStringLiteral("Information: ") + title + QStringLiteral(": ") + text);
    }
};

// The two differ only in the title, which shows the dialog named in the query.
const QString NotFoundInFind = QStringLiteral("Warning: Find | Text was not found!");
const QString NotFoundInReplace = QStringLiteral("Warning: Replace | Text was not found!");

// MatchCase is left at its default, which the tests expect to ignore case; a test that wants an
// exact comparison sets it on the result.
TSearchQuery Query(const QString& find, const QString& replace = {}, TSearchDialog dialog = TSearchDialog::Replace)
{
    TSearchQuery query;
    query.FindText = find;
    query.ReplaceText = replace;
    query.Dialog = dialog;
    return query;
}

class TextSearchTest : public ::testing::Test {
protected:
    TStringTarget m_target;
    TRecordedMessages m_messages;
    // Declared last because members are initialised in order and the search is built on the two
    // above. It keeps working on those same objects, so tests change m_target in place.
    TTextSearch m_search{m_target, m_messages};
};

}  // namespace

TEST_F(TextSearchTest, FindStepsThroughTheMatchesIgnoringCaseThenWrapsAfterTheMessage)
{
    m_target.Text = QStringLiteral("<html>\r\n<TABLE>\r\n<tr></tr>\r\n</Table>\r\n<table>");
    const TSearchQuery find = Query(QStringLiteral("table"), {}, TSearchDialog::Find);
    const struct {
        bool found;
        qsizetype selStart;  // of a match
        // Where the next search starts: the end of the match, as in 9 + 5 = 14, or 0 after a
        // failed search, which is why the fifth step finds the first match again.
        int findPos;
    } steps[] = {
        {true, 9, 14}, {true, 30, 35}, {true, 39, 44}, {false, 0, 0}, {true, 9, 14},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.selStart);
        m_messages.Calls.clear();
        EXPECT_EQ(m_search.FindNext(find), step.found);
        EXPECT_EQ(m_search.Found(), step.found);
        EXPECT_EQ(m_search.FindPos(), step.findPos);
        if (step.found) {
            EXPECT_EQ(m_target.SelStart, step.selStart);
            EXPECT_EQ(m_target.Selected().toUpper(), QStringLiteral("TABLE"));
            EXPECT_TRUE(m_messages.Calls.isEmpty());
        } else {
            EXPECT_EQ(m_messages.Calls, QStringList{NotFoundInFind});
        }
    }
    // Five steps with four matches: the failed step has not moved the focus to the text.
    EXPECT_EQ(m_target.Focused, 4);

    // The replace dialog's Find Next names its own dialog; match case compares exactly.
    m_search.Restart();
    // Of the three spellings only the one at 30 fits exactly, so "TABLE" at 9 is passed over and
    // the second search fails in spite of "table" at 39.
    TSearchQuery exact = Query(QStringLiteral("Table"));
    exact.MatchCase = true;
    m_messages.Calls.clear();
    EXPECT_TRUE(m_search.FindNext(exact));
    EXPECT_EQ(m_target.SelStart, 30);
    EXPECT_FALSE(m_search.FindNext(exact));
    EXPECT_EQ(m_messages.Calls, QStringList{NotFoundInReplace});
}

// A plain string search would match an empty text at every offset, so this case has to be refused
// before searching, both for single steps and for Replace All.
TEST_F(TextSearchTest, EmptyFindTextIsNeverFound)
{
    m_target.Text = QStringLiteral("abc");
    for (const TSearchDialog dialog : {TSearchDialog::Find, TSearchDialog::Replace}) {
        EXPECT_FALSE(m_search.FindNext(Query({}, {}, dialog)));
        EXPECT_FALSE(m_search.Found());
        EXPECT_EQ(m_search.FindPos(), 0);
    }
    EXPECT_EQ(m_messages.Calls, (QStringList{NotFoundInFind, NotFoundInReplace}));
    // Called after the messages were compared, so whatever it reports does not enter that list.
    EXPECT_EQ(m_search.ReplaceAll(Query({}, QStringLiteral("x"))), 0);
    EXPECT_EQ(m_target.Text, QStringLiteral("abc"));
}

TEST_F(TextSearchTest, CaseIsIgnoredCharacterByCharacterKeepingOffsets)
{
    // Each result has as many QChars as its input. The Deseret letter below takes two in either
    // case, so the "b" behind it stays at offset 3.
    EXPECT_EQ(UpperCasedInPlace(QStringLiteral("straße äöü ǆ x")), QStringLiteral("STRAßE ÄÖÜ Ǆ X"));
    EXPECT_EQ(UpperCasedInPlace(QStringLiteral("a\U00010428b")), QStringLiteral("A\U00010400B"));  // Deseret

    // "ß" does not become "SS", so a match after it is selected where it is.
    m_target.Text = QStringLiteral("Straße: STRASSE, Grüße");
    EXPECT_TRUE(m_search.FindNext(Query(QStringLiteral("strasse"))));
    // "Straße" at 0 is no match for "strasse". Were "ß" widened to "SS", the search would stop
    // there, and the offsets behind it would be one too high.
    EXPECT_EQ(m_target.SelStart, 8);
    EXPECT_TRUE(m_search.FindNext(Query(QStringLiteral("GRÜSSE"), {}, TSearchDialog::Find)) == false);
    m_search.Restart();
    EXPECT_TRUE(m_search.FindNext(Query(QStringLiteral("grüße"))));
    EXPECT_EQ(m_target.Selected(), QStringLiteral("Grüße"));
    // The match starts at 17 and has 5 characters, so FindPos is 22, the length of the text: a
    // valid position with nothing behind it.
    EXPECT_EQ(m_search.FindPos(), 22);
}

TEST_F(TextSearchTest, ReplaceAllReportsItsCountAndNeverTheNotFoundMessage)
{
    // "concatenate" contains "cat" and "aaaa" shrinks to "aa", so both cases fail if replaced text
    // is searched again. In the last one the final "AB" stays because no line end follows it.
    const struct {
        QString text, find, replace, result;
        int count;
    } cases[] = {
        {"cat cat", "cat", "concatenate", "concatenate concatenate", 2},
        {"abcabc", "abc", "x", "xx", 2},
        {"abcabc", "zzz", "x", "abcabc", 0},
        {"aaaa", "aa", "a", "aa", 2},
        {"Ab\r\nab\r\nAB", "ab\r\n", "", "AB", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.find.toStdString());
        // Assigning a fresh target clears selection and counters but keeps the object that
        // m_search works on; the search's own state needs the Restart below.
        m_target = TStringTarget();
        m_target.Text = c.text;
        m_messages.Calls.clear();
        m_search.Restart();
        EXPECT_EQ(m_search.ReplaceAll(Query(c.find, c.replace)), c.count);
        EXPECT_EQ(m_target.Text, c.result);
        EXPECT_EQ(m_messages.Calls,
                  QStringList{QStringLiteral("Information: Replace: %1  replacements made.").arg(c.count)});
        EXPECT_EQ(m_search.FindPos(), 0);
        EXPECT_FALSE(m_search.Found());
        // All matches reach the target in one call of ReplaceMatches; without a match there may be
        // none, as that method cannot take an empty list.
        EXPECT_LE(m_target.ReplaceAllSteps, 1);
    }
}

TEST_F(TextSearchTest, ReplaceWithoutAMatchLeavesTheSelectedText)
{
    m_target.Text = QStringLiteral("keep this text");
    // Selects "this" as a user would, without a search. Replace must not take it for a match; it
    // searches, fails and only collapses the selection to its start at 5.
    m_target.Select(5, 4);
    m_search.Replace(Query(QStringLiteral("absent"), QStringLiteral("x")));
    EXPECT_EQ(m_messages.Calls, QStringList{NotFoundInReplace});
    EXPECT_EQ(m_target.Text, QStringLiteral("keep this text"));
    EXPECT_EQ(m_target.SelStart, 5);
    EXPECT_EQ(m_target.SelLength, 0);
    EXPECT_EQ(m_search.FindPos(), 0);
}

TEST_F(TextSearchTest, ReplaceFindsAndReplacesOneMatchAndContinuesAfterIt)
{
    m_target.Text = QStringLiteral("one cat, two cats");
    const TSearchQuery query = Query(QStringLiteral("CAT"), QStringLiteral("dog"));
    m_search.Replace(query);
    EXPECT_EQ(m_target.Text, QStringLiteral("one dog, two cats"));
    // The match at 4 plus the 3 characters of "dog"; the search goes on behind the new text.
    EXPECT_EQ(m_search.FindPos(), 7);
    EXPECT_FALSE(m_search.Found());

    // Find Next selects the next match; Replace then replaces that one without searching again.
    EXPECT_TRUE(m_search.FindNext(query));
    EXPECT_EQ(m_target.SelStart, 13);
    m_search.Replace(Query(QStringLiteral("CAT"), QStringLiteral("mouse")));
    EXPECT_EQ(m_target.Text, QStringLiteral("one dog, two mouses"));
    // 13 + 5 for "mouse", not 13 + 3 for the "cat" it replaced, so positions follow the changed
    // text. Only "s" is left behind it, and the next Replace fails.
    EXPECT_EQ(m_search.FindPos(), 18);
    EXPECT_EQ(m_target.SelStart, 18);

    m_search.Replace(query);
    EXPECT_EQ(m_messages.Calls, QStringList{NotFoundInReplace});
    EXPECT_EQ(m_search.FindPos(), 0);
}

// Replace All gives what pressing Replace until "Text was not found!" gives, apart from that
// message: the same text, count, FindPos, Found and caret, from wherever the search stands.
TEST_F(TextSearchTest, ReplaceAllEqualsReplacingOneMatchAtATime)
{
    const struct {
        QString text, find, replace;
        int findNextSteps;   // Find Next pressed this often before Replace All
        bool collapseFirst;  // the user then clicked into the text: Found set, nothing selected
        int replaceSteps;    // then Replace pressed this often
    } cases[] = {
        {"cat cat", "cat", "concatenate", 0, false, 0},
        {"abcabc", "abc", "x", 0, false, 0},
        {"abcABCabc", "abc", "", 1, false, 0},
        {"abcABCabc", "abc", "<abc>", 2, false, 0},
        {"aaaaa", "aa", "b", 1, false, 0},
        {"x y x y x", "x", "xx", 1, true, 0},
        {"Maße MASSE maße", "MAßE", "ss", 0, false, 0},
        {"no match here", "cat", "dog", 0, false, 0},
        {"cat", "cat", "dog", 1, false, 0},
        {"cat", "cat", "dog", 2, false, 0},           // the second Find Next failed: the whole text again
        {"cat dog cat", "cat", "cats", 0, false, 2},  // nothing after FindPos: the whole text again
        {"cat dog cat dog", "dog", "bird", 0, false, 1},
        {"line\r\nline\r\n", "\r\nl", "+", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.find.toStdString() + " / " + std::to_string(c.findNextSteps));
        const TSearchQuery query = Query(c.find, c.replace);
        // Brings a target and its search to the starting point of the case. It runs once for each
        // of the two ways, so both begin in the same state; the counter is cleared last to leave
        // out the replacements made here.
        const auto prepare = [&](TStringTarget& target, TTextSearch& search) {
            target.Text = c.text;
            for (int i = 0; i < c.findNextSteps; ++i) search.FindNext(query);
            if (c.collapseFirst) target.CollapseSelection();
            for (int i = 0; i < c.replaceSteps; ++i) search.Replace(query);
            target.Replacements = 0;
        };

        TStringTarget stepTarget;
        TRecordedMessages stepMessages;
        TTextSearch steps(stepTarget, stepMessages);
        prepare(stepTarget, steps);
        // Replace once; when it finds nothing, FindPos is 0 and the presses that follow start at
        // the top. Each of those finds a match and replaces it, until one finds none.
        steps.Replace(query);
        // For "cat dog cat" with two earlier replacements, the Replace above fails at the end of
        // "cats dog cats". The loop then starts at the top, makes "catss dog catss" and stops at
        // the next failure, with a count of 2.
        for (;;) {
            stepMessages.Calls.clear();
            steps.Replace(query);
            if (!stepMessages.Calls.isEmpty()) break;
            // Ends the test if the search keeps finding matches in its own replacements, which
            // would otherwise loop forever.
            ASSERT_LT(stepTarget.Replacements, 100);
        }
        const int count = stepTarget.Replacements;

        TStringTarget allTarget;
        TRecordedMessages allMessages;
        TTextSearch all(allTarget, allMessages);
        prepare(allTarget, all);
        // A failed Find Next in prepare leaves a warning behind, which would spoil the check for a
        // single message below.
        allMessages.Calls.clear();
        EXPECT_EQ(all.ReplaceAll(query), count);
        EXPECT_EQ(allTarget.Text, stepTarget.Text);
        // Compares the caret that ReplaceMatches computes in one go with the one left by the last
        // ReplaceSelection.
        EXPECT_EQ(allTarget.SelStart, stepTarget.SelStart);
        EXPECT_EQ(allTarget.SelLength, stepTarget.SelLength);
        EXPECT_EQ(all.FindPos(), steps.FindPos());
        EXPECT_EQ(all.Found(), steps.Found());
        EXPECT_EQ(allMessages.Calls.size(), 1);
    }
}

TEST(DocumentText, LineEndsBecomeCrLfAndOffsetsMapToBytes)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
        QString wholeText;
        // Offsets count QChars of wholeText, positions count bytes of the document. In "ab\ncd\n"
        // offsets 2 and 3, the CR and LF of the first break, both map to byte 2, the only byte
        // there. In "ab\rcd" the CR is the real byte, so offset 3 maps to 3, just behind it.
        // Offset 9 lies past the end and gives the end, 6.
        QList<qsizetype> offsets, positions;
    } cases[] = {
        {"LF", "ab\ncd\n", true, "ab\r\ncd\r\n", {0, 2, 3, 4, 5, 8, 9}, {0, 2, 2, 3, 4, 6, 6}},
        {"CR", "ab\rcd", true, "ab\r\ncd", {2, 3, 4}, {2, 3, 3}},
        {"CR LF", "ab\r\ncd", true, "ab\r\ncd", {2, 3, 4}, {2, 3, 4}},
        {"mixed", "a\nb\r\nc\rd", true, "a\r\nb\r\nc\r\nd", {3, 6, 9, 10}, {2, 5, 7, 8}},
        {"UTF-8",
         "\xc3\xa4\xe2\x82\xac\n\xf0\x9f\x98\x80x",
         true,
         QStringLiteral("ä€\r\n\U0001F600x"),
         {1, 2, 4, 6, 7},
         {2, 5, 6, 10, 11}},
        {"one byte", "\xe4\xe9\nx", false, QStringLiteral("äé\r\nx"), {1, 2, 4}, {1, 2, 3}},
        {"not UTF-8", "a\xff\xc3(b", true, QStringLiteral("a\uFFFD\uFFFD(b"), {2, 3, 4}, {2, 3, 4}},
        {"cut short", "a\xe2\x82", true, QStringLiteral("a\uFFFD\uFFFD"), {2, 3}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentWholeText(c.bytes, c.utf8), c.wholeText);
        // In the UTF-8 case "ä" and "€" take 2 and 3 bytes, so offset 2 is byte 5; the emoji is
        // two QChars but four bytes, taking offset 4 to 6 and byte 6 to 10. Each undecodable byte
        // becomes one U+FFFD, so those offsets still equal their byte positions.
        EXPECT_EQ(DocumentPositions(c.bytes, c.utf8, c.offsets), c.positions);
    }
}
