#include "publish/PublishDialog.h"

#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "workbench/LogList.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Publish Project");
const QString Heading = QStringLiteral("Publish Project to Output Directory");
const QString SourceLabel = QStringLiteral("Source Root Path : ");
const QString DestLabel = QStringLiteral("Destination Root Path : ");
const QString SourceBrowseCaption = QStringLiteral("Source Root Path");
const QString DestBrowseCaption = QStringLiteral("Destination Root Path");
const QString PublishCaption = QStringLiteral("Publish");

// The time a line of lbLog was logged, kept with the line.
constexpr int LoggedAtRole = Qt::UserRole + 1;

}  // namespace

TfrmDLGPublish::TfrmDLGPublish(TWorkbenchHost& host, QWidget* parent)
    : QDialog(parent), m_host(host),
      m_engine(host.Profile().SettingsFile,
               TPublishCallbacks{[this](const QString& line) { AddLine(line); },
                                 [this](int position, int maximum) { ShowProgress(position, maximum); },
                                 [] { QApplication::processEvents(); },
                                 [this] { m_host.DispatchCommand(TCommand::actProjSave); },
                                 [this](const QString&, const QString& message) {
                                     // The line says what failed; its tip says why.
                                     if (m_log->count() > 0) m_log->item(m_log->count() - 1)->setToolTip(message);
                                 }},
               [&host] { return host.Now(); }),
      m_heading(new QLabel(Heading, this)), m_sourceRoot(new TFolderEdit(host.Prompter(), SourceBrowseCaption, this)),
      m_destRoot(new TFolderEdit(host.Prompter(), DestBrowseCaption, this)),
      m_publish(new QPushButton(PublishCaption, this)), m_pbar(new QProgressBar(this)), m_log(new QListWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    setObjectName(QStringLiteral("frmDLGPublish"));
    setWindowTitle(Caption);
    m_heading->setObjectName(QStringLiteral("Label3"));
    m_sourceRoot->setObjectName(QStringLiteral("deProj_SourceRoot"));
    m_destRoot->setObjectName(QStringLiteral("deProj_DestRoot"));
    m_publish->setObjectName(QStringLiteral("btnPublish"));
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

    auto* fields = new QFormLayout;
    fields->addRow(SourceLabel, m_sourceRoot);
    fields->addRow(DestLabel, m_destRoot);
    auto* run = new QHBoxLayout;
    run->addWidget(m_publish);
    run->addWidget(m_pbar, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(fields);
    layout->addLayout(run);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_buttons);
    // A fixed dialog border: the dialog keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_publish, &QPushButton::clicked, this, &TfrmDLGPublish::btnPublishClick);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TfrmDLGPublish::reject);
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

void TfrmDLGPublish::AddLine(const QString& line)
{
    AppendLogLine(*m_log, line);
    m_log->item(m_log->count() - 1)->setData(LoggedAtRole, m_host.Now());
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

    m_publish->setEnabled(false);
    TPublishOutcome outcome;
    const bool ran =
        m_host.RunCommand([&] { outcome = m_engine.Run(projectFile, m_sourceRoot->Text(), m_destRoot->Text()); });
    m_publish->setEnabled(true);
    if (ran) ShowOutcome(outcome);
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
        if (!outcome.StatisticsError.isEmpty()) m_host.Prompter().ShowError(outcome.StatisticsError);
        break;
    case TPublishResult::AlreadyRunning:
        break;
    }
}
