#include "publish/PublishDialog.h"

#include "core/IniFile.h"
#include "core/SettingsValues.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PublishPlanView.h"
#include "publish/PublishRecord.h"
#include "publish/ServerPrompts.h"
#include "publish/Upload.h"
#include "workbench/BackgroundJobs.h"
#include "workbench/LogList.h"
#include "workbench/Preferences.h"
#include "workbench/Results.h"
#include "workbench/WorkbenchHost.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString Caption = QStringLiteral("Publish Project");
const QString Heading = QStringLiteral("Publish Project to Output Directory");
const QString SourceLabel = QStringLiteral("Source Root Path : ");
const QString DestLabel = QStringLiteral("Destination Root Path : ");
const QString SourceBrowseCaption = QStringLiteral("Source Root Path");
const QString DestBrowseCaption = QStringLiteral("Destination Root Path");
const QString PublishCaption = QStringLiteral("Publish");
const QString PreviewCaption = QStringLiteral("Preview");
const QString CancelCaption = QStringLiteral("Cancel");
const QString DeleteCaption = QStringLiteral("Remove files no longer listed");
const QString PlanPage = QStringLiteral("Plan");
const QString LogPage = QStringLiteral("Log");
const QString PlanTitle = QStringLiteral("Publish Plan");
const QString TargetLabel = QStringLiteral("Publish to : ");
const QString ToFolderCaption = QStringLiteral("Folder");
const QString ToServerCaption = QStringLiteral("Server");
const QString NoServer = QStringLiteral("No server is set: enter it on the FTP Site page of the project's properties.");
// The plan of a server when it would have to ask first.
const QString PreviewToConnect =
    QStringLiteral("Press Preview to connect to the server and see what publishing would upload.");
const QString NoPassword = QStringLiteral("No password was given: the server was not asked.");
const QString NotTrustedYet =
    QStringLiteral("The server's identity is not trusted yet: press Preview or Publish to see it and decide.");
const QString NotTrusted = QStringLiteral("The server is not trusted: nothing was sent.");
const QString NotReached = QStringLiteral("The server was not reached.");
// The file being sent: its name, then "12.3 kB of 40.0 kB".
const QString FileProgress = QStringLiteral("%1 - %2 of %3");
// Asked before a run would remove more files than the preference allows; %1: how many.
const QString RemoveAllQuestion =
    QStringLiteral("%1 files are no longer listed.\n\rRemove them all? No publishes without removing any.");
// Where the records of destinations that cannot keep their own go: the folder the command line uses.
QString RecordFolder(const TWorkbenchHost& host)
{
    return host.Profile().DataFolder + QLatin1String(PublishRecordsFolder);
}

// A dry run hands its rows to the window this many at a time.
constexpr int DecisionBatch = 256;
// The source of the run's rows in the results pane.
const QString ResultsSource = QStringLiteral("Publish");
const QString ResultsView = QStringLiteral("tsResults");

// How much of a file has been sent, in per cent; an empty file is sent whole at once.
int Percent(qint64 done, qint64 total)
{
    return total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 100;
}

// The time a line of lbLog was logged, kept with the line.
constexpr int LoggedAtRole = Qt::UserRole + 1;

}  // namespace

