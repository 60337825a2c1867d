#include "editors/DocumentCommands.h"

#include "core/DocumentEncoding.h"
#include "core/FileIO.h"
#include "core/Platform.h"
#include "editors/DocumentWatch.h"
#include "editors/HTMLEditor.h"
#include "editors/ImageViewer.h"
#include "editors/NonTextTab.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
#include "project/FileCategory.h"
#include "project/ProjectFile.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QScopeGuard>
#include <QTabWidget>

#include <exception>

namespace {

const QString MissingFile = QStringLiteral("Missing File!");
const QString ModifiedQuestion = QStringLiteral("Is modified, save?");
const QString UntitledCaption = QStringLiteral("Untitled");
const QString BlankTemplate = QStringLiteral("Blank.html");
const QString OpenCaption = QStringLiteral("Open a file for editing");
const QString OpenFilter =
    QStringLiteral("Vellumo Editable Files (*.html *.htm *.xhtml *.tips *.jpg *.jpeg *.png *.css *.php *.bmp)");

// A full path as the tabs compare it: absolute, without "." and ".." parts, native separators.
QString CleanFullPath(const QString& path)
{
    if (path.isEmpty()) return QString();
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

const QString NotTextReason =
    QStringLiteral("This file is not text Vellumo can edit (UTF-16 or binary); it is left as it is.");

// The first bytes of a file tell whether it is text; a file that cannot be read is left to the
// editor's load to report.
bool LooksLikeTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    return LooksLikeText(file.read(64 * 1024));
}

// A page or script tab compares its file on disk with its text when it comes to the front, as a
// missed (or not yet delivered) change of the watcher would otherwise go unseen.
void CheckDiskFileOf(QWidget* page)
{
    if (!page) return;
    if (auto* watch = page->findChild<TDocumentWatch*>()) watch->CheckDisk();
}

// Pages and scripts are saved and asked about; pictures and files that are not text are only shown.
bool IsEditable(const TDocumentEditor* editor)
{
    return editor && editor->Saves();
}

}  // namespace

TDocumentCommands::TDocumentCommands(TWorkbenchHost& host) : QObject(&host), m_host(host)
{
    setObjectName(QStringLiteral("DocumentCommands"));
    m_makers.insert(tkHtml, [](TWorkbenchHost& h) -> QWidget* { return new TframeHTMLEditor(h); });
    m_makers.insert(tkImage, [](TWorkbenchHost& h) -> QWidget* { return new TframeImageViewer(h); });
    m_makers.insert(tkScript, [](TWorkbenchHost& h) -> QWidget* { return new TframeScriptEditor(h); });

    // The view switch of these commands comes with the action (its view column), so the handlers
    // do not switch again.
    const auto command = [this](TCommand name, void (TDocumentCommands::*handler)()) {
        m_host.SetCommand(name, [this, handler] { (this->*handler)(); });
    };
    command(TCommand::actFileNew, &TDocumentCommands::actFileNewExecute);
    command(TCommand::actProjNewSource, &TDocumentCommands::actProjNewSourceExecute);
    command(TCommand::actProjNewScriptFile, &TDocumentCommands::actProjNewScriptFileExecute);
    command(TCommand::actFIleOpen, &TDocumentCommands::actFIleOpenExecute);
    command(TCommand::actFileSave, &TDocumentCommands::actFileSaveExecute);
    command(TCommand::actFileSaveAs, &TDocumentCommands::actFileSaveAsExecute);
    command(TCommand::actFileSaveAll, &TDocumentCommands::actFileSaveAllExecute);
    command(TCommand::actFileClose, &TDocumentCommands::actFileCloseExecute);
    command(TCommand::actFileCloseAll, &TDocumentCommands::actFileCloseAllExecute);

    const auto edit = [this](TCommand name, bool forImages, void (TDocumentEditor::*operation)()) {
        m_host.SetCommand(name, [this, forImages, operation] { RouteEdit(forImages, operation); });
    };
    edit(TCommand::actEditCut, false, &TDocumentEditor::CutToClipboard);
    edit(TCommand::actEditCopy, true, &TDocumentEditor::CopyToClipboard);
    edit(TCommand::actEditPaste, false, &TDocumentEditor::PasteFromClipboard);
    edit(TCommand::actEditFind, false, &TDocumentEditor::ShowFind);
    edit(TCommand::actEditReplace, false, &TDocumentEditor::ShowReplace);
    edit(TCommand::actEditSaveAsSnip, false, &TDocumentEditor::SaveAsSnippet);
    edit(TCommand::actFileSaveAsTemplate, false, &TDocumentEditor::SaveAsTemplate);

    // A page whose tab comes to the front again shows its first tool-bar page.
    connect(m_host.Documents().Tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        TDocumentEditor* editor = m_host.Documents().Editor(index);
        if (editor && editor->Kind() == tkHtml) editor->ShowFirstToolPage();
        CheckDiskFileOf(m_host.Documents().Page(index));
    });
    // So does the tab in front when the program comes back from another one.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const TDocumentArea& documents = m_host.Documents();
        if (state == Qt::ApplicationActive) CheckDiskFileOf(documents.Page(documents.CurrentIndex()));
    });
}

