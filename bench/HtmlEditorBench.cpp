// The HTML editor's source editor on a 20 MB page with embedded CSS, JavaScript and PHP blocks,
// against a bare QsciScintilla with QScintilla's own HTML lexer in the same run: the time from the
// file's bytes to the editor shown with its visible part coloured, one keystroke at the end and
// one in the middle of a <style> block (the character inserted and the visible part painted
// again), and the resident memory each editor adds.
//
// Each editor is measured in a child process of its own so that the memory figures do not mix;
// run without arguments, the program starts both children and prints the table and the ratios.
// Bars: open < 0.5 s, keystroke < 16 ms, open at most 1.5 times the bare editor.
//
// A third child opens a 50 MB page that is one single line (minified HTML, say) in the source
// editor: the time to the editor shown and one keystroke at the end of the line, each under 1 s,
// and the processor time the editor takes while it sits focused and idle with a 2 MB line.

#include "HtmlBenchPage.h"
#include "editors/HtmlLexer.h"
#include "editors/SourceEditor.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using TSci = QsciScintillaBase;

// Resident memory of this process in kB.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Paints what is visible, which makes the editor colour the visible lines first; fails when they
// are not coloured afterwards.
void PaintVisible(QsciScintilla& editor)
{
    QApplication::processEvents();
    editor.viewport()->grab();
    const long lastVisible =
        editor.SendScintilla(TSci::SCI_GETFIRSTVISIBLELINE) + editor.SendScintilla(TSci::SCI_LINESONSCREEN);
    const long visibleEnd = editor.SendScintilla(TSci::SCI_GETLINEENDPOSITION, lastVisible);
    if (editor.SendScintilla(TSci::SCI_GETENDSTYLED) < visibleEnd) {
        std::fprintf(stderr, "visible lines not coloured\n");
        std::exit(2);
    }
}

// The time to fill bytes of new memory: what any editor pays at least for the text and its styles
// (on some virtual machines a page fault costs tens of microseconds).
double TouchMemoryMs(qsizetype bytes)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<char> memory(size_t(bytes), 'x');
    volatile char sink = memory[size_t(bytes) / 2];
    (void)sink;
    return Ms(timer);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One typed character at the caret, then the visible part painted again; the median and the
// worst of a few.
std::pair<double, double> Keystrokes(QsciScintilla& editor)
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&editor, &release);
        PaintVisible(editor);
        times.push_back(Ms(timer));
    }
    return {Median(times), *std::max_element(times.begin(), times.end())};
}

// Measures one editor ("ours" or "bare") and prints its figures as name=value lines.
int MeasureEditor(const QByteArray& kind)
{
    const QByteArray page = HtmlBenchPage(20 << 20);
    const long rssBefore = ResidentKb();

    QElapsedTimer timer;
    timer.start();
    QsciScintilla* editor = nullptr;
    if (kind == "ours") {
        auto* source = new TSourceEditor;
        source->setLexer(new THtmlLexer(source));
        source->LoadBytes(page);
        editor = source;
    } else {
        editor = new QsciScintilla;
        editor->setUtf8(true);
        editor->setLexer(new QsciLexerHTML(editor));
        editor->SendScintilla(TSci::SCI_CLEARALL);
        editor->SendScintilla(TSci::SCI_APPENDTEXT, uintptr_t(page.size()), page.constData());
        editor->SendScintilla(TSci::SCI_EMPTYUNDOBUFFER);
        editor->SendScintilla(TSci::SCI_SETSAVEPOINT);
    }
    const double loadMs = Ms(timer);
    editor->resize(1000, 800);
    editor->show();
    PaintVisible(*editor);
    const double openMs = Ms(timer);
    const long rssAfter = ResidentKb();

    editor->setFocus();
    editor->SendScintilla(TSci::SCI_DOCUMENTEND);
    PaintVisible(*editor);
    const auto [endMedian, endWorst] = Keystrokes(*editor);

    QElapsedTimer countTimer;
    countTimer.start();
    editor->SendScintilla(TSci::SCI_COUNTCHARACTERS, 0, editor->SendScintilla(TSci::SCI_GETLENGTH));
    const double countMs = Ms(countTimer);

    const long top = long(page.indexOf("color: #333"));
    editor->SendScintilla(TSci::SCI_GOTOPOS, top);
    PaintVisible(*editor);
    const auto [topMedian, topWorst] = Keystrokes(*editor);

    const long middle = long(page.indexOf("color: #333", page.size() / 2));
    editor->SendScintilla(TSci::SCI_GOTOPOS, middle);
    PaintVisible(*editor);
    const auto [styleMedian, styleWorst] = Keystrokes(*editor);

    std::printf("load_ms=%.1f\nopen_ms=%.1f\nrss_mb=%.1f\nend_key_ms=%.2f\nend_key_worst_ms=%.2f\ntop_key_ms=%.2f\n"
                "top_key_worst_ms=%.2f\nstyle_key_ms=%.2f\nstyle_key_worst_ms=%.2f\ntouch_ms=%.1f\ncount_ms=%.1f\n",
                loadMs, openMs, double(rssAfter - rssBefore) / 1024, endMedian, endWorst, topMedian, topWorst,
                styleMedian, styleWorst, TouchMemoryMs(2 * page.size()), countMs);
    std::fflush(stdout);
    delete editor;
    return 0;
}

// Processor time of this process so far, user and system, in ms.
double ProcessorMs()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The bench page made one line: its line breaks turned into blanks.
QByteArray SingleLinePage(qsizetype size)
{
    QByteArray page = HtmlBenchPage(size);
    page.replace('\n', ' ');
    return page;
}