TfrmDLGPublish::TfrmDLGPublish(TWorkbenchHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), m_heading(new QLabel(Heading, this)),
      m_sourceRoot(new TFolderEdit(host.Prompter(), SourceBrowseCaption, this)),
      m_destRoot(new TFolderEdit(host.Prompter(), DestBrowseCaption, this)),
      m_delete(new QCheckBox(DeleteCaption, this)), m_toFolder(new QRadioButton(ToFolderCaption, this)),
      m_toServer(new QRadioButton(ToServerCaption, this)), m_serverLabel(new QLabel(NoServer, this)),
      m_plainWarning(new QLabel(PlainFtpWarning, this)), m_fileLabel(new QLabel(this)),
      m_fileBar(new QProgressBar(this)), m_preview(new QPushButton(PreviewCaption, this)),
      m_publish(new QPushButton(PublishCaption, this)), m_cancel(new QPushButton(CancelCaption, this)),
      m_pbar(new QProgressBar(this)), m_pages(new QTabWidget(this)), m_planView(new TPublishPlanView(this)),
      m_log(new QListWidget(this)), m_buttons(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    setObjectName(QStringLiteral("frmDLGPublish"));
    setWindowTitle(Caption);
    m_heading->setObjectName(QStringLiteral("Label3"));
    m_sourceRoot->setObjectName(QStringLiteral("deProj_SourceRoot"));
    m_destRoot->setObjectName(QStringLiteral("deProj_DestRoot"));
    m_delete->setObjectName(QStringLiteral("chkDelete"));
    m_toFolder->setObjectName(QStringLiteral("rbToFolder"));
    m_toServer->setObjectName(QStringLiteral("rbToServer"));
    m_serverLabel->setObjectName(QStringLiteral("lblServer"));
    m_plainWarning->setObjectName(QStringLiteral("lblPlainWarning"));
    m_fileLabel->setObjectName(QStringLiteral("lblFile"));
    m_fileBar->setObjectName(QStringLiteral("pbarFile"));
    m_preview->setObjectName(QStringLiteral("btnPreview"));
    m_publish->setObjectName(QStringLiteral("btnPublish"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_pbar->setObjectName(QStringLiteral("pbar"));
    m_pages->setObjectName(QStringLiteral("pcPublish"));
    m_planView->setObjectName(QStringLiteral("tsPlan"));
    m_log->setObjectName(QStringLiteral("lbLog"));
    m_buttons->setObjectName(QStringLiteral("ButtonPanel1"));

    QFont headingFont = m_heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);

    m_pbar->setRange(0, 1);
    m_pbar->setValue(0);
    m_pbar->setTextVisible(false);
    m_fileBar->setRange(0, 100);
    m_fileBar->setValue(0);
    m_fileBar->setTextVisible(false);
    m_fileBar->setFixedWidth(240);
    m_fileBar->hide();  // while the server is chosen
    m_fileLabel->hide();
    m_toFolder->setChecked(true);
    m_toServer->setEnabled(false);  // until a server with a host is set
    m_serverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_plainWarning->setWordWrap(true);
    m_plainWarning->setStyleSheet(QStringLiteral("color: #a04000;"));
    m_plainWarning->hide();
    // Long lines scroll sideways; the list is wide enough for the header lines.
    m_log->setMinimumSize(640, 280);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_log->setSelectionMode(QAbstractItemView::SingleSelection);
    m_log->setUniformItemSizes(true);
    m_publish->setAutoDefault(false);
    m_preview->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_cancel->hide();  // during a run only
    m_pages->addTab(m_planView, PlanPage);
    m_pages->addTab(m_log, LogPage);

    auto* target = new QHBoxLayout;
    target->addWidget(m_toFolder);
    target->addWidget(m_toServer);
    target->addWidget(m_serverLabel, 1);
    auto* fields = new QFormLayout;
    fields->addRow(TargetLabel, target);
    fields->addRow(QString(), m_plainWarning);
    fields->addRow(SourceLabel, m_sourceRoot);
    fields->addRow(DestLabel, m_destRoot);
    fields->addRow(QString(), m_delete);
    auto* run = new QHBoxLayout;
    run->addWidget(m_preview);
    run->addWidget(m_publish);
    run->addWidget(m_pbar, 1);
    run->addWidget(m_cancel);
    // The file being sent: its name and size on the left, its own bar on the right.
    auto* file = new QHBoxLayout;
    file->addWidget(m_fileLabel, 1);
    file->addWidget(m_fileBar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(fields);
    layout->addLayout(run);
    layout->addLayout(file);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_buttons);
    // A fixed dialog border: the dialog keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_publish, &QPushButton::clicked, this, &TfrmDLGPublish::btnPublishClick);
    connect(m_preview, &QPushButton::clicked, this, &TfrmDLGPublish::btnPreviewClick);
    // The plan shows removals only when they are asked for.
    connect(m_delete, &QCheckBox::toggled, this, [this] {
        if (!Running()) ShowPlan();
    });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmDLGPublish::btnCancelClick);
    // The user's choice of the target shows its plan.
    connect(m_toServer, &QRadioButton::toggled, this, [this] {
        TargetChanged();
        if (!Running()) ShowPlan();
    });
    m_keyPlace = DefaultPasswordKeyPlace(host.Profile());
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TfrmDLGPublish::reject);
}

