#include "publish/PublishCommands.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PublishDialog.h"
#include "publish/UploadServer.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QFileInfo>

#include <memory>

using namespace ProjectFile;

namespace {

const QString ModifiedQuestion = QStringLiteral("Is modified, save?");
const QString PublishedStart = QStringLiteral("Project (");
const QString PublishedAt = QStringLiteral(") - Published @ ");
const QString LogFollows = QStringLiteral("---Publishing Log Follows---");
const QString LogEnds = QStringLiteral("----------------------------");
const QString ClearLogQuestion = QStringLiteral("Clear Log?\n\rThis action saves the project");

}  // namespace

TPublishCommands::TPublishCommands(TWorkbenchHost& host)
    : QObject(&host), m_host(host), m_runDialog([](TfrmDLGPublish& dialog) { dialog.exec(); }),
      m_keyPlace(DefaultPasswordKeyPlace(host.Profile()))
{
    setObjectName(QStringLiteral("PublishCommands"));
    m_host.SetCommand(TCommand::actProjPublish, [this] { actProjPublishExecute(); });
    m_host.SetCommand(TCommand::actToolsClearLog, [this] { actToolsClearLogExecute(); });
}

void TPublishCommands::SaveBeforePublish()
{
    // Each step reports its own failure and publishing goes on: the run publishes what is on disk.
    m_host.DispatchCommand(TCommand::actFileSaveAll);
    m_host.DispatchCommand(TCommand::actProjSave);
    const TDocumentArea& documents = m_host.Documents();
    for (int i = 0; i < documents.Count(); ++i) {
        TDocumentEditor* editor = documents.Editor(i);
        if (!editor || !editor->Saves() || !editor->Modified()) continue;
        if (m_host.Prompter().AskQuestion(editor->FileName() + MessageLineBreak + ModifiedQuestion) !=
            TModalResult::Yes)
            continue;
        m_host.RunCommand([editor] { editor->SaveFile(editor->FileName()); });
    }
}

void TPublishCommands::actProjPublishExecute()
{
    const QString projectFile = m_host.ProjectFile();
    if (projectFile.isEmpty()) {
        m_host.Prompter().ShowMessage(QString::fromLatin1(PublishTexts::NoProject));
        return;
    }
    m_host.ShowEditorView();
    const std::unique_ptr<TfrmDLGPublish> dialog = std::make_unique<TfrmDLGPublish>(m_host, m_host.Window());
    dialog->SetPasswordKeyPlace(m_keyPlace);

    if (ReadProjectOptions(TBigIniFile(projectFile)).SaveOnPublish) SaveBeforePublish();
    {
        const TPublishingSettings stored = ReadPublishingSettings(TBigIniFile(projectFile), projectFile);
        dialog->deProj_SourceRoot()->SetText(AddBackslash(stored.SourceRoot));
        dialog->deProj_DestRoot()->SetText(AddBackslash(stored.DestRoot));
        const TUploadServer server = ReadUploadServer(TBigIniFile(projectFile));
        dialog->SetServer(server);
        dialog->SetToServer(!server.Host.isEmpty() && stored.DestRoot.isEmpty());
    }
    // The plan of these roots, worked out while the dialog shows.
    dialog->ShowPlan();

    m_runDialog(*dialog);
    // The run writes its statistics into the project file: it ends (and the plan with it) before
    // the roots are stored.
    dialog->StopRun();

    // The roots are stored and the log taken over however the dialog was closed, the roots also
    // after no run at all; a failure to store the roots is reported after the log has the runs' lines.
    QString storeError;
    try {
        TBigIniFile project(projectFile);
        project.WriteString(SecPublishing, KeySourceRoot, PathBytes(AddBackslash(dialog->deProj_SourceRoot()->Text())));
        project.WriteString(SecPublishing, KeyDestRoot, PathBytes(AddBackslash(dialog->deProj_DestRoot()->Text())));
        project.UpdateFile();
    } catch (const EInOutError& error) {
        storeError = error.Message();
    }

    // The runs' lines, each with the time it was logged, under a heading with the time the first
    // run began; a dialog closed without a run published nothing and logs nothing.
    const QList<TPublishLogLine> lines = dialog->LogEntries();
    if (!lines.isEmpty()) {
        const QDateTime begun = lines.first().When;
        m_host.AddToLog(PublishedStart + QFileInfo(projectFile).fileName() + PublishedAt + DateTimeText(begun), begun);
        m_host.AddToLog(LogFollows, begun);
        for (const TPublishLogLine& line : lines) m_host.AddToLog(line.Text, line.When);
        m_host.AddToLog(LogEnds, lines.last().When);
    }

    if (!storeError.isEmpty()) m_host.Prompter().ShowError(storeError);
}

void TPublishCommands::actToolsClearLogExecute()
{
    if (m_host.Prompter().AskQuestion(ClearLogQuestion) != TModalResult::Yes) return;
    m_host.SetLogLines({});
    if (!m_host.ProjectFile().isEmpty()) m_host.DispatchCommand(TCommand::actProjSave);
}
