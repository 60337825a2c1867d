#pragma once
// Background jobs: long work (publishing, uploads, searches over a site) runs on a worker thread
// while the window stays responsive. A job's Work gets a TJobContext to report progress, to ask
// whether the user cancelled, and to post work back to the window's thread; what it posts runs
// there in order, and Done runs after all of it. An error Work throws is shown in an error box.
//
// Progress reaches the window at most about 20 times a second. A job shows in the main window's
// status bar (text, progress bar, cancel button) unless it shows its progress in a dialog of its
// own. At shut-down every job is cancelled and waited for, so no work outlives what it uses.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;
struct TJobState;

// What Work sees of its job, on the worker thread.
class TJobContext {
public:
    explicit TJobContext(std::shared_ptr<TJobState> state) : m_state(std::move(state)) {}
    // The user (or the shut-down) asked the job to stop; Work returns at the next safe point.
    bool Cancelled() const;
    // done of total steps (total 0: unknown) and what is being done.
    void Progress(qint64 done, qint64 total, const QString& text);
    // Runs onWindowThread on the window's thread, after what was posted before and before Done.
    void Post(std::function<void()> onWindowThread);

private:
    std::shared_ptr<TJobState> m_state;
};

struct TJob {
    QString Title;
    std::function<void(TJobContext&)> Work;    // on a worker thread
    std::function<void(bool cancelled)> Done;  // on the window's thread, last
    // False: the caller shows the progress itself (the job's own dialog).
    bool InStatusBar = true;
};

// A running job, on the window's thread. It lives until its Finished signal has been handled.
class TJobHandle : public QObject {
    Q_OBJECT
public:
    QString Title() const;
    bool InStatusBar() const;
    // Asks Work to stop; Done follows with cancelled set.
    void Cancel();
    bool CancelRequested() const;
    // The last progress delivered.
    qint64 Done() const { return m_done; }
    qint64 Total() const { return m_total; }
    QString Text() const { return m_text; }

signals:
    void Progress(qint64 done, qint64 total, const QString& text);
    void Finished(bool cancelled);

private:
    friend class TBackgroundJobs;
    friend class TJobContext;
    friend struct TJobState;
    TJobHandle(std::shared_ptr<TJobState> state, QObject* parent);
    // Runs what Work posted (a slice at a time, so that input is handled between slices) and
    // finishes the job once Work has returned.
    void Deliver();
    void DeliverProgress();
    void Finish();

    std::shared_ptr<TJobState> m_state;
    qint64 m_done = 0, m_total = 0;
    QString m_text;
    qint64 m_lastProgressAt = -1;  // ms of the monotonic clock
    bool m_finished = false;
};

class TBackgroundJobs : public QObject {
    Q_OBJECT
public:
    // Errors of Work, of what it posts and of Done are shown through showError.
    explicit TBackgroundJobs(std::function<void(const QString& error)> showError, QObject* parent = nullptr);
    // Cancels the jobs still running and waits for their work; nothing of them is delivered then.
    ~TBackgroundJobs() override;

    // Starts job on a worker thread; the handle belongs to this object.
    TJobHandle* Run(TJob job);
    QList<TJobHandle*> Running() const { return m_running; }

    // The shut-down: cancels every job, waits for its work to return, then delivers what it
    // posted and its Done (cancelled) on this thread. Nothing runs on a worker afterwards.
    void CancelAllAndWait();

signals:
    void JobStarted(TJobHandle* job);
    void JobFinished(TJobHandle* job);

private:
    friend class TJobHandle;
    void Finished(TJobHandle* job);

    std::function<void(const QString& error)> m_showError;
    QThreadPool* m_pool;
    QList<TJobHandle*> m_running;
};