TTabKind TDocumentCommands::KindOfFile(const QString& path)
{
    if (IsImageFile(path)) return tkImage;
    if (IsScriptFile(path)) return tkScript;
    return tkHtml;
}

void TDocumentCommands::SetEditorMaker(TTabKind kind, TEditorMaker maker)
{
    m_makers.insert(kind, std::move(maker));
}

TDocumentEditor* TDocumentCommands::ActiveEditor() const
{
    const TDocumentArea& documents = m_host.Documents();
    return documents.Editor(documents.CurrentIndex());
}

QWidget* TDocumentCommands::AddEditorTab(TTabKind kind, const QString& caption)
{
    QWidget* page = m_makers.value(kind)(m_host);
    // The tab comes first: the editor keeps the caption of the tab it sits in.
    m_host.Documents().AddTab(page, caption);
    if (TDocumentEditor* editor = DocumentEditorOf(page)) editor->ShowFirstToolPage();
    return page;
}

QWidget* TDocumentCommands::AddNonTextTab(const QString& caption)
{
    // The page and script editors would save such a file with CR LF lines (Save All saves every
    // page and script), which destroys UTF-16 text and binary files: they get a tab that only
    // names them.
    auto* page = new TNonTextTab(NotTextReason);
    m_host.Documents().AddTab(page, caption);
    return page;
}

QWidget* TDocumentCommands::OpenFileInTab(const QString& path, TTabKind kind)
{
    m_host.ShowEditorView();
    return OpenInTab(path, kind);
}

QWidget* TDocumentCommands::OpenFileInTab(const QString& path)
{
    m_host.ShowEditorView();
    return OpenInTab(path);
}

QWidget* TDocumentCommands::OpenInTab(const QString& path, std::optional<TTabKind> kind)
{
    // A relative path names a file of the open project.
    const QString project = m_host.ProjectFile();
    if (!project.isEmpty()) QDir::setCurrent(QFileInfo(project).absolutePath());
    const QString fullPath = CleanFullPath(path);
    // Only a regular file opens: a folder, a pipe or a device is no document.
    if (fullPath.isEmpty() || !QFileInfo(fullPath).isFile()) {
        m_host.Prompter().ShowMessage(path + MessageLineBreak + MissingFile);
        return nullptr;
    }

    // The file is looked for by its full path compared the platform's way, so that a path written
    // differently cannot put a second editor on the same file (one of them would lose its changes
    // on the other's save).
    TDocumentArea& documents = m_host.Documents();
    for (int i = 0; i < documents.Count(); ++i) {
        TDocumentEditor* editor = documents.Editor(i);
        if (!editor || editor->FileName().isEmpty() || !SamePath(CleanFullPath(editor->FileName()), fullPath)) continue;
        documents.Activate(i);
        if (editor->Kind() == tkHtml) editor->ShowFirstToolPage();
        return documents.Page(i);
    }

    const TTabKind tabKind = kind.value_or(KindOfFile(fullPath));
    QWidget* page = tabKind != tkImage && !LooksLikeTextFile(fullPath)
                        ? AddNonTextTab(QFileInfo(fullPath).fileName())
                        : AddEditorTab(tabKind, QFileInfo(fullPath).fileName());
    // A file that cannot be read is reported here and leaves no tab behind (an empty editor under
    // its name could be saved over it). The callers go on: a project whose desktop lists such a
    // file still opens, with its other documents.
    if (!m_host.RunCommand([&] { DocumentEditorOf(page)->LoadFile(fullPath); })) {
        documents.CloseTab(documents.Tabs()->indexOf(page));
        return nullptr;
    }
    documents.Activate(documents.Tabs()->indexOf(page));
    return page;
}

