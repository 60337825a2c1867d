#include "publish/PublishDialog.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "workbench/BackgroundJobs.h"
#include "workbench/LogList.h"
#include "workbench/Results.h"
#include "workbench/WorkbenchHost.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString Caption = QStringLiteral("Publish Project");
const QString Heading = QStringLiteral("Publish Project to Output Directory");
const QString SourceLabel = QStringLiteral("Source Root Path : ");
const QString DestLabel = QStringLiteral("Destination Root Path : ");
const QString SourceBrowseCaption = QStringLiteral("Source Root Path");
const QString DestBrowseCaption = QStringLiteral("Destination Root Path");
const QString PublishCaption = QStringLiteral("Publish");
const QString CancelCaption = QStringLiteral("Cancel");
// The source of the run's rows in the results pane.
const QString ResultsSource = QStringLiteral("Publish");
const QString ResultsView = QStringLiteral("tsResults");

// The time a line of lbLog was logged, kept with the line.
constexpr int LoggedAtRole = Qt::UserRole + 1;

}  // namespace

TfrmDLGPublish::TfrmDLGPublish(TWorkbenchHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), m_heading(new QLabel(Heading, this)),
      m_sourceRoot(new TFolderEdit(host.Prompter(), SourceBrowseCaption, this)),
      m_destRoot(new TFolderEdit(host.Prompter(), DestBrowseCaption, this)),
      m_publish(new QPushButton(PublishCaption, this)), m_cancel(new QPushButton(CancelCaption, this)),
      m_pbar(new QProgressBar(this)), m_log(new QListWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    setObjectName(QStringLiteral("frmDLGPublish"));
    setWindowTitle(Caption);
    m_heading->setObjectName(QStringLiteral("Label3"));
    m_sourceRoot->setObjectName(QStringLiteral("deProj_SourceRoot"));
    m_destRoot->setObjectName(QStringLiteral("deProj_DestRoot"));
    m_publish->setObjectName(QStringLiteral("btnPublish"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_pbar->setObjectName(QStringLiteral("pbar"));
    m_log->setObjectName(QStringLiteral("lbLog"));
    m_buttons->setObjectName(QStringLiteral("ButtonPanel1"));

    QFont headingFont = m_heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);

    m_pbar->setRange(0, 1);
    m_pbar->setValue(0);
    m_pbar->setTextVisible(false);
    // Long lines scroll sideways; the list is wide enough for the header lines.
    m_log->setMinimumSize(640, 280);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_log->setSelectionMode(QAbstractItemView::SingleSelection);
    m_log->setUniformItemSizes(true);
    m_publish->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_cancel->hide();  // during a run only

    auto* fields = new QFormLayout;
    fields->addRow(SourceLabel, m_sourceRoot);
    fields->addRow(DestLabel, m_destRoot);
    auto* run = new QHBoxLayout;
    run->addWidget(m_publish);
    run->addWidget(m_pbar, 1);
    run->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(fields);
    layout->addLayout(run);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_buttons);
    // A fixed dialog border: the dialog keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_publish, &QPushButton::clicked, this, &TfrmDLGPublish::btnPublishClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmDLGPublish::btnCancelClick);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TfrmDLGPublish::reject);
}

TfrmDLGPublish::~TfrmDLGPublish()
{
    if (m_job) m_job->Cancel();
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
    if (Running()) {
        m_closeAfterRun = true;
        return;
    }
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
    const QString sourceRoot = m_sourceRoot->Text(), destRoot = m_destRoot->Text();

    // What needs the user (a refusal's message, the project's save) happens here, before the run.
    const QString settingsFile = m_host.Profile().SettingsFile;
    const TPublishOutcome check = TPublishEngine(settingsFile).Check(projectFile, sourceRoot, destRoot);
    if (check.Result != TPublishResult::Ready) {
        ShowOutcome(check);
        return;
    }
    bool saveFirst = false;
    if (!m_host.RunCommand([&] { saveFirst = ReadProjectOptions(TBigIniFile(projectFile)).SaveOnPublish; })) return;
    if (saveFirst) m_host.DispatchCommand(TCommand::actProjSave);
    m_host.Results().ClearSource(ResultsSource);

    // The run's thread reaches the dialog only through what it posts, and only while it exists.
    const QPointer<TfrmDLGPublish> self(this);
    TWorkbenchHost* host = &m_host;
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
        *outcome = engine.Run(projectFile, sourceRoot, destRoot);
    };
    job.Done = [self, outcome](bool) {
        if (!self) return;
        TPublishOutcome threw;
        threw.Result = TPublishResult::AlreadyRunning;  // shows nothing more
        self->RunEnded(outcome->value_or(threw));
    };

    m_publish->setEnabled(false);
    m_cancel->setEnabled(true);
    m_cancel->show();
    m_job = m_host.Jobs().Run(std::move(job));
    connect(m_job, &TJobHandle::Progress, this,
            [this](qint64 done, qint64 total, const QString&) { ShowProgress(int(done), int(total)); });
}

void TfrmDLGPublish::StopRun()
{
    if (!m_job) return;
    QEventLoop loop;
    connect(m_job, &TJobHandle::Finished, &loop, &QEventLoop::quit);
    connect(m_job, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_job->Cancel();
    loop.exec();
}

void TfrmDLGPublish::btnCancelClick()
{
    if (!m_job) return;
    m_job->Cancel();
    m_cancel->setEnabled(false);
}

void TfrmDLGPublish::RunEnded(const TPublishOutcome& outcome)
{
    m_job = nullptr;
    m_cancel->hide();
    m_publish->setEnabled(true);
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
    }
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
        break;
    }
}
