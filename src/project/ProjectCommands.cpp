#include "project/ProjectCommands.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/SysHelpers.h"
#include "project/FileCategory.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectFile.h"
#include "project/ProjectLifecycle.h"
#include "project/ProjectTree.h"
#include "project/WizNewProject.h"
#include "workbench/DocumentEditor.h"
#include "workbench/MainWindow.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>

#include <exception>

namespace {

// The program's line break inside messages and questions: LF CR.
const QString LineBreak = QStringLiteral("\n\r");
const QString ProjectModifiedQuestion = QStringLiteral("Project file modified.  Save before close?");
const QString DocumentModifiedQuestion = QStringLiteral("Is modified, save?");
const QString FileNotFound = QStringLiteral("File not found!");
const QString AddedLine = QStringLiteral(" - Added to project.");
const QString RemovedLine = QStringLiteral(" - Removed from project.");
const QString LoadedLine = QStringLiteral(" - Loaded for editing.");
const QString SavedLine = QStringLiteral(" - Project saved.");
const QString SavedCaptionSuffix = QStringLiteral("] - .:Vellumo:.");

} // namespace

TProjectCommands::TProjectCommands(TfrmMain* window)
    : QObject(window), m_window(window), m_tree(window->tvProject())
{
    setObjectName(QStringLiteral("ProjectCommands"));
    m_runWizard = [](TfrmWizNewProject& wizard) { return wizard.exec(); };

    const auto command = [this](const char* name, void (TProjectCommands::*handler)()) {
        m_window->SetCommand(QLatin1String(name), [this, handler] { (this->*handler)(); });
    };
    command("actProjNew", &TProjectCommands::actProjNewExecute);
    command("actProjOpen", &TProjectCommands::actProjOpenExecute);
    command("actProjSave", &TProjectCommands::actProjSaveExecute);
    command("actProjClose", &TProjectCommands::actProjCloseExecute);
    command("actProjAdd", &TProjectCommands::actProjAddExecute);
    command("actProjDel", &TProjectCommands::actProjDelExecute);
    command("actProjEdit", &TProjectCommands::actProjEditExecute);
    command("actProjRemoveDuplicates", &TProjectCommands::actProjRemoveDuplicatesExecute);
    command("actProjRemoveMissing", &TProjectCommands::actProjRemoveMissingExecute);

    m_window->SetProjectOpener([this](const QString& path) { OpenProject(path); });
    m_window->SetCloseQuestions([this] { AskSaveBeforeClose(); });
    m_window->SetFileDropHandler([this](const QStringList& files) {
        for (const QString& file : files) AddFileToProject(file);
    });
    connect(m_tree, &TProjectTree::FileNodeDoubleClicked, this,
            [this] { m_window->RunCommand([this] { tvProjectDblClick(); }); });
}

void TProjectCommands::MakeProjectFolderCurrent() const
{
    const QString project = m_window->ProjectFile();
    if (!project.isEmpty()) QDir::setCurrent(QFileInfo(project).absolutePath());
}

void TProjectCommands::AddFileToProject(const QString& path)
{
    MakeProjectFolderCurrent();
    const QString project = m_window->ProjectFile();
    const QString stored = project.isEmpty() ? path : PathFromBytes(StoredPath(project, path));
    m_tree->AddFileNode(FileCategory(path), FileNamePart(path), stored);
    if (m_window->LogEnabled()) m_window->AddToLog(path + AddedLine);
    m_window->SetProjectModified(true);
    m_window->ShowEditorView();
}

void TProjectCommands::CloseAllTabs()
{
    QTabWidget* tabs = m_window->pcMDI();
    for (int i = tabs->count() - 1; i >= 0; --i) {
        QWidget* page = tabs->widget(i);
        tabs->removeTab(i);
        delete page;
    }
}