// The source editor with the HTML highlighter on a page of one long line: the time to the view
// shown, keystrokes at the end of the line, and the processor time while it idles focused.
int MeasureLongLine()
{
    const QByteArray page = SingleLinePage(50 << 20);
    QElapsedTimer timer;
    timer.start();
    auto* editor = new TSourceEditor;
    editor->setLexer(new THtmlLexer(editor));
    editor->LoadBytes(page);
    editor->resize(1000, 800);
    editor->show();
    QApplication::processEvents();
    editor->viewport()->grab();
    const double openMs = Ms(timer);

    editor->setFocus();
    editor->SendScintilla(TSci::SCI_DOCUMENTEND);
    QApplication::processEvents();
    editor->viewport()->grab();
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer key;
        key.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
        editor->viewport()->grab();
        times.push_back(Ms(key));
    }

    // Idle with the caret blinking: the processor time taken in 3 s, as a share of that time.
    editor->LoadBytes(SingleLinePage(2 << 20));
    editor->activateWindow();
    editor->setFocus();
    editor->SendScintilla(TSci::SCI_DOCUMENTEND);
    QApplication::processEvents();
    editor->viewport()->grab();
    const double before = ProcessorMs();
    const QDeadlineTimer idle(3000);
    while (!idle.hasExpired()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, int(idle.remainingTime()));
    const double idlePercent = (ProcessorMs() - before) / 3000 * 100;

    std::printf("long_open_ms=%.1f\nlong_key_ms=%.1f\nlong_key_worst_ms=%.1f\nlong_idle_percent=%.1f\n", openMs,
                Median(times), *std::max_element(times.begin(), times.end()), idlePercent);
    std::fflush(stdout);
    delete editor;
    return 0;
}

QMap<QByteArray, double> RunChild(const QString& program, const QString& kind)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--editor=") + kind});
    child.waitForFinished(-1);
    QMap<QByteArray, double> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) figures.insert(line.left(eq), line.mid(eq + 1).toDouble());
    }
    if (child.exitCode() != 0 || figures.isEmpty()) {
        std::fprintf(stderr, "%s editor: measurement failed\n", qPrintable(kind));
        std::exit(1);
    }
    return figures;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--editor=longline") return MeasureLongLine();
        if (arg.startsWith("--editor=")) return MeasureEditor(arg.mid(9));
        // scripts/bench.sh hands Google Benchmark's filter to every program: run only when it matches.
        if (arg.startsWith("--benchmark_filter=") &&
            !QRegularExpression(QString::fromUtf8(arg.mid(19))).match(QStringLiteral("HtmlEditor")).hasMatch())
            return 0;
    }

    const QString self = QApplication::applicationFilePath();
    const QMap<QByteArray, double> ours = RunChild(self, QStringLiteral("ours"));
    const QMap<QByteArray, double> bare = RunChild(self, QStringLiteral("bare"));
    const QMap<QByteArray, double> longLine = RunChild(self, QStringLiteral("longline"));
    std::printf("20 MB HTML page with <style>, <script> and <%% %%> blocks\n");
    std::printf("%-34s %12s %12s\n", "", "source editor", "bare + HTML");
    const struct {
        const char* key;
        const char* label;
    } rows[] = {{"open_ms", "open to coloured view (ms)"},
                {"load_ms", "  of which bytes into the editor"},
                {"end_key_ms", "keystroke at the end (ms)"},
                {"end_key_worst_ms", "  worst of 15 (ms)"},
                {"top_key_ms", "keystroke in the first <style> (ms)"},
                {"top_key_worst_ms", "  worst of 15 (ms)"},
                {"style_key_ms", "keystroke in a <style> at 10 MB (ms)"},
                {"style_key_worst_ms", "  worst of 15 (ms)"},
                {"rss_mb", "resident memory added (MB)"},
                {"touch_ms", "baseline: filling 40 MB of new memory"}};
    for (const auto& row : rows) std::printf("%-34s %12.2f %12.2f\n", row.label, ours[row.key], bare[row.key]);
    const double openRatio = ours["open_ms"] / bare["open_ms"];
    std::printf("open time ratio to the bare editor: %.2f (bar 1.5)\n", openRatio);
    std::printf("memory ratio to the bare editor: %.2f\n", ours["rss_mb"] / bare["rss_mb"]);
    const auto bar = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("bar open < 500 ms: %s\n", bar(ours["open_ms"] < 500));
    std::printf("bar open <= 1.5 x bare: %s\n", bar(openRatio <= 1.5));
    for (const char* key : {"top_key_worst_ms", "style_key_worst_ms", "end_key_worst_ms"})
        std::printf("bar keystroke < 16 ms (%s): %s\n", key, bar(ours[key] < 16));
    std::printf("\n50 MB page on one line, source editor with the HTML highlighter\n");
    std::printf("%-34s %12.1f\n", "open to the view shown (ms)", longLine["long_open_ms"]);
    std::printf("%-34s %12.1f\n", "keystroke at the end (ms)", longLine["long_key_ms"]);
    std::printf("%-34s %12.1f\n", "  worst of 5 (ms)", longLine["long_key_worst_ms"]);
    std::printf("%-34s %12.1f\n", "idle, focused, 2 MB line (% of a core)", longLine["long_idle_percent"]);
    std::printf("bar long line open < 1000 ms: %s\n", bar(longLine["long_open_ms"] < 1000));
    std::printf("bar long line keystroke < 1000 ms: %s\n", bar(longLine["long_key_worst_ms"] < 1000));
    // QScintilla reports every insertion and deletion it is told about to accessibility with the
    // character offset of its position, counted from the top of the document on each change; the
    // source editor does not tell it while no assistive technology is active.
    std::printf("QScintilla's character count from the top to the end, paid by the bare editor's every change "
                "there: %.1f ms\n",
                ours["count_ms"]);
    return 0;
}