void TDocumentCommands::actFileNewExecute()
{
    QWidget* page = AddEditorTab(tkHtml, UntitledCaption);
    // The new page is the one the user goes on with: what follows (a template, say) lands on it.
    m_host.Documents().Activate(m_host.Documents().Tabs()->indexOf(page));
    // A missing template leaves the new tab empty; the error is reported.
    auto* editor = qobject_cast<TframeHTMLEditor*>(page);
    // The page is there even when its template is not.
    const auto announce = qScopeGuard([&] { m_host.Documents().NotifyOpened(page); });
    if (editor) editor->LoadUntitled(ReadRegularFile(m_host.Profile().TemplatesFolder + BlankTemplate));
}

void TDocumentCommands::actFIleOpenExecute()
{
    const QString path = m_host.Prompter().OpenFileName(OpenCaption, QString(), OpenFilter);
    // The file opens in the kind registered for its extension, as every file the program opens.
    if (!path.isEmpty()) m_host.Documents().OpenFile(path);
}

void TDocumentCommands::actFileSaveExecute()
{
    TDocumentEditor* editor = ActiveEditor();
    if (!IsEditable(editor)) return;
    // The editor logs the save itself, once, and only when the file was written.
    editor->SaveFile(editor->FileName());
}

void TDocumentCommands::actFileSaveAsExecute()
{
    TDocumentEditor* editor = ActiveEditor();
    if (IsEditable(editor)) editor->SaveFile(QString());
}