TfrmDLGPublish::~TfrmDLGPublish()
{
    if (m_job) m_job->Cancel();
    if (m_planJob) m_planJob->Cancel();
}

QTreeWidget* TfrmDLGPublish::lvPlan() const
{
    return m_planView->lvPlan();
}

QLabel* TfrmDLGPublish::lblPlanCounts() const
{
    return m_planView->lblPlanCounts();
}

QStringList TfrmDLGPublish::LogLines() const
{
    QStringList lines;
    lines.reserve(m_log->count());
    for (int i = 0; i < m_log->count(); ++i) lines.append(m_log->item(i)->text());
    return lines;
}

QList<TPublishLogLine> TfrmDLGPublish::LogEntries() const
{
    QList<TPublishLogLine> entries;
    entries.reserve(m_log->count());
    for (int i = 0; i < m_log->count(); ++i)
        entries.append({m_log->item(i)->text(), m_log->item(i)->data(LoggedAtRole).toDateTime()});
    return entries;
}

void TfrmDLGPublish::reject()
{
    if (m_job) {
        m_closeAfterRun = true;
        return;
    }
    // A run still waiting for its plan has not begun: it is dropped with the plan.
    m_publishAfterPlan = false;
    if (m_planJob) m_planJob->Cancel();
    QDialog::reject();
}

void TfrmDLGPublish::AddLine(const QString& line, const QDateTime& when)
{
    AppendLogLine(*m_log, line);
    m_log->item(m_log->count() - 1)->setData(LoggedAtRole, when);
}

void TfrmDLGPublish::ShowProgress(int position, int maximum)
{
    // A range of nothing would make the bar a busy indicator.
    m_pbar->setRange(0, qMax(maximum, 1));
    m_pbar->setValue(position);
}

void TfrmDLGPublish::btnPublishClick()
{
    if (Running()) return;
    const QString projectFile = m_host.ProjectFile();
    if (projectFile.isEmpty()) {
        m_host.Prompter().ShowMessage(QString::fromLatin1(PublishTexts::NoProject));
        return;
    }
    // Relative entries of the file list are taken from the project's folder.
    QDir::setCurrent(ProjectFolder(projectFile));
    m_sourceRoot->SetText(AddBackslash(m_sourceRoot->Text()));
    m_destRoot->SetText(AddBackslash(m_destRoot->Text()));
    const QString sourceRoot = m_sourceRoot->Text(), destRoot = Destination();

    // What needs the user (a refusal's message, the password, the project's save) happens here,
    // before the run.
    if (ToServer()) {
        const QString problem = UploadServerProblem(m_server);
        if (!problem.isEmpty()) {
            m_host.Prompter().ShowMessage(problem);
            return;
        }
        if (!ServerForRun(true)) return;
    } else {
        const TPublishOutcome check =
            TPublishEngine(m_host.Profile().SettingsFile).Check(projectFile, sourceRoot, destRoot);
        if (check.Result != TPublishResult::Ready) {
            ShowOutcome(check);
            return;
        }
    }
    bool saveFirst = false;
    if (!m_host.RunCommand([&] { saveFirst = ReadProjectOptions(TBigIniFile(projectFile)).SaveOnPublish; })) return;
    if (saveFirst) m_host.DispatchCommand(TCommand::actProjSave);
    PublishPlanned(projectFile, sourceRoot, destRoot);
}

void TfrmDLGPublish::PublishPlanned(const QString& projectFile, const QString& sourceRoot, const QString& destRoot)
{
    TPublishOptions options;
    options.Delete = m_delete->isChecked();
    options.MaxDeletes = m_host.Preferences().Values().Integer(SettingsKeys::MaxDeletes);
    if (!options.Delete) {
        // The plan would be out of date after the run; the run makes a new one when it ends.
        if (m_planJob) m_planJob->Cancel();
        StartRun(projectFile, sourceRoot, destRoot, options);
        return;
    }
    // How many files the run would remove comes from a plan of these roots with removals.
    const bool planOfTheseRoots =
        m_planState.Delete && m_planState.SourceRoot == sourceRoot && m_planState.DestRoot == destRoot;
    if (!planOfTheseRoots || (!m_planJob && !m_planState.Complete)) StartPlan(true);
    if (m_planJob) {
        m_publishAfterPlan = true;
        ShowBusy();
        return;
    }
    // No plan could be made (a server without a password): no run either.
    if (!m_planState.Complete) {
        ShowIdle();
        return;
    }
    if (m_planState.Removals > options.MaxDeletes) {
        switch (m_host.Prompter().AskSaveQuestion(RemoveAllQuestion.arg(QLocale().toString(m_planState.Removals)))) {
        case TModalResult::Yes:
            // Those the user saw: should the run find more, it removes none.
            options.MaxDeletes = m_planState.Removals;
            break;
        case TModalResult::No:
            options.Delete = false;
            break;
        default:
            ShowIdle();
            return;
        }
    }
    StartRun(projectFile, sourceRoot, destRoot, options);
}

