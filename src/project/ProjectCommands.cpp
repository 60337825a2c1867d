#include "project/ProjectCommands.h"

#include "core/IniFile.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "core/SysHelpers.h"
#include "project/BrowserRoot.h"
#include "project/FileCategory.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectFile.h"
#include "project/ProjectLifecycle.h"
#include "project/ProjectTree.h"
#include "project/WizNewProject.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <exception>

namespace {

// The program's line break inside messages and questions: LF CR.
const QString ProjectModifiedQuestion = QStringLiteral("Project file modified.  Save before close?");
const QString DocumentModifiedQuestion = QStringLiteral("Is modified, save?");
const QString FileNotFound = QStringLiteral("File not found!");
const QString FolderNotProject = QStringLiteral("Is a folder, not a project file.");
const QString NameHoldsLineBreak =
    QStringLiteral("Cannot be added to the project: the file's name holds a line break.");
const QString AlreadyListedLine = QStringLiteral(" - Already in the project, not added again.");
const QString AddedLine = QStringLiteral(" - Added to project.");
const QString RemovedLine = QStringLiteral(" - Removed from project.");
const QString LoadedLine = QStringLiteral(" - Loaded for editing.");
const QString SavedLine = QStringLiteral(" - Project saved.");
const QString SavedCaptionSuffix = QStringLiteral("] - .:Vellumo:.");

}  // namespace

TProjectCommands::TProjectCommands(TWorkbenchHost& host) : QObject(&host), m_host(host), m_tree(new TProjectTree)
{
    setObjectName(QStringLiteral("ProjectCommands"));
    m_runWizard = [](TfrmWizNewProject& wizard) { return wizard.exec(); };
    m_host.AddToolView({QStringLiteral("tsProject"), QStringLiteral("Project"), QStringLiteral("project-development"),
                        TToolArea::Side, 10, m_tree});

    const auto command = [this](TCommand name, void (TProjectCommands::*handler)()) {
        m_host.SetCommand(name, [this, handler] { (this->*handler)(); });
    };
    command(TCommand::actProjNew, &TProjectCommands::actProjNewExecute);
    command(TCommand::actProjOpen, &TProjectCommands::actProjOpenExecute);
    command(TCommand::actProjSave, &TProjectCommands::actProjSaveExecute);
    command(TCommand::actProjClose, &TProjectCommands::actProjCloseExecute);
    command(TCommand::actProjAdd, &TProjectCommands::actProjAddExecute);
    command(TCommand::actProjDel, &TProjectCommands::actProjDelExecute);
    command(TCommand::actProjEdit, &TProjectCommands::actProjEditExecute);
    command(TCommand::actProjRemoveDuplicates, &TProjectCommands::actProjRemoveDuplicatesExecute);
    command(TCommand::actProjRemoveMissing, &TProjectCommands::actProjRemoveMissingExecute);

    connect(&m_host, &TWorkbenchHost::OpenProjectRequested, this,
            [this](const QString& path) { m_host.RunCommand([this, path] { OpenProject(path); }); });
    connect(&m_host, &TWorkbenchHost::CloseQueried, this, [this](TCloseQuery* query) {
        if (query->Cancelled) return;
        bool goOn = false;
        if (!m_host.RunCommand([&] { goOn = AskSaveBeforeClose(); }) || !goOn) query->Cancelled = true;
    });
    connect(&m_host, &TWorkbenchHost::FilesDropped, this,
            [this](const QStringList& files) { m_host.RunCommand([this, files] { AddFilesToProject(files); }); });
    // A file created for the project by another feature; its command reports what fails.
    connect(&m_host, &TWorkbenchHost::AddToProjectRequested, this,
            [this](const QStringList& files) { AddFilesToProject(files); });
    connect(m_tree, &TProjectTree::FileNodeDoubleClicked, this,
            [this] { m_host.RunCommand([this] { tvProjectDblClick(); }); });
}

void TProjectCommands::MakeProjectFolderCurrent() const
{
    const QString project = m_host.ProjectFile();
    if (!project.isEmpty()) QDir::setCurrent(QFileInfo(project).absolutePath());
}

void TProjectCommands::AddFileToProject(const QString& path)
{
    MakeProjectFolderCurrent();
    const QString project = m_host.ProjectFile();
    AddEntryToProject(path, project.isEmpty() ? PathBytes(path) : StoredPath(project, path));
}

void TProjectCommands::AddEntryToProject(const QString& path, const QByteArray& entry)
{
    MakeProjectFolderCurrent();
    m_tree->AddFileNode(FileCategory(path), FileNamePart(path), PathFromBytes(entry), entry);
    if (m_host.LogEnabled()) m_host.AddToLog(path + AddedLine);
    m_host.SetProjectModified(true);
    m_host.ShowEditorView();
}

