#pragma once
// TPublishPlanView: the publish dialog's Plan page. It lists what a dry run decided for each
// target (lvPlan: file, action, reason; one row per decision) and sums it up in lblPlanCounts,
// e.g. "3 to write, 1,997 unchanged, 2 no longer listed". The list only shows: a row's
// activation (Enter, a double-click) does nothing.

#include "publish/PublishEngine.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTreeWidget;

class TPublishPlanView : public QWidget {
    Q_OBJECT
public:
    explicit TPublishPlanView(QWidget* parent = nullptr);

    // Empties the list; the label says the plan is being worked out.
    void Start();
    // Rows for decisions, after those already listed.
    void AddDecisions(const QList<TPublishDecision>& decisions);
    // How far the dry run has come (entries of the file list).
    void ShowProgress(qint64 done, qint64 total);
    // The dry run's end: its counts, or why there is no plan (a refused run, a read error).
    void Finish(const TPublishOutcome& outcome, bool removalsAsked);
    // No plan, for the reason given (the message of a run that would not start).
    void ShowReason(const QString& text);

    QTreeWidget* lvPlan() const { return m_list; }
    QLabel* lblPlanCounts() const { return m_counts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_list;
    QLabel* m_counts;
    int m_skipped = 0;
};
