#pragma once
// TfrmDLGPublish: the publish dialog. It shows the two roots, runs the publish engine with them
// each time Publish is pressed and lists every run's log lines in lbLog, which the publish
// command takes into the main window's log when the dialog has closed. The run is a background
// job: the dialog and the window stay responsive, the progress bar follows it, and Cancel (shown
// during a run) stops it between files. A second Publish is refused until the run ends, and
// Close (or Escape, or the close box) pressed during a run closes the dialog once the run has
// finished. The run's error lines, and the files it skipped for a root, also go to the results
// pane under the source "Publish".

#include "publish/PublishEngine.h"
#include "workbench/BackgroundJobs.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TFolderEdit;
class TWorkbenchHost;

// A line of the dialog's log with the time it was logged.
struct TPublishLogLine {
    QString Text;
    QDateTime When;
};

class TfrmDLGPublish : public QDialog {
    Q_OBJECT
public:
    // The run reads the open project of host, the global tags of its settings file and its clock;
    // it shows its messages through host's prompter and saves the project through host's command.
    explicit TfrmDLGPublish(TWorkbenchHost& host, QWidget* parent = nullptr);
    // A run still going is cancelled; nothing of it reaches the dialog any more.
    ~TfrmDLGPublish() override;

    // Starts a publish run with the roots of the two fields, which are first given their trailing
    // separator; the project is saved first when it asks for that. Does nothing while a run is in
    // progress.
    void btnPublishClick();
    bool Running() const { return m_job != nullptr; }
    // Cancels a run still going and waits, handling events, until it has ended.
    void StopRun();
    // Asks the run to stop before its next file.
    void btnCancelClick();

    // Called on the run's thread before each file of the list, with its index; tests hold the
    // run there.
    using TFileHook = std::function<void(int position)>;
    void SetFileHook(TFileHook hook) { m_fileHook = std::move(hook); }

    // The lines of lbLog, in order; with the time each was logged.
    QStringList LogLines() const;
    QList<TPublishLogLine> LogEntries() const;

    // Closes the dialog, or, during a run, once the run has finished.
    void reject() override;

    // Controls.
    QLabel* Label3() const { return m_heading; }
    TFolderEdit* deProj_SourceRoot() const { return m_sourceRoot; }
    TFolderEdit* deProj_DestRoot() const { return m_destRoot; }
    QPushButton* btnPublish() const { return m_publish; }
    QPushButton* btnCancel() const { return m_cancel; }
    QProgressBar* pbar() const { return m_pbar; }
    QListWidget* lbLog() const { return m_log; }
    QDialogButtonBox* ButtonPanel1() const { return m_buttons; }

private:
    void AddLine(const QString& line, const QDateTime& when);
    void ShowProgress(int position, int maximum);
    void ShowOutcome(const TPublishOutcome& outcome);
    void RunEnded(const TPublishOutcome& outcome);

    TWorkbenchHost& m_host;
    QPointer<TJobHandle> m_job;
    TFileHook m_fileHook;
    bool m_closeAfterRun = false;

    QLabel* m_heading;
    TFolderEdit* m_sourceRoot;
    TFolderEdit* m_destRoot;
    QPushButton* m_publish;
    QPushButton* m_cancel;
    QProgressBar* m_pbar;
    QListWidget* m_log;
    QDialogButtonBox* m_buttons;
};