void TfrmDLGPublish::StartRun(const QString& projectFile, const QString& sourceRoot, const QString& destRoot,
                              const TPublishOptions& options)
{
    std::optional<TUploadServer> server;
    if (ToServer()) {
        server = ServerForRun(true);
        if (!server) {
            ShowIdle();
            return;
        }
    }
    const TServerTrust trust = Trust();
    m_host.Results().ClearSource(ResultsSource);
    m_fileLabel->clear();
    m_fileBar->setValue(0);

    // The run's thread reaches the dialog only through what it posts, and only while it exists.
    const QPointer<TfrmDLGPublish> self(this);
    TWorkbenchHost* host = &m_host;
    const QString settingsFile = m_host.Profile().SettingsFile, recordFolder = RecordFolder(m_host);
    const TFileHook hook = m_fileHook;
    // Stays empty when the run threw: its error has been shown.
    auto outcome = std::make_shared<std::optional<TPublishOutcome>>();
    TJob job;
    job.Title = Caption;
    job.InStatusBar = false;
    job.Work = [=](TJobContext& context) {
        TPublishCallbacks callbacks;
        callbacks.Log = [&context, host, self](const QString& line) {
            const QDateTime when = host->Now();
            context.Post([self, line, when] {
                if (self) self->AddLine(line, when);
            });
        };
        callbacks.Progress = [&context, hook](int position, int maximum) {
            if (hook) hook(position);
            context.Progress(position, maximum, QString());
        };
        callbacks.Cancelled = [&context] { return context.Cancelled(); };
        // The file being sent, handed over when its percentage changed (the progress of a large
        // file comes far more often than the window needs it).
        QString lastTarget;
        int lastPercent = -1;
        callbacks.Transfer = [&](const QString& target, qint64 done, qint64 total) {
            const int percent = Percent(done, total);
            if (target == lastTarget && percent == lastPercent) return;
            lastTarget = target;
            lastPercent = percent;
            context.Post([self, target, done, total] {
                if (self) self->ShowTransfer(target, done, total);
            });
        };
        callbacks.FileError = [&context, self](const QString&, const QString& message) {
            context.Post([self, message] {
                // The line says what failed; its tip says why.
                if (self && self->m_log->count() > 0) self->m_log->item(self->m_log->count() - 1)->setToolTip(message);
            });
        };
        callbacks.FileProblem = [&context, host](const QString& source, const QString& line, const QString& message) {
            const TResultRow row{source,
                                 0,
                                 0,
                                 TResultSeverity::Error,
                                 ResultsSource,
                                 message.isEmpty() ? line : line + QStringLiteral(": ") + message};
            context.Post([host, row] { host->Results().Add({row}); });
        };
        TPublishEngine engine(settingsFile, callbacks, [host] { return host->Now(); });
        engine.SetRecordFolder(recordFolder);
        *outcome = server ? UploadSite(engine, projectFile, sourceRoot, *server, trust, options)
                          : engine.Run(projectFile, sourceRoot, destRoot, options);
    };
    job.Done = [self, outcome](bool) {
        if (!self) return;
        TPublishOutcome threw;
        threw.Result = TPublishResult::AlreadyRunning;  // shows nothing more
        self->RunEnded(outcome->value_or(threw));
    };

    ShowBusy();
    m_pages->setCurrentWidget(m_log);
    m_job = m_host.Jobs().Run(std::move(job));
    connect(m_job, &TJobHandle::Progress, this,
            [this](qint64 done, qint64 total, const QString&) { ShowProgress(int(done), int(total)); });
}

