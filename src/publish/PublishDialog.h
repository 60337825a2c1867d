#pragma once
// TfrmDLGPublish: the publish dialog. It shows the two roots, runs the publish engine with them
// each time Publish is pressed and lists every run's log lines in lbLog, which the publish
// command takes into the main window's log when the dialog has closed. The run is a background
// job: the dialog and the window stay responsive, the progress bar follows it, and Cancel (shown
// during a run) stops it between files. A second Publish is refused until the run ends, and
// Close (or Escape, or the close box) pressed during a run closes the dialog once the run has
// finished. The run's error lines, and the files it skipped for a root, also go to the results
// pane under the source "Publish".
//
// Before a run the Plan page shows what publishing would do: a dry run (a background job too; it
// writes nothing and saves nothing) lists each target with its action and reason, and again after
// each run, and when Preview is pressed. A run starts on the Log page. With "Remove files no
// longer listed" checked the run removes the files an earlier run published that the project no
// longer lists; more of them than the preference [Publishing] MaxDeletes allows are removed only
// after the user confirms them.
//
// "Publish to" chooses the destination: the folder of the destination field, or the project's
// server (FTP, FTPS or SFTP, as its properties set it), where Preview, Publish and the removals work
// the same way through an upload. The server's password is the one stored in the project, or is
// asked for (and kept only while the dialog is open); it is never shown or logged. A server whose
// host key or certificate is not trusted yet is shown to the user, who may trust it and go on; a
// changed host key is refused. A second progress line follows the file being sent. A plan made
// without the user asking for it (on opening, after a run) never asks anything: when it would
// need to, its page says to press Preview.

#include "publish/PasswordProtection.h"
#include "publish/PublishEngine.h"
#include "publish/ServerTrust.h"
#include "publish/UploadServer.h"
#include "workbench/BackgroundJobs.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TFolderEdit;
class TPublishPlanView;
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
    // progress. With removals asked for it first waits for a plan of these roots, and asks before
    // removing more files than the preference allows.
    void btnPublishClick();
    // A run is in progress, or waits for its plan.
    bool Running() const { return m_job != nullptr || m_publishAfterPlan; }
    // Cancels a run (and a dry run) still going and waits, handling events, until it has ended.
    void StopRun();

    // Starts a dry run with the roots of the two fields and shows its plan on the Plan page (a dry
    // run still going is cancelled). Does nothing while a run is in progress.
    void ShowPlan();
    // A dry run as ShowPlan, with the Plan page in front; for a server it asks what it needs (the
    // password, whether to trust the server).
    void btnPreviewClick();
    bool Planning() const { return m_planJob != nullptr; }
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

    // The project's server, without its password: its address is shown beside "Server", which can
    // be chosen only when the server has a host.
    void SetServer(const TUploadServer& server);
    // Chooses the server (when it can be chosen) or the folder, without starting a plan.
    void SetToServer(bool toServer);
    bool ToServer() const;
    // Where the stored password's key is kept.
    void SetPasswordKeyPlace(const TPasswordKeyPlace& place) { m_keyPlace = place; }

    // Controls.
    QLabel* Label3() const { return m_heading; }
    TFolderEdit* deProj_SourceRoot() const { return m_sourceRoot; }
    TFolderEdit* deProj_DestRoot() const { return m_destRoot; }
    QPushButton* btnPublish() const { return m_publish; }
    QPushButton* btnPreview() const { return m_preview; }
    QCheckBox* chkDelete() const { return m_delete; }
    QRadioButton* rbToFolder() const { return m_toFolder; }
    QRadioButton* rbToServer() const { return m_toServer; }
    QLabel* lblServer() const { return m_serverLabel; }
    QLabel* lblPlainWarning() const { return m_plainWarning; }
    QLabel* lblFile() const { return m_fileLabel; }
    QProgressBar* pbarFile() const { return m_fileBar; }
    QPushButton* btnCancel() const { return m_cancel; }
    QProgressBar* pbar() const { return m_pbar; }
    QListWidget* lbLog() const { return m_log; }
    QTabWidget* pcPublish() const { return m_pages; }
    QTreeWidget* lvPlan() const;
    QLabel* lblPlanCounts() const;
    QDialogButtonBox* ButtonPanel1() const { return m_buttons; }

private:
    void AddLine(const QString& line, const QDateTime& when);
    void ShowProgress(int position, int maximum);
    void ShowOutcome(const TPublishOutcome& outcome);
    void RunEnded(const TPublishOutcome& outcome);
    // The run after the checks and the save: with removals asked for, once a plan of these roots
    // says how many, and after the question when they are more than the preference allows.
    void PublishPlanned(const QString& projectFile, const QString& sourceRoot, const QString& destRoot);
    void StartRun(const QString& projectFile, const QString& sourceRoot, const QString& destRoot,
                  const TPublishOptions& options);
    void PlanEnded(const TPublishOutcome& outcome);
    // A dry run; asked: the user asked for it (Preview, or a Publish that needs the plan), so it
    // may ask for the password and decide on the server's trust.
    void StartPlan(bool asked);
    // The destination of a run: the server's address, or the destination field with its separator.
    QString Destination() const;
    // The server with its password for a run: the stored one, or the one the user gave; asks for
    // it when mayAsk. None when there is none. The password is kept for the next runs.
    std::optional<TUploadServer> ServerForRun(bool mayAsk);
    TServerTrust Trust() const;
    // After a run or dry run that did not reach the server: asks or tells the user (not from inside
    // the job's end), logs the failure of a run (log), and calls retry when the user trusted the server.
    void DecideOnServer(const TPublishOutcome& outcome, bool log, std::function<void()> retry);
    void TargetChanged();
    void ShowTransfer(const QString& target, qint64 done, qint64 total);
    // The buttons during a run (or while it waits for its plan), and between runs.
    void ShowBusy();
    void ShowIdle();

    // What the last dry run was made for, and what it found.
    struct TPlanState {
        QString SourceRoot, DestRoot;
        bool Delete = false;
        bool Asked = false;     // started by the user (see StartPlan)
        bool Complete = false;  // it ran to its end (or was refused before it started)
        int Removals = 0;       // files it would remove
    };

    TWorkbenchHost& m_host;
    QPointer<TJobHandle> m_job;
    QPointer<TJobHandle> m_planJob;
    // Each dry run's number: what an earlier (cancelled) one posts late is dropped.
    int m_planNumber = 0;
    TPlanState m_planState;
    bool m_publishAfterPlan = false;
    bool m_stopping = false;
    TFileHook m_fileHook;
    bool m_closeAfterRun = false;
    TUploadServer m_server;  // without its password
    TPasswordKeyPlace m_keyPlace;
    // The password for the runs while the dialog is open, revealed from the project once (the
    // keychain is not asked again from the end of a run) or given by the user; never stored.
    std::optional<QString> m_password;

    QLabel* m_heading;
    TFolderEdit* m_sourceRoot;
    TFolderEdit* m_destRoot;
    QCheckBox* m_delete;
    QRadioButton* m_toFolder;
    QRadioButton* m_toServer;
    QLabel* m_serverLabel;
    QLabel* m_plainWarning;
    QLabel* m_fileLabel;
    QProgressBar* m_fileBar;
    QPushButton* m_preview;
    QPushButton* m_publish;
    QPushButton* m_cancel;
    QProgressBar* m_pbar;
    QTabWidget* m_pages;
    TPublishPlanView* m_planView;
    QListWidget* m_log;
    QDialogButtonBox* m_buttons;
};
