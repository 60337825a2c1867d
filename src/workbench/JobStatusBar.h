#pragma once
// The main window's status bar while background jobs run: the job's title and text, a progress
// bar and a cancel button. It shows only while a job that reports there is running, so the
// window looks as before when nothing runs. With several such jobs it shows the oldest, and
// how many more there are.

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QToolButton;
class TBackgroundJobs;
class TJobHandle;

class TJobStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TJobStatusBar(TBackgroundJobs& jobs, QWidget* parent = nullptr);

    QLabel* lblJob() const { return m_text; }
    QProgressBar* pbJob() const { return m_progress; }
    QToolButton* btnJobCancel() const { return m_cancel; }

private:
    void Follow();
    void ShowProgress();

    TBackgroundJobs& m_jobs;
    TJobHandle* m_shown = nullptr;
    int m_others = 0;  // more jobs running in the status bar
    QLabel* m_text;
    QProgressBar* m_progress;
    QToolButton* m_cancel;
};