void TfrmDLGPublish::btnPreviewClick()
{
    if (Running()) return;
    m_pages->setCurrentWidget(m_planView);
    StartPlan(true);
}

void TfrmDLGPublish::ShowPlan()
{
    StartPlan(false);
}

void TfrmDLGPublish::StartPlan(bool asked)
{
    if (m_job) return;
    // A dry run still going is for other roots or options: what it posts from now on is dropped.
    if (m_planJob) m_planJob->Cancel();
    m_planJob = nullptr;
    const int number = ++m_planNumber;
    m_planState = TPlanState();
    m_planState.Delete = m_delete->isChecked();
    m_planState.Asked = asked;
    m_planView->Start();
    const QString projectFile = m_host.ProjectFile();
    if (projectFile.isEmpty()) {
        m_planView->ShowReason(QString::fromLatin1(PublishTexts::NoProject));
        m_planState.Complete = true;
        return;
    }
    QDir::setCurrent(ProjectFolder(projectFile));
    const QString sourceRoot = AddBackslash(m_sourceRoot->Text()), destRoot = Destination();
    m_planState.SourceRoot = sourceRoot;
    m_planState.DestRoot = destRoot;
    const QString settingsFile = m_host.Profile().SettingsFile, recordFolder = RecordFolder(m_host);
    // A refusal is shown in place of the plan; the message box is for Publish.
    std::optional<TUploadServer> server;
    if (ToServer()) {
        const QString problem = UploadServerProblem(m_server);
        if (!problem.isEmpty()) {
            m_planView->ShowReason(problem);
            m_planState.Complete = true;
            return;
        }
        server = ServerForRun(asked);
        if (!server) {
            m_planView->ShowReason(asked ? NoPassword : PreviewToConnect);
            return;
        }
    } else {
        const TPublishOutcome check = TPublishEngine(settingsFile).Check(projectFile, sourceRoot, destRoot);
        if (check.Result != TPublishResult::Ready) {
            m_planView->ShowReason(check.Message);
            m_planState.Complete = true;
            return;
        }
    }
    const TServerTrust trust = Trust();

    const QPointer<TfrmDLGPublish> self(this);
    TWorkbenchHost* host = &m_host;
    TPublishOptions options;
    options.DryRun = true;
    options.Delete = m_planState.Delete;
    options.MaxDeletes = -1;  // the plan counts every removal; the run keeps to the limit
    auto outcome = std::make_shared<std::optional<TPublishOutcome>>();
    TJob job;
    job.Title = PlanTitle;
    job.InStatusBar = false;
    job.Work = [=](TJobContext& context) {
        QList<TPublishDecision> batch;
        const auto post = [&] {
            if (batch.isEmpty()) return;
            context.Post([self, number, rows = std::exchange(batch, {})] {
                if (self && self->m_planNumber == number) self->m_planView->AddDecisions(rows);
            });
        };
        TPublishCallbacks callbacks;
        callbacks.Progress = [&context](int position, int maximum) { context.Progress(position, maximum, QString()); };
        callbacks.Cancelled = [&context] { return context.Cancelled(); };
        callbacks.Decision = [&](const TPublishDecision& decision) {
            batch.append(decision);
            if (batch.size() >= DecisionBatch) post();
        };
        TPublishEngine engine(settingsFile, callbacks, [host] { return host->Now(); });
        engine.SetRecordFolder(recordFolder);
        *outcome = server ? UploadSite(engine, projectFile, sourceRoot, *server, trust, options)
                          : engine.Run(projectFile, sourceRoot, destRoot, options);
        post();
    };
    job.Done = [self, number, outcome](bool) {
        if (!self || self->m_planNumber != number) return;
        TPublishOutcome threw;
        threw.Result = TPublishResult::AlreadyRunning;
        self->PlanEnded(outcome->value_or(threw));
    };
    m_planJob = m_host.Jobs().Run(std::move(job));
    connect(m_planJob, &TJobHandle::Progress, this, [this, number](qint64 done, qint64 total, const QString&) {
        if (m_planNumber == number) m_planView->ShowProgress(done, total + 1);
    });
}

