/*
 * Mirrors one of the running jobs in the status bar. JobStarted and JobFinished both lead to
 * Follow, which picks the job anew from Running(), moves the Progress connection to it and shows
 * or hides the bar. ShowProgress then fills the widgets from m_shown and m_others, and runs again
 * at each Progress signal of that job.
 */
#include "workbench/JobStatusBar.h"

#include "workbench/BackgroundJobs.h"

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <limits>

namespace {

const QString CancelHint = QStringLiteral("Cancel");

}  // namespace

TJobStatusBar::TJobStatusBar(TBackgroundJobs& jobs, QWidget* parent)
    : QStatusBar(parent), m_jobs(jobs), m_text(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_cancel(new QToolButton(this))
{
    setObjectName(QStringLiteral("sbJobs"));
    m_text->setObjectName(QStringLiteral("lblJob"));
    m_progress->setObjectName(QStringLiteral("pbJob"));
    m_cancel->setObjectName(QStringLiteral("btnJobCancel"));
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(false);
    m_cancel->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    m_cancel->setText(CancelHint);
    m_cancel->setToolTip(CancelHint);
    m_cancel->setAutoRaise(true);
    addWidget(m_text, 1);
    addPermanentWidget(m_progress);
    addPermanentWidget(m_cancel);
    setSizeGripEnabled(false);
    hide();

    // The refresh follows at once, so the button can turn grey without waiting for the job's next
    // Progress signal.
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        if (m_shown) m_shown->Cancel();
        ShowProgress();
    });
    connect(&m_jobs, &TBackgroundJobs::JobStarted, this, &TJobStatusBar::Follow);
    connect(&m_jobs, &TBackgroundJobs::JobFinished, this, &TJobStatusBar::Follow);
}

void TJobStatusBar::Follow()
{
    TJobHandle* first = nullptr;
    int others = 0;
    for (TJobHandle* job : m_jobs.Running()) {
        if (!job->InStatusBar()) continue;
        if (first) ++others;
        else first = job;
    }
    if (first != m_shown) {
        // Without this the job shown before would go on triggering ShowProgress.
        if (m_shown) disconnect(m_shown, nullptr, this, nullptr);
        m_shown = first;
        if (m_shown) connect(m_shown, &TJobHandle::Progress, this, &TJobStatusBar::ShowProgress);
    }
    m_others = others;
    ShowProgress();
    setVisible(m_shown != nullptr);
}

void TJobStatusBar::ShowProgress()
{
    if (!m_shown) return;
    QString text = m_shown->Title();
    if (!m_shown->Text().isEmpty()) text += QStringLiteral(": ") + m_shown->Text();
    if (m_others > 0) text += QStringLiteral(" (+%1)").arg(m_others);
    m_text->setText(text);
    qint64 done = m_shown->Done(), total = m_shown->Total();
    // The bar counts in int: large totals are scaled down.
    while (total > std::numeric_limits<int>::max()) {
        // Both numbers shrink by the same factor, so the share stays: 1073741824 of 4294967296
        // becomes 1048576 of 4194304 after one pass, still a quarter.
        total /= 1024;
        done /= 1024;
    }
    m_progress->setRange(0, int(total));  // 0..0: a busy indicator while the total is unknown
    m_progress->setValue(int(done));
    m_cancel->setEnabled(!m_shown->CancelRequested());
}
