#pragma once
// TfrmDLGPublish: the publish dialog. It shows the two roots, runs the publish engine with them
// each time Publish is pressed and lists every run's log lines in lbLog, which the publish
// command takes into the main window's log when the dialog has closed. The dialog stays
// responsive during a run: a second Publish is refused until the run ends, and Close (or
// Escape, or the close box) pressed during a run closes the dialog once the run has finished.

#include "publish/PublishEngine.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>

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

    // One publish run with the roots of the two fields, which are first given their trailing
    // separator. Does nothing while a run is in progress.
    void btnPublishClick();
    bool Running() const { return m_engine.Running(); }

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
    QProgressBar* pbar() const { return m_pbar; }
    QListWidget* lbLog() const { return m_log; }
    QDialogButtonBox* ButtonPanel1() const { return m_buttons; }

private:
    void AddLine(const QString& line);
    void ShowProgress(int position, int maximum);
    void ShowOutcome(const TPublishOutcome& outcome);

    TWorkbenchHost& m_host;
    TPublishEngine m_engine;
    bool m_closeAfterRun = false;

    QLabel* m_heading;
    TFolderEdit* m_sourceRoot;
    TFolderEdit* m_destRoot;
    QPushButton* m_publish;
    QProgressBar* m_pbar;
    QListWidget* m_log;
    QDialogButtonBox* m_buttons;
};