namespace {

// A path as a key of the files a project lists: absolute and clean, compared the platform's way.
QString ListedFileKey(const QString& absolutePath)
{
    const QString clean = QDir::cleanPath(absolutePath);
    return PathCaseSensitivity() == Qt::CaseSensitive ? clean : clean.toCaseFolded();
}

bool HoldsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

void TProjectCommands::AddFilesToProject(const QStringList& paths)
{
    MakeProjectFolderCurrent();
    const QString project = m_host.ProjectFile();
    QSet<QString> listed;
    for (const TMyTreeNode* node : m_tree->FileNodes())
        listed.insert(ListedFileKey(AbsoluteEntryPath(project, node->FilePath())));
    for (const QString& path : paths) {
        // A line break would split the project file's line that lists the file.
        if (HoldsLineBreak(path)) {
            m_host.Prompter().ShowMessage(path + MessageLineBreak + NameHoldsLineBreak);
            continue;
        }
        const QString key = ListedFileKey(QFileInfo(path).absoluteFilePath());
        if (listed.contains(key)) {
            m_host.AddToLog(path + AlreadyListedLine);
            continue;
        }
        listed.insert(key);
        AddFileToProject(path);
    }
}

void TProjectCommands::OpenProject(const QString& path)
{
    m_host.ShowEditorView();
    // A relative path names a file from the folder current now, before the project's folder
    // becomes the current one.
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    QDir::setCurrent(file.absolutePath());
    if (!file.exists()) {
        m_host.Prompter().ShowMessage(FileNotFound + MessageLineBreak + path);
        return;
    }
    if (file.isDir()) {
        m_host.Prompter().ShowMessage(path + MessageLineBreak + FolderNotProject);
        return;
    }
    // The project is held by its full path, so that it stays the same file whatever folder is
    // current later. The file is read before anything of the open project changes: a file that
    // cannot be read, or that is no project file, leaves the open project as it was.
    const QString project = file.absoluteFilePath();
    const QString problem = CheckProjectFileContent(project);
    if (!problem.isEmpty()) {
        m_host.Prompter().ShowMessage(path + MessageLineBreak + problem);
        return;
    }
    const TProjectOpenData data = ReadProjectForOpen(project);

    m_host.ShowEditorView();
    m_host.SetProjectFile(project);
    m_host.SetLastFile(project);
    m_tree->Clear();
    m_host.Documents().CloseAll();

    // The adds log under the previous project's switch.
    for (const QByteArray& entry : data.Files) AddEntryToProject(PathFromBytes(entry), ListedEntry(project, entry));
    for (const QByteArray& entry : data.Desktop.Entries)
        m_host.Documents().OpenFile(AbsoluteEntryPath(project, PathFromBytes(entry)));
    m_host.Documents().Activate(data.Desktop.Current);

    QStringList log = m_host.LogLines();
    for (const QByteArray& line : data.Log) log.append(QString::fromLocal8Bit(line));
    m_host.SetLogLines(log);
    m_host.SetLogEnabled(data.LogEnabled);
    m_host.SetBrowserRoot(BrowserRootFolder(project, TBrowserRoot::Source));
    if (m_host.LogEnabled()) m_host.AddToLog(project + LoadedLine);
    m_host.SetProjectModified(false);
    m_host.AnnounceProjectOpened(project);
    // Last, once the project is open: a settings file that cannot be written must not leave the
    // path naming one project while the tree and the tabs still hold another.
    AddToRecentReported(project);
}

void TProjectCommands::SaveProject(const QString& path)
{
    if (path.isEmpty()) return;
    QDir::setCurrent(QFileInfo(path).absolutePath());

    TProjectSaveData save;
    for (const TMyTreeNode* node : m_tree->FileNodes()) save.Files.append(node->Entry());
    m_host.SetLastFile(m_host.ProjectFile());
    save.Modified = ShortDateText(m_host.Now());
    save.Current = m_host.Documents().CurrentIndex();
    save.Desktop = DesktopEntries(m_host.ProjectFile(), m_host.Documents().FileNames());
    save.WriteLog = m_host.LogEnabled();
    if (save.WriteLog)
        for (const QString& line : m_host.LogLines()) save.Log.append(line.toLocal8Bit());
    m_host.SetLogEnabled(m_host.LogEnabled());
    WriteProjectSave(path, save);

    m_host.SetProjectFile(path);
    m_host.Window()->setWindowTitle(QLatin1Char('[') + FileNamePart(path) + SavedCaptionSuffix);
    m_host.AddToLog(path + SavedLine);
    m_host.SetProjectModified(false);
    m_host.AnnounceProjectSaved(path);
    m_host.ShowEditorView();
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
        AddToRecent(m_host.Profile().SettingsFile, project);
    } catch (const EInOutError& error) {
        m_host.Prompter().ShowError(error.Message());
    }
}