void TfrmDLGPublish::PlanEnded(const TPublishOutcome& outcome)
{
    m_planJob = nullptr;
    m_planView->Finish(outcome, m_planState.Delete);
    m_planState.Complete =
        outcome.Result != TPublishResult::Cancelled && outcome.Result != TPublishResult::NotConnected;
    m_planState.Removals = outcome.Removed;
    if (outcome.Result == TPublishResult::NotConnected) {
        if (outcome.Untrusted.Kind != TServerIdentity::None)
            m_planView->ShowReason(m_planState.Asked ? NotTrusted : NotTrustedYet);
        else if (outcome.Message.isEmpty()) m_planView->ShowReason(NotReached);
        // Only a plan the user asked for asks or tells more; the run waiting for it does not begin.
        if (m_publishAfterPlan) {
            m_publishAfterPlan = false;
            ShowIdle();
            DecideOnServer(outcome, true, [this] { btnPublishClick(); });
        } else if (m_planState.Asked) {
            DecideOnServer(outcome, false, [this] { btnPreviewClick(); });
        }
        return;
    }
    if (!m_publishAfterPlan) return;
    // The run waiting for this plan goes on once the dry run's job has finished: its question is
    // not asked from inside that job's end.
    QTimer::singleShot(0, this, [this] {
        if (!m_publishAfterPlan) return;  // dropped meanwhile (Cancel, Close)
        m_publishAfterPlan = false;
        if (!m_planState.Complete) {
            ShowIdle();
            return;
        }
        PublishPlanned(m_host.ProjectFile(), m_planState.SourceRoot, m_planState.DestRoot);
    });
}

void TfrmDLGPublish::ShowBusy()
{
    m_publish->setEnabled(false);
    m_preview->setEnabled(false);
    m_delete->setEnabled(false);
    m_toFolder->setEnabled(false);
    m_toServer->setEnabled(false);
    m_cancel->setEnabled(true);
    m_cancel->show();
}

void TfrmDLGPublish::ShowIdle()
{
    m_cancel->hide();
    m_publish->setEnabled(true);
    m_preview->setEnabled(true);
    m_delete->setEnabled(true);
    m_toFolder->setEnabled(true);
    m_toServer->setEnabled(!m_server.Host.isEmpty());
}

namespace {

// Cancels job and handles events until it has finished.
void CancelAndWait(TJobHandle* job)
{
    if (!job) return;
    QEventLoop loop;
    QObject::connect(job, &TJobHandle::Finished, &loop, &QEventLoop::quit);
    QObject::connect(job, &QObject::destroyed, &loop, &QEventLoop::quit);
    job->Cancel();
    loop.exec();
}

}  // namespace

void TfrmDLGPublish::StopRun()
{
    m_stopping = true;
    m_publishAfterPlan = false;
    CancelAndWait(m_job);
    CancelAndWait(m_planJob);
    m_stopping = false;
}

void TfrmDLGPublish::btnCancelClick()
{
    if (m_job) {
        m_job->Cancel();
        m_cancel->setEnabled(false);
        return;
    }
    // A run waiting for its plan does not begin.
    if (!m_publishAfterPlan) return;
    m_publishAfterPlan = false;
    if (m_planJob) m_planJob->Cancel();
    ShowIdle();
}

void TfrmDLGPublish::RunEnded(const TPublishOutcome& outcome)
{
    m_job = nullptr;
    ShowIdle();
    if (outcome.Result == TPublishResult::StoppedOnReadError) {
        const int lineBreak = outcome.Message.indexOf(QStringLiteral("\n\r"));
        m_host.Results().Add(
            {{lineBreak < 0 ? QString() : outcome.Message.left(lineBreak), 0, 0, TResultSeverity::Error, ResultsSource,
              QString(outcome.Message).replace(QStringLiteral("\n\r"), QStringLiteral(": "))}});
    }
    if (outcome.ErrorLines > 0 || outcome.RootSkipped > 0 || outcome.Result == TPublishResult::StoppedOnReadError)
        m_host.ShowToolView(ResultsView);
    ShowOutcome(outcome);
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        QDialog::reject();
        return;
    }
    if (outcome.Result == TPublishResult::NotConnected) {
        if (outcome.Untrusted.Kind != TServerIdentity::None) m_planView->ShowReason(NotTrusted);
        // A dialog being closed asks nothing more.
        if (!m_stopping) DecideOnServer(outcome, true, [this] { btnPublishClick(); });
        return;
    }
    // What is left to publish now.
    if (!m_stopping) ShowPlan();
}

