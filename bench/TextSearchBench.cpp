// Replace All and the document mapping of find and replace over texts of 1 MB and 10 MB with a
// match every 16 characters: the time per byte stays the same when the text grows tenfold.
#include "editors/TextSearch.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// A string target whose Replace All builds the new text in one pass.
class TBenchTarget : public TSearchTarget {
public:
    QString Text;
    QString WholeText() const override { return Text; }
    void Select(qsizetype, qsizetype) override {}
    bool HasSelection() const override { return false; }
    void ReplaceSelection(const QString&) override {}
    void CollapseSelection() override {}
    void Focus() override {}
    // The indexes are offsets into the old text and must ascend without overlapping, because the
    // copy position only moves forward. In "a cat b" with index 2 and length 3, it appends "a ",
    // the new text, and then " b" as the rest.
    void ReplaceMatches(const QList<qsizetype>& indexes, qsizetype length, const QString& text) override
    {
        QString result;
        // This is the exact final size, so appending does not reallocate. Each "cat" turned into
        // "concatenate" adds 8 characters, and a shorter replacement makes the product negative.
        result.reserve(Text.size() + indexes.size() * (text.size() - length));
        qsizetype from = 0;
        for (const qsizetype index : indexes) {
            result += QStringView(Text).mid(from, index - from);
            result += text;
            from = index + length;
        }
        // Copies what follows the last match, or the whole text when there are no matches.
        result += QStringView(Text).mid(from);
        Text = result;
    }
};

// Swallows the messages of the search, so that a run never waits for an answer.
class TNoMessages : public TSearchMessages {
public:
    void Warning(const QString&, const QString&) override {}
    void Information(const QString&, const QString&) override {}
};

// Appends whole blocks until the size in bytes is reached, so no UTF-8 character or line end is
// cut. A block has 40 bytes but 38 UTF-16 units, because ü and ß take two bytes each, and it mixes
// both line endings.
QByteArray Page(qsizetype size)
{
    const QByteArray block = "<p>The Cat sat</p>\n<i>grüße, cat</i>\r\n";
    QByteArray page;
    page.reserve(size + block.size());
    while (page.size() < size) page += block;
    return page;
}

void BM_ReplaceAll(benchmark::State& state)
{
    const QString page = QString::fromUtf8(Page(state.range(0)));
    TBenchTarget target;
    TNoMessages messages;
    TTextSearch search(target, messages);
    TSearchQuery query;
    // The page has "Cat" and "cat" but no "CAT", so matches are found only when case is ignored.
    query.FindText = QStringLiteral("CAT");
    query.ReplaceText = QStringLiteral("concatenate");
    query.Dialog = TSearchDialog::Replace;
    for (auto _ : state) {
        // Each iteration needs the original text again: "concatenate" itself contains "cat", so a
        // second pass over the result would match and grow it further. The assignment shares the
        // data and costs almost nothing.
        target.Text = page;
        benchmark::DoNotOptimize(search.ReplaceAll(query));
    }
    // The size of a QString counts UTF-16 units of two bytes each.
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
BENCHMARK(BM_ReplaceAll)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_DocumentPositions(benchmark::State& state)
{
    const QByteArray page = Page(state.range(0));
    const QString text = DocumentWholeText(page, true);
    QList<qsizetype> offsets;
    // Collects the start and the end of each lower-case "cat", one pair per block, in ascending
    // order. The comparison is case-sensitive, so "Cat" is passed over.
    for (qsizetype at = text.indexOf(QLatin1String("cat")); at >= 0; at = text.indexOf(QLatin1String("cat"), at + 3))
        offsets << at << at + 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DocumentWholeText(page, true).size());
        benchmark::DoNotOptimize(DocumentPositions(page, true, offsets).size());
    }
    // Here the page is a QByteArray, so its size is already in bytes.
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_DocumentPositions)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