bool TProjectCommands::AskSaveBeforeClose()
{
    // Every question is asked even when a save fails; the first failure is reported once all
    // were asked, and it stops the command that asked them. Cancel stops at once.
    std::exception_ptr failure;
    const auto attempt = [&failure](const std::function<void()>& save) {
        try {
            save();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    TPrompter& prompter = m_host.Prompter();
    if (!m_host.ProjectFile().isEmpty() && m_host.ProjectModified()) {
        const TModalResult answer = prompter.AskSaveQuestion(ProjectModifiedQuestion);
        if (answer == TModalResult::Cancel) return false;
        if (answer == TModalResult::Yes) attempt([this] { SaveProject(m_host.ProjectFile()); });
    }
    const TDocumentArea& documents = m_host.Documents();
    for (int i = 0; i < documents.Count(); ++i) {
        TDocumentEditor* editor = documents.Editor(i);
        if (!editor || editor->Kind() == tkImage || !editor->Modified()) continue;
        const TModalResult answer =
            prompter.AskSaveQuestion(editor->FileName() + MessageLineBreak + DocumentModifiedQuestion);
        if (answer == TModalResult::Cancel) return false;
        if (answer == TModalResult::Yes) {
            attempt([editor] { editor->SaveFile(editor->FileName()); });
            // Still modified without an error: the save dialog of an untitled document was
            // cancelled, which turns back like Cancel rather than losing the text.
            if (!failure && editor->Modified()) return false;
        }
    }
    if (failure) std::rethrow_exception(failure);
    return true;
}

void TProjectCommands::actProjNewExecute()
{
    if (!AskSaveBeforeClose()) return;
    m_host.ShowEditorView();
    TfrmWizNewProject wizard(
        m_host.Prompter(), [this] { return m_host.Now(); }, m_host.Window());
    wizard.deCreationDate()->setDate(m_host.Now().date());
    if (m_runWizard(wizard) == QDialog::Accepted) {
        m_host.ShowEditorView();
        OpenProject(wizard.FileName());
    }
}

void TProjectCommands::actProjOpenExecute()
{
    const QString folder = ProjectFolder(m_host.ProjectFile());
    const QString chosen = m_host.Prompter().OpenFileName(ProjectDialogs::LoadProjectTitle, folder,
                                                          ProjectDialogs::QtFilter(ProjectDialogs::LoadProjectFilter),
                                                          ProjectDialogs::LoadProjectExtension);
    if (chosen.isEmpty()) return;
    if (!AskSaveBeforeClose()) return;
    m_host.ShowEditorView();
    OpenProject(chosen);
    m_host.ShowEditorView();
}

void TProjectCommands::actProjSaveExecute()
{
    m_host.ShowEditorView();
    if (!m_host.ProjectFile().isEmpty()) SaveProject(m_host.ProjectFile());
}

void TProjectCommands::actProjCloseExecute()
{
    if (!AskSaveBeforeClose()) return;
    m_host.ShowEditorView();
    CloseProject();
}

void TProjectCommands::CloseProject()
{
    // The project's own state goes; the document tabs stay open.
    m_tree->Clear();
    m_host.SetProjectFile(QString());
    m_host.SetBrowserRoot(QString());
    m_host.SetLogLines({});
    m_host.SetProjectModified(false);
    m_host.AnnounceProjectClosed();
}

void TProjectCommands::actProjAddExecute()
{
    if (m_host.ProjectFile().isEmpty()) return;
    const QStringList files =
        m_host.Prompter().OpenFileNames(ProjectDialogs::AddFilesTitle, ProjectFolder(m_host.ProjectFile()),
                                        ProjectDialogs::QtFilter(ProjectDialogs::AddFilesFilter), true);
    if (files.isEmpty()) return;
    m_host.ShowEditorView();
    AddFilesToProject(files);
}

void TProjectCommands::actProjDelExecute()
{
    TMyTreeNode* node = m_tree->SelectedNode();
    if (!node) return;
    m_host.ShowEditorView();
    if (node->IsCategory()) return;
    m_host.AddToLog(node->FilePath() + RemovedLine);
    m_tree->DeleteFileNode(node);
    m_host.SetProjectModified(true);
}

void TProjectCommands::actProjEditExecute()
{
    m_host.ShowEditorView();
    OpenNode(m_tree->SelectedNode());
    m_host.SetProjectModified(true);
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
    m_host.Documents().OpenFile(AbsoluteEntryPath(m_host.ProjectFile(), node->FilePath()));
}

void TProjectCommands::actProjRemoveDuplicatesExecute()
{
    MakeProjectFolderCurrent();
    const QList<TMyTreeNode*> nodes = m_tree->FileNodes();
    QStringList paths;
    for (const TMyTreeNode* node : nodes) paths.append(node->FilePath());
    const QList<qsizetype> duplicates = DuplicateEntries(m_host.ProjectFile(), paths);
    for (const qsizetype index : duplicates) m_tree->DeleteFileNode(nodes[index]);
    // The clean-up is a change of the project, offered for saving like any other.
    if (!duplicates.isEmpty()) m_host.SetProjectModified(true);
}

void TProjectCommands::actProjRemoveMissingExecute()
{
    MakeProjectFolderCurrent();
    const QList<TMyTreeNode*> nodes = m_tree->FileNodes();
    QStringList paths;
    for (const TMyTreeNode* node : nodes) paths.append(node->FilePath());
    const QList<qsizetype> missing = MissingEntries(m_host.ProjectFile(), paths);
    for (const qsizetype index : missing) m_tree->DeleteFileNode(nodes[index]);
    if (!missing.isEmpty()) m_host.SetProjectModified(true);
}