void TProjectCommands::OpenProject(const QString& path)
{
    m_window->ShowEditorView();
    // A relative path names a file from the folder current now, before the project's folder
    // becomes the current one.
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    QDir::setCurrent(file.absolutePath());
    if (!file.exists() || file.isDir()) {
        m_window->Prompter().ShowMessage(FileNotFound + LineBreak + path);
        return;
    }
    // The project is held by its full path, so that it stays the same file whatever folder is
    // current later. The file is read before anything of the open project changes: a file that
    // cannot be read leaves the open project as it was.
    const QString project = file.absoluteFilePath();
    const TProjectOpenData data = ReadProjectForOpen(project);

    m_window->ShowEditorView();
    m_window->SetProjectFile(project);
    m_window->SetLastFile(project);
    m_tree->Clear();
    CloseAllTabs();

    // The adds log under the previous project's switch.
    for (const QByteArray& entry : data.Files) AddFileToProject(PathFromBytes(entry));
    for (const QByteArray& entry : data.Desktop.Entries)
        m_window->OpenFileInTab(AbsoluteEntryPath(project, PathFromBytes(entry)));
    QTabWidget* tabs = m_window->pcMDI();
    if (data.Desktop.Current >= 0 && data.Desktop.Current < tabs->count()) tabs->setCurrentIndex(data.Desktop.Current);

    QListWidget* log = m_window->lbReport();
    for (const QByteArray& line : data.Log) log->addItem(QString::fromLocal8Bit(line));
    if (log->count() > 0) {
        log->setCurrentRow(log->count() - 1);
        log->scrollToItem(log->currentItem());
    }
    m_window->SetLogEnabled(data.LogEnabled);
    m_window->SetBrowserRoot(AddBackslash(data.SourceRoot));
    if (m_window->LogEnabled()) m_window->AddToLog(project + LoadedLine);
    m_window->DeleteTempFiles();
    m_window->SetProjectModified(false);
    // Last, once the project is open: a settings file that cannot be written must not leave the
    // path naming one project while the tree and the tabs still hold another.
    AddToRecentReported(project);
}

void TProjectCommands::SaveProject(const QString& path)
{
    if (path.isEmpty()) return;
    QDir::setCurrent(QFileInfo(path).absolutePath());

    TProjectSaveData save;
    for (const TMyTreeNode* node : m_tree->FileNodes()) save.Files.append(PathBytes(node->FilePath()));
    m_window->SetLastFile(m_window->ProjectFile());
    save.Modified = ShortDateText(m_window->Now());
    QTabWidget* tabs = m_window->pcMDI();
    save.Current = tabs->currentIndex();
    QStringList documents;
    for (int i = 0; i < tabs->count(); ++i) {
        const TDocumentEditor* editor = DocumentEditorOf(tabs->widget(i));
        documents.append(editor ? editor->FileName() : QString());
    }
    save.Desktop = DesktopEntries(m_window->ProjectFile(), documents);
    save.WriteLog = m_window->LogEnabled();
    if (save.WriteLog) {
        const QListWidget* log = m_window->lbReport();
        for (int i = 0; i < log->count(); ++i) save.Log.append(log->item(i)->text().toLocal8Bit());
    }
    m_window->SetLogEnabled(m_window->LogEnabled());
    WriteProjectSave(path, save);

    m_window->SetProjectFile(path);
    m_window->setWindowTitle(QLatin1Char('[') + FileNamePart(path) + SavedCaptionSuffix);
    m_window->AddToLog(path + SavedLine);
    m_window->DeleteTempFiles();
    m_window->SetProjectModified(false);
    m_window->ShowEditorView();
    // The project file is written: the recent-projects list comes after, so that its failure
    // cannot leave a saved project marked as modified.
    AddToRecentReported(path);
}

void TProjectCommands::AddToRecentReported(const QString& project)
{
    // The recent-projects list lives in the settings file. Failing to write it is reported, but
    // it is not the open's or the save's failure: the project is open or saved all the same, and
    // the commands that go on after an open or a save (the questions before close, publishing)
    // go on.
    try {
        AddToRecent(m_window->Profile().SettingsFile, project);
    } catch (const EInOutError& error) {
        m_window->Prompter().ShowError(error.Message());
    }
}