void TDocumentCommands::actFileSaveAllExecute()
{
    // Every modified document is saved even when one fails; the first failure is reported after.
    // Documents without changes are left alone, so their files stay as they are.
    std::exception_ptr failure;
    const TDocumentArea& documents = m_host.Documents();
    for (int i = 0; i < documents.Count(); ++i) {
        TDocumentEditor* editor = documents.Editor(i);
        if (!IsEditable(editor) || !editor->Modified()) continue;
        try {
            editor->SaveFile(editor->FileName());
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

bool TDocumentCommands::AskSaveModified(TDocumentEditor* editor)
{
    if (!IsEditable(editor) || !editor->Modified()) return true;
    const TModalResult answer = m_host.Prompter().AskQuestion(editor->FileName() + MessageLineBreak + ModifiedQuestion);
    // Only No lets the changes go; a question dismissed with Escape or its close box keeps them.
    if (answer == TModalResult::No) return true;
    if (answer != TModalResult::Yes) return false;
    editor->SaveFile(editor->FileName());
    return !editor->Modified();
}

void TDocumentCommands::actFileCloseExecute()
{
    TDocumentArea& documents = m_host.Documents();
    const int index = documents.CurrentIndex();
    if (index < 0) return;
    // A save that fails throws before the tab goes, so the changes stay open.
    if (AskSaveModified(documents.Editor(index))) documents.CloseTab(index);
}

void TDocumentCommands::actFileCloseAllExecute()
{
    // All questions first, in tab order; then the tabs go. A tab whose save failed or whose save
    // dialog was cancelled stays open with its changes, and the first failure is reported.
    TDocumentArea& documents = m_host.Documents();
    std::exception_ptr failure;
    QList<QWidget*> kept;
    for (int i = 0; i < documents.Count(); ++i) {
        try {
            if (!AskSaveModified(documents.Editor(i))) kept.append(documents.Page(i));
        } catch (...) {
            if (!failure) failure = std::current_exception();
            kept.append(documents.Page(i));
        }
    }
    for (int i = documents.Count() - 1; i >= 0; --i)
        if (!kept.contains(documents.Page(i))) documents.CloseTab(i);
    if (failure) std::rethrow_exception(failure);
}

void TDocumentCommands::RouteEdit(bool forImages, void (TDocumentEditor::*operation)())
{
    TDocumentEditor* editor = ActiveEditor();
    if (!editor || (editor->Kind() == tkImage && !forImages)) return;
    (editor->*operation)();
}

namespace {

const QString NewSourceCaption = QStringLiteral("New Source File");
const QString NewSourceFilter = QStringLiteral("Html Files (*.html *.htm *.php)");
const QString NewSourceSuffix = QStringLiteral(".html");
const QString NewScriptCaption = QStringLiteral("New Script File");
const QString NewScriptFilter = QStringLiteral("Script Files (*.js *.jScript *.pl *.pm *.cgi *.vb *.vbs *.vbscript)");
const QString NewScriptSuffix = QStringLiteral(".js");
const QString BlankScript = QStringLiteral("Blank.js");
const QString CreatedLine = QStringLiteral(" - Created for project.");
const QString ScriptCreatedLine = QStringLiteral(" - Script created for project.");
const QString OpenInATab =
    QStringLiteral("Is open in a tab; close it there first to create a new file under its name.");

}  // namespace

QString TDocumentCommands::AskNewFileName(const QString& caption, const QString& filter, const QString& suffix)
{
    const QString project = m_host.ProjectFile();
    const QString chosen =
        m_host.Prompter().SaveFileName(caption, project.isEmpty() ? QString() : ProjectFolder(project), filter, suffix);
    if (chosen.isEmpty()) return QString();
    // The new file's text would replace the file under the tab that holds it, and the two tabs
    // would then overwrite each other's saves.
    if (m_host.Documents().FindFile(chosen) >= 0) {
        m_host.Prompter().ShowMessage(chosen + MessageLineBreak + OpenInATab);
        return QString();
    }
    return chosen;
}

void TDocumentCommands::CreateProjectFile(TTabKind kind, const QString& path, const QString& blank, bool blankRequired,
                                          const QString& createdLine)
{
    // The new file's tab comes to the front, as a new page's does.
    QWidget* page = AddEditorTab(kind, QFileInfo(path).fileName());
    m_host.Documents().Activate(m_host.Documents().Tabs()->indexOf(page));
    TDocumentEditor* editor = DocumentEditorOf(page);
    // The tab is announced under its new name before the save; one left empty by a blank that
    // cannot be read is announced all the same.
    const auto announce = qScopeGuard([&] { m_host.Documents().NotifyOpened(page); });
    const QString blankPath = m_host.Profile().TemplatesFolder + blank;
    // A blank that cannot be read stops the command here with the error report: the tab is left
    // empty and nothing is written.
    if (blankRequired || QFileInfo::exists(blankPath)) editor->LoadFile(blankPath);
    // The new file has the line ends of new files whatever the blank has.
    if (auto* source = page->findChild<TSourceEditor*>()) source->UseNewDocumentLines();
    editor->SetFileName(path);
    m_host.Documents().NotifyOpened(page);
    editor->SaveFile(path);
    // Without a project there is nothing to add the file to.
    if (m_host.ProjectFile().isEmpty()) return;
    m_host.RequestAddToProject({path});
    m_host.AddToLog(QDir::toNativeSeparators(path) + createdLine);
    m_host.SetProjectModified(true);
}

void TDocumentCommands::actProjNewSourceExecute()
{
    const QString path = AskNewFileName(NewSourceCaption, NewSourceFilter, NewSourceSuffix);
    if (!path.isEmpty()) CreateProjectFile(tkHtml, path, BlankTemplate, true, CreatedLine);
}

void TDocumentCommands::actProjNewScriptFileExecute()
{
    const QString path = AskNewFileName(NewScriptCaption, NewScriptFilter, NewScriptSuffix);
    if (!path.isEmpty()) CreateProjectFile(tkScript, path, BlankScript, false, ScriptCreatedLine);
}
