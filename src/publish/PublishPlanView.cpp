/*
 * Shows the decisions of a dry run as rows, with a line of text above them for the progress, the
 * final counts or the reason there is no plan. A run goes through Start, then AddDecisions and
 * ShowProgress as it moves on, then Finish. Skipped targets are counted here as their rows are
 * added, while the other counts come from the outcome, so the rows and m_skipped have to be reset
 * together.
 */
#include "publish/PublishPlanView.h"

#include "workbench/Prompter.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString FileColumn = QStringLiteral("File");
const QString ActionColumn = QStringLiteral("Action");
const QString ReasonColumn = QStringLiteral("Reason");
const QString Working = QStringLiteral("Working out what publishing would do...");
const QString WorkingAt = QStringLiteral("Working out what publishing would do: %1 of %2 files...");
const QString Stopped = QStringLiteral("The plan was stopped before its end.");
const QString ReadError = QStringLiteral("The plan stopped at a file that could not be read: %1");
// The parts of the counts, joined with ", ".
const QString ToWrite = QStringLiteral("%1 to write");
const QString Unchanged = QStringLiteral("%1 unchanged");
const QString ToRemove = QStringLiteral("%1 to remove");
const QString NoLongerListed = QStringLiteral("%1 no longer listed");
const QString Skipped = QStringLiteral("%1 skipped");

// A skipped target has no reason of its own: its log line says why, after the path.
QString ReasonText(const TPublishDecision& decision)
{
    // Only a skip without a reason goes on to have its log line taken apart.
    if (!decision.Reason.isEmpty() || decision.Action != TTargetAction::Skip) return decision.Reason;
    static const QString dash = QStringLiteral(" - ");
    // The search starts after the target, so a " - " within the path is not taken for the
    // separator: "/out/a - b.htm - no folder" gives "no folder". A line that does not begin with
    // the target, or has no dash after it, is shown whole.
    const int at = decision.Line.startsWith(decision.Target) ? decision.Line.indexOf(dash, decision.Target.size()) : -1;
    return at < 0 ? decision.Line : decision.Line.mid(at + dash.size());
}

// The message of a run that did not start, on one line.
QString OneLine(const QString& message)
{
    // Works on a copy, because replace changes the string it is called on.
    return QString(message).replace(MessageLineBreak, QStringLiteral(" "));
}

}  // namespace

TPublishPlanView::TPublishPlanView(QWidget* parent)
    : QWidget(parent), m_list(new QTreeWidget(this)), m_counts(new QLabel(this))
{
    m_list->setObjectName(QStringLiteral("lvPlan"));
    m_counts->setObjectName(QStringLiteral("lblPlanCounts"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({FileColumn, ActionColumn, ReasonColumn});
    m_list->setRootIsDecorated(false);
    // Lets the tree skip measuring every row, which counts in a long list; it holds only while all
    // rows are equally high.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 300);
    m_list->setColumnWidth(1, 90);
    // From here on the list's events pass through eventFilter before the list sees them.
    m_list->installEventFilter(this);
    m_counts->setWordWrap(true);
    m_counts->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_counts);
    layout->addWidget(m_list, 1);
}

bool TPublishPlanView::eventFilter(QObject* watched, QEvent* event)
{
    // The list hands Enter on to the dialog, whose default button it would press: it stops here.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the keypad. Returning true ends the
        // event, so neither the list nor its parents get it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPublishPlanView::Start()
{
    m_list->clear();
    m_skipped = 0;
    m_counts->setText(Working);
}

void TPublishPlanView::AddDecisions(const QList<TPublishDecision>& decisions)
{
    // Gathered first and added in one call, so the view takes in a batch at once instead of row by
    // row. The list then owns the items.
    QList<QTreeWidgetItem*> items;
    items.reserve(decisions.size());
    for (const TPublishDecision& decision : decisions) {
        // A target without a relative path shows its full one; the tooltip has the full path in
        // either case.
        auto* item = new QTreeWidgetItem({decision.Relative.isEmpty() ? decision.Target : decision.Relative,
                                          TargetActionName(decision.Action), ReasonText(decision)});
        item->setToolTip(0, decision.Target);
        items.append(item);
        if (decision.Action == TTargetAction::Skip) ++m_skipped;
    }
    m_list->addTopLevelItems(items);
}

void TPublishPlanView::ShowProgress(qint64 done, qint64 total)
{
    // Without a total there is nothing to measure against, and the text already shown stays.
    if (total <= 0) return;
    const QLocale locale;
    m_counts->setText(WorkingAt.arg(locale.toString(done), locale.toString(total)));
}

void TPublishPlanView::Finish(const TPublishOutcome& outcome, bool removalsAsked)
{
    // Only a completed run reaches the counts below. A cancelled run or a read error keeps the
    // rows listed so far under its message, while any other result empties the list through
    // ShowReason.
    switch (outcome.Result) {
    case TPublishResult::Completed:
        break;
    case TPublishResult::Cancelled:
        m_counts->setText(Stopped);
        return;
    case TPublishResult::StoppedOnReadError:
        m_counts->setText(ReadError.arg(OneLine(outcome.Message)));
        return;
    default:
        ShowReason(outcome.Message);
        return;
    }
    const QLocale locale;
    QStringList parts{ToWrite.arg(locale.toString(outcome.Written)), Unchanged.arg(locale.toString(outcome.Unchanged))};
    // When removals were asked for, their count shows even at zero and the files no longer listed
    // only if some were kept; otherwise it is the other way round. With removals asked for, 3
    // written, 5 unchanged and nothing removed, kept or skipped, the label reads "3 to write, 5
    // unchanged, 0 to remove".
    if (removalsAsked || outcome.Removed > 0) parts << ToRemove.arg(locale.toString(outcome.Removed));
    if (!removalsAsked || outcome.Kept > 0) parts << NoLongerListed.arg(locale.toString(outcome.Kept));
    if (m_skipped > 0) parts << Skipped.arg(locale.toString(m_skipped));
    m_counts->setText(parts.join(QStringLiteral(", ")));
}

void TPublishPlanView::ShowReason(const QString& text)
{
    // Rows left from an earlier plan would seem to belong to the reason shown, so they go, and the
    // skip count with them.
    m_list->clear();
    m_skipped = 0;
    m_counts->setText(OneLine(text));
}
