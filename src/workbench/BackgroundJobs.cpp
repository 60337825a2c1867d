#include "workbench/BackgroundJobs.h"

#include "core/InOutError.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

namespace {

// The shortest time between two progress updates that reach the window.
constexpr qint64 ProgressIntervalMs = 50;
// What the window's thread spends on posted work at a time before it handles input again.
constexpr qint64 DeliverySliceMs = 10;

qint64 MonotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

}  // namespace

// What the worker and the window's thread share of one job. The worker asks the handle to run
// something only while it holds Mutex and before WorkReturned: the handle is deleted only after
// it has seen WorkReturned, so it is never reached once gone.
struct TJobState {
    TJob Job;
    TJobHandle* Handle = nullptr;
    std::atomic<bool> Cancelled{false};

    std::mutex Mutex;
    std::deque<std::function<void()>> Posted;
    bool DeliveryScheduled = false;
    bool WorkReturned = false;
    QString Error;
    qint64 Done = 0, Total = 0;
    QString Text;
    bool ProgressChanged = false;
    bool ProgressScheduled = false;

    // With Mutex held.
    void ScheduleDelivery()
    {
        if (DeliveryScheduled) return;
        DeliveryScheduled = true;
        TJobHandle* handle = Handle;
        QMetaObject::invokeMethod(
            handle, [handle] { handle->Deliver(); }, Qt::QueuedConnection);
    }
};

bool TJobContext::Cancelled() const
{
    return m_state->Cancelled.load();
}

void TJobContext::Progress(qint64 done, qint64 total, const QString& text)
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    m_state->Done = done;
    m_state->Total = total;
    m_state->Text = text;
    m_state->ProgressChanged = true;
    if (m_state->ProgressScheduled) return;
    m_state->ProgressScheduled = true;
    TJobHandle* handle = m_state->Handle;
    QMetaObject::invokeMethod(
        handle, [handle] { handle->DeliverProgress(); }, Qt::QueuedConnection);
}

void TJobContext::Post(std::function<void()> onWindowThread)
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    m_state->Posted.push_back(std::move(onWindowThread));
    m_state->ScheduleDelivery();
}

TJobHandle::TJobHandle(std::shared_ptr<TJobState> state, QObject* parent) : QObject(parent), m_state(std::move(state))
{
    setObjectName(QStringLiteral("Job"));
}

QString TJobHandle::Title() const
{
    return m_state->Job.Title;
}

bool TJobHandle::InStatusBar() const
{
    return m_state->Job.InStatusBar;
}

void TJobHandle::Cancel()
{
    m_state->Cancelled = true;
}

bool TJobHandle::CancelRequested() const
{
    return m_state->Cancelled.load();
}

void TJobHandle::DeliverProgress()
{
    if (m_finished) return;
    const qint64 now = MonotonicMs();
    if (m_lastProgressAt >= 0 && now - m_lastProgressAt < ProgressIntervalMs) {
        QTimer::singleShot(ProgressIntervalMs - (now - m_lastProgressAt), this, &TJobHandle::DeliverProgress);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->Mutex);
        m_state->ProgressScheduled = false;
        if (!m_state->ProgressChanged) return;
        m_state->ProgressChanged = false;
        m_done = m_state->Done;
        m_total = m_state->Total;
        m_text = m_state->Text;
    }
    m_lastProgressAt = now;
    emit Progress(m_done, m_total, m_text);
}

void TJobHandle::Deliver()
{
    if (m_finished) return;
    auto* jobs = qobject_cast<TBackgroundJobs*>(parent());
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        std::function<void()> next;
        bool returned = false;
        {
            std::lock_guard<std::mutex> lock(m_state->Mutex);
            if (m_state->Posted.empty()) {
                m_state->DeliveryScheduled = false;
                returned = m_state->WorkReturned;
            } else {
                next = std::move(m_state->Posted.front());
                m_state->Posted.pop_front();
            }
        }
        if (!next) {
            if (returned) Finish();
            return;
        }
        try {
            next();
        } catch (const std::exception& error) {
            if (jobs) jobs->m_showError(QString::fromUtf8(error.what()));
        }
        if (slice.elapsed() >= DeliverySliceMs) {
            // The rest comes after the events that are waiting (input, paints).
            QMetaObject::invokeMethod(this, &TJobHandle::Deliver, Qt::QueuedConnection);
            return;
        }
    }
}

void TJobHandle::Finish()
{
    m_finished = true;
    QString error;
    bool progressLeft = false;
    {
        std::lock_guard<std::mutex> lock(m_state->Mutex);
        error = m_state->Error;
        progressLeft = m_state->ProgressChanged;
        m_state->ProgressChanged = false;
        m_done = m_state->Done;
        m_total = m_state->Total;
        m_text = m_state->Text;
    }
    if (progressLeft) emit Progress(m_done, m_total, m_text);
    auto* jobs = qobject_cast<TBackgroundJobs*>(parent());
    if (!error.isEmpty() && jobs) jobs->m_showError(error);
    const bool cancelled = CancelRequested();
    if (m_state->Job.Done) {
        try {
            m_state->Job.Done(cancelled);
        } catch (const std::exception& doneError) {
            if (jobs) jobs->m_showError(QString::fromUtf8(doneError.what()));
        }
    }
    emit Finished(cancelled);
    if (jobs) jobs->Finished(this);
    deleteLater();
}

TBackgroundJobs::TBackgroundJobs(std::function<void(const QString& error)> showError, QObject* parent)
    : QObject(parent), m_showError(std::move(showError)), m_pool(new QThreadPool(this))
{
    setObjectName(QStringLiteral("BackgroundJobs"));
    // Jobs mostly wait for disks and networks: a few may run at once even on a small machine.
    m_pool->setMaxThreadCount(qMax(4, QThread::idealThreadCount()));
}

TBackgroundJobs::~TBackgroundJobs()
{
    for (TJobHandle* job : std::as_const(m_running)) job->Cancel();
    m_pool->waitForDone();
}

TJobHandle* TBackgroundJobs::Run(TJob job)
{
    auto state = std::make_shared<TJobState>();
    state->Job = std::move(job);
    auto* handle = new TJobHandle(state, this);
    state->Handle = handle;
    m_running.append(handle);
    emit JobStarted(handle);
    m_pool->start([state] {
        TJobContext context(state);
        QString error;
        try {
            if (state->Job.Work) state->Job.Work(context);
        } catch (const EInOutError& e) {
            error = e.Message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("Unknown error");
        }
        std::lock_guard<std::mutex> lock(state->Mutex);
        state->Error = error;
        state->WorkReturned = true;
        state->ScheduleDelivery();
    });
    return handle;
}

void TBackgroundJobs::CancelAllAndWait()
{
    // A Done that opens an error box runs an event loop, in which another job may finish and be
    // deleted, or a new one start: hold the jobs by guarded pointers and go on until none is left.
    while (!m_running.isEmpty()) {
        QList<QPointer<TJobHandle>> running;
        for (TJobHandle* job : std::as_const(m_running)) running.append(job);
        for (const QPointer<TJobHandle>& job : std::as_const(running))
            if (job) job->Cancel();
        m_pool->waitForDone();
        // Every worker has returned: what they posted, and their Done, run now.
        for (const QPointer<TJobHandle>& job : std::as_const(running))
            while (job && !job->m_finished) job->Deliver();
    }
}

void TBackgroundJobs::Finished(TJobHandle* job)
{
    m_running.removeOne(job);
    emit JobFinished(job);
}