void TProjectCommands::AskSaveBeforeClose()
{
    // Every question is asked even when a save fails; the first failure is reported once all
    // were asked, and it stops the command that asked them.
    std::exception_ptr failure;
    const auto attempt = [&failure](const std::function<void()>& save) {
        try {
            save();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    TPrompter& prompter = m_window->Prompter();
    if (!m_window->ProjectFile().isEmpty() && m_window->ProjectModified()) {
        if (prompter.AskQuestion(ProjectModifiedQuestion) == TModalResult::Yes)
            attempt([this] { SaveProject(m_window->ProjectFile()); });
    }
    QTabWidget* tabs = m_window->pcMDI();
    for (int i = 0; i < tabs->count(); ++i) {
        TDocumentEditor* editor = DocumentEditorOf(tabs->widget(i));
        if (!editor || editor->Kind() == tkImage || !editor->Modified()) continue;
        if (prompter.AskQuestion(editor->FileName() + LineBreak + DocumentModifiedQuestion) == TModalResult::Yes)
            attempt([editor] { editor->SaveFile(editor->FileName()); });
    }
    if (failure) std::rethrow_exception(failure);
}

void TProjectCommands::actProjNewExecute()
{
    AskSaveBeforeClose();
    m_window->ShowEditorView();
    TfrmWizNewProject wizard(m_window->Prompter(), [this] { return m_window->Now(); }, m_window);
    wizard.deCreationDate()->setDate(m_window->Now().date());
    if (m_runWizard(wizard) == QDialog::Accepted) {
        m_window->ShowEditorView();
        OpenProject(wizard.FileName());
    }
}

void TProjectCommands::actProjOpenExecute()
{
    const QString folder = ProjectFolder(m_window->ProjectFile());
    const QString chosen =
        m_window->Prompter().OpenFileName(ProjectDialogs::LoadProjectTitle, folder,
                                          ProjectDialogs::QtFilter(ProjectDialogs::LoadProjectFilter),
                                          ProjectDialogs::LoadProjectExtension);
    if (chosen.isEmpty()) return;
    AskSaveBeforeClose();
    m_window->ShowEditorView();
    OpenProject(chosen);
    m_window->ShowEditorView();
}

void TProjectCommands::actProjSaveExecute()
{
    m_window->ShowEditorView();
    if (!m_window->ProjectFile().isEmpty()) SaveProject(m_window->ProjectFile());
}

void TProjectCommands::actProjCloseExecute()
{
    AskSaveBeforeClose();
    m_window->ShowEditorView();
    actProjNewExecute();
}

void TProjectCommands::actProjAddExecute()
{
    if (m_window->ProjectFile().isEmpty()) return;
    const QStringList files =
        m_window->Prompter().OpenFileNames(ProjectDialogs::AddFilesTitle, ProjectFolder(m_window->ProjectFile()),
                                           ProjectDialogs::QtFilter(ProjectDialogs::AddFilesFilter), true);
    if (files.isEmpty()) return;
    m_window->ShowEditorView();
    for (const QString& file : files) AddFileToProject(file);
}

void TProjectCommands::actProjDelExecute()
{
    TMyTreeNode* node = m_tree->SelectedNode();
    if (!node) return;
    m_window->ShowEditorView();
    if (node->IsCategory()) return;
    m_window->AddToLog(node->FilePath() + RemovedLine);
    m_tree->DeleteFileNode(node);
    m_window->SetProjectModified(true);
}

void TProjectCommands::actProjEditExecute()
{
    m_window->ShowEditorView();
    OpenNode(m_tree->SelectedNode());
    m_window->SetProjectModified(true);
}

void TProjectCommands::tvProjectDblClick()
{
    OpenNode(m_tree->SelectedNode());
}

void TProjectCommands::OpenNode(TMyTreeNode* node)
{
    if (!node || node->IsCategory()) return;
    // The stored path may be relative, written with "\": the tab gets the file's full path.
    MakeProjectFolderCurrent();
    m_window->OpenFileInTab(AbsoluteEntryPath(m_window->ProjectFile(), node->FilePath()));
}

void TProjectCommands::actProjRemoveDuplicatesExecute()
{
    MakeProjectFolderCurrent();
    const QList<TMyTreeNode*> nodes = m_tree->FileNodes();
    QStringList paths;
    for (const TMyTreeNode* node : nodes) paths.append(node->FilePath());
    for (const qsizetype index : DuplicateEntries(m_window->ProjectFile(), paths)) m_tree->DeleteFileNode(nodes[index]);
}

void TProjectCommands::actProjRemoveMissingExecute()
{
    MakeProjectFolderCurrent();
    const QList<TMyTreeNode*> nodes = m_tree->FileNodes();
    QStringList paths;
    for (const TMyTreeNode* node : nodes) paths.append(node->FilePath());
    for (const qsizetype index : MissingEntries(m_window->ProjectFile(), paths)) m_tree->DeleteFileNode(nodes[index]);
}