void TfrmDLGPublish::ShowOutcome(const TPublishOutcome& outcome)
{
    switch (outcome.Result) {
    case TPublishResult::NoProject:
    case TPublishResult::NoDestination:
    case TPublishResult::RootsRefused:
        m_host.Prompter().ShowMessage(outcome.Message);
        break;
    case TPublishResult::StoppedOnReadError:
        m_host.Prompter().ShowError(outcome.Message);
        break;
    case TPublishResult::Completed:
    case TPublishResult::Cancelled:
        if (!outcome.StatisticsError.isEmpty()) m_host.Prompter().ShowError(outcome.StatisticsError);
        break;
    case TPublishResult::AlreadyRunning:
    case TPublishResult::Ready:
    case TPublishResult::NotConnected:  // see DecideOnServer
        break;
    }
}

// ---- the server ---------------------------------------------------------------------------------

void TfrmDLGPublish::SetServer(const TUploadServer& server)
{
    m_server = server;
    m_server.Password.clear();
    const bool hasHost = !m_server.Host.isEmpty();
    m_serverLabel->setText(hasHost ? UploadServerAddress(m_server) : NoServer);
    m_toServer->setEnabled(hasHost && !Running());
    if (!hasHost) SetToServer(false);
    TargetChanged();
}

void TfrmDLGPublish::SetToServer(bool toServer)
{
    const QSignalBlocker blockServer(m_toServer), blockFolder(m_toFolder);
    const bool server = toServer && !m_server.Host.isEmpty();
    m_toServer->setChecked(server);
    m_toFolder->setChecked(!server);
    TargetChanged();
}

bool TfrmDLGPublish::ToServer() const
{
    return m_toServer->isChecked();
}

void TfrmDLGPublish::TargetChanged()
{
    const bool server = ToServer();
    m_destRoot->setEnabled(!server);
    m_plainWarning->setVisible(server && m_server.Protocol == TUploadProtocol::Ftp);
    m_fileLabel->setVisible(server);
    m_fileBar->setVisible(server);
}

QString TfrmDLGPublish::Destination() const
{
    return ToServer() ? UploadServerAddress(m_server) : AddBackslash(m_destRoot->Text());
}

std::optional<TUploadServer> TfrmDLGPublish::ServerForRun(bool mayAsk)
{
    if (!m_password) m_password = StoredServerPassword(m_host.ProjectFile(), m_keyPlace);
    if (!m_password && mayAsk) m_password = AskServerPassword(m_host.Prompter(), m_server);
    if (!m_password) return std::nullopt;
    TUploadServer server = m_server;
    server.Password = *m_password;
    return server;
}

TServerTrust TfrmDLGPublish::Trust() const
{
    return TServerTrust::ForUser(m_host.Profile().DataFolder);
}

void TfrmDLGPublish::DecideOnServer(const TPublishOutcome& outcome, bool log, std::function<void()> retry)
{
    // Not from inside the job's end: the question has an event loop of its own.
    QTimer::singleShot(0, this, [this, outcome, log, retry = std::move(retry)] {
        if (Running()) return;
        // The password may be the wrong one: the next run takes it anew (asks for it when none is stored).
        if (outcome.Untrusted.Kind == TServerIdentity::None) m_password.reset();
        std::function<void(const QString&)> addLine;
        if (log) addLine = [this](const QString& line) { AddLine(line, m_host.Now()); };
        const bool again = DecideOnNotConnected(m_host.Prompter(), Trust(), m_server, outcome, addLine);
        if (again) retry();
    });
}

void TfrmDLGPublish::ShowTransfer(const QString& target, qint64 done, qint64 total)
{
    const QLocale locale;
    const auto size = [&](qint64 bytes) { return locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    QString name = target;
    while (name.endsWith(QLatin1Char('/'))) name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    m_fileLabel->setText(FileProgress.arg(name, size(done), size(total)));
    m_fileLabel->setToolTip(target);
    m_fileBar->setValue(Percent(done, total));
}
