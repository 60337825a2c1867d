// Background jobs in the main window: progress in the status bar, what a job posts and its Done on
// the window's thread, Cancel, errors of the work shown as errors, and the shut-down with a job
// still running. Jobs wait for the test through their cancel flag or a semaphore, never a clock.
#include "support/MainWindowFixture.h"

#include "core/InOutError.h"
#include "workbench/BackgroundJobs.h"
#include "workbench/JobStatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <stdexcept>

namespace {

// What a job saw and did, shared with the test.
struct TTrace {
    QStringList Events;  // on the window's thread, in order
    std::atomic<bool> WorkReturned{false};
    bool OffWindowThread = false;
    bool PostsOnWindowThread = true;
};

// A job that reports progress, posts two results and then runs until it is cancelled.
TJob RunsUntilCancelled(TTrace& trace)
{
    TJob job;
    job.Title = QStringLiteral("Checking");
    job.Work = [&trace](TJobContext& context) {
        trace.OffWindowThread = QThread::currentThread() != qApp->thread();
        context.Progress(3, 10, QStringLiteral("page3.html"));
        for (const char* result : {"first", "second"})
            context.Post([&trace, result] {
                trace.PostsOnWindowThread &= QThread::currentThread() == qApp->thread();
                trace.Events << QString::fromLatin1(result);
            });
        while (!context.Cancelled()) QThread::yieldCurrentThread();
        context.Post([&trace] { trace.Events << QStringLiteral("after cancel"); });
        trace.WorkReturned = true;
    };
    job.Done = [&trace](bool cancelled) {
        trace.Events << (cancelled ? QStringLiteral("done: cancelled") : QStringLiteral("done"));
    };
    return job;
}

}  // namespace

TEST_F(MainWindowTest, AJobShowsItsProgressInTheStatusBarAndCancelEndsIt)
{
    auto window = MakeWindow();
    auto* bar = window->findChild<TJobStatusBar*>(QStringLiteral("sbJobs"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisibleTo(window.get()));  // the window looks as before while nothing runs

    TTrace trace;
    TJobHandle* job = window->Host().Jobs().Run(RunsUntilCancelled(trace));
    EXPECT_TRUE(bar->isVisibleTo(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->pbJob()->value() == 3; }, 30000));
    EXPECT_EQ(bar->pbJob()->maximum(), 10);
    EXPECT_EQ(bar->lblJob()->text(), QStringLiteral("Checking: page3.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.Events.size() == 2; }, 30000));
    EXPECT_EQ(window->Host().Jobs().Running(), QList<TJobHandle*>{job});

    bool finishedCancelled = false;
    QObject::connect(job, &TJobHandle::Finished, [&](bool cancelled) { finishedCancelled = cancelled; });
    bar->btnJobCancel()->click();
    EXPECT_FALSE(bar->btnJobCancel()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Host().Jobs().Running().isEmpty(); }, 30000));
    EXPECT_TRUE(trace.OffWindowThread);
    EXPECT_TRUE(trace.PostsOnWindowThread);
    // What the work posted comes in order, all of it before Done.
    EXPECT_EQ(trace.Events, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                         QStringLiteral("after cancel"), QStringLiteral("done: cancelled")}));
    EXPECT_TRUE(finishedCancelled);
    EXPECT_FALSE(bar->isVisibleTo(window.get()));
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
}

TEST_F(MainWindowTest, AnErrorThrownByAJobsWorkIsShownAndDoneStillRuns)
{
    const struct {
        const char* Name;
        std::function<void()> Throw;
        QString Shown;
    } cases[] = {
        {"input/output error", [] { throw EInOutError(QStringLiteral("Cannot write /out/a.html")); },
         QStringLiteral("Error: Cannot write /out/a.html")},
        {"any other error", [] { throw std::runtime_error("out of handles"); },
         QStringLiteral("Error: out of handles")},
        {"not an exception class", [] { throw 42; }, QStringLiteral("Error: Unknown error")},
    };
    auto window = MakeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        m_prompter->Calls.clear();
        QStringList events;
        TJob job;
        job.Title = QStringLiteral("Failing");
        job.Work = [&c](TJobContext& context) {
            context.Post([] {});
            c.Throw();
        };
        job.Done = [&events](bool cancelled) {
            events << (cancelled ? QStringLiteral("cancelled") : QStringLiteral("done"));
        };
        window->Host().Jobs().Run(std::move(job));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 30000));
        EXPECT_EQ(m_prompter->Calls, QStringList{c.Shown});
        EXPECT_EQ(events, QStringList{QStringLiteral("done")});
    }
}

// Closing the window cancels a running job and waits for its work; what it posted and its Done
// run before the window is gone. A window destroyed without closing waits for the work too, but
// delivers nothing to what is being freed.
TEST_F(MainWindowTest, ShutDownCancelsAndWaitsForRunningJobs)
{
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "destroyed");
        auto window = MakeWindow();
        window->show();
        TTrace trace;
        window->Host().Jobs().Run(RunsUntilCancelled(trace));
        ASSERT_TRUE(QTest::qWaitFor([&] { return trace.Events.size() == 2; }, 30000));
        if (closed) {
            EXPECT_TRUE(window->close());
            EXPECT_TRUE(trace.WorkReturned);
            EXPECT_EQ(trace.Events.mid(2),
                      (QStringList{QStringLiteral("after cancel"), QStringLiteral("done: cancelled")}));
            EXPECT_TRUE(window->Host().Jobs().Running().isEmpty());
        }
        window.reset();
        EXPECT_TRUE(trace.WorkReturned);
        if (!closed) EXPECT_EQ(trace.Events.size(), 2);
    }
}

// However often the work reports progress, the window hears of it at most about 20 times a second,
// and it hears the last report.
TEST_F(MainWindowTest, ProgressReachesTheWindowAtMostTwentyTimesASecond)
{
    auto window = MakeWindow();
    TJob job;
    job.Title = QStringLiteral("Counting");
    job.Work = [](TJobContext& context) {
        for (int i = 1; i <= 200000; ++i) context.Progress(i, 200000, QString());
        while (!context.Cancelled()) QThread::yieldCurrentThread();
    };
    QElapsedTimer clock;
    clock.start();
    TJobHandle* handle = window->Host().Jobs().Run(std::move(job));
    int updates = 0;
    qint64 last = 0;
    QObject::connect(handle, &TJobHandle::Progress, [&](qint64 done, qint64, const QString&) {
        ++updates;
        last = done;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return last == 200000; }, 60000));
    const qint64 elapsed = clock.elapsed();
    handle->Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Host().Jobs().Running().isEmpty(); }, 30000));
    EXPECT_LE(updates, elapsed / 50 + 2) << updates << " updates in " << elapsed << " ms";
}
