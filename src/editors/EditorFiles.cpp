/*
 * Links a document's editor to its files: it captions the tab, asks for a file name, encodes and
 * writes the text, and stores a selection or a whole text in the library. AskSaveFileName only
 * settles a name, while WriteDocument does the writing and changes the editor's state once the
 * file is in place. SaveSnippet and SaveTemplate both run through SaveToLibrary and differ in
 * prompt, folder and extension. Questions and messages go through the host's prompter, and no
 * state is kept here between calls.
 */
#include "editors/EditorFiles.h"

#include "core/FileIO.h"
#include "core/InOutError.h"
#include "editors/SourceEditor.h"
#include "library/TemplateLibrary.h"
#include "project/ProjectFile.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QFileInfo>
#include <QTabWidget>

#include <optional>

namespace {

const QString Untitled = QStringLiteral("Untitled");
const QString ModifiedMark = QStringLiteral("*");
const QString SaveCaption = QStringLiteral("Save As");
const QString OpenInAnotherTab =
    QStringLiteral("Is open in another tab; close it there first to save this page under its name.");
const QString SnippetCaption = QStringLiteral("Tessarin");
const QString SnippetPrompt = QStringLiteral("Enter Snipet Name no ext");
const QString TemplateCaption = QStringLiteral("Tavrel");
const QString TemplatePrompt = QStringLiteral("Enter Template Name no ext");
const QString CannotKeep = QStringLiteral(
    "Is kept one byte per character (Windows-1252), which cannot hold every character of this text; nothing was "
    "inserted.");
const QString SaveAsUtf8 = QStringLiteral(
    "Is kept one byte per character (Windows-1252), which cannot hold every character of this text. Save it as "
    "UTF-8? No saves nothing.");
const QString NotAName =
    QStringLiteral("Cannot be used as a name: it holds a folder separator, or nothing is left without its extension.");

// Asks for the name of a template or snippet and writes bytes under it in folder; nothing when the
// prompt is cancelled or answered empty or with blanks alone.
void SaveToLibrary(TWorkbenchHost& host, const QString& caption, const QString& prompt, const QString& folder,
                   const QString& extension, const QByteArray& bytes)
{
    TPrompter& prompter = host.Prompter();
    QString name;
    if (!prompter.InputQuery(caption, prompt, name) || name.trimmed().isEmpty()) return;
    // An empty path means that the name cannot be used. The user is told so and nothing is
    // written; the prompt is not shown again.
    const QString path = LibraryFilePath(folder, name, extension);
    if (path.isEmpty()) {
        prompter.ShowMessage(name + MessageLineBreak + NotAName);
        return;
    }
    WriteLibraryFile(path, bytes);
    // Announced after the write, so that a listener that reads the folder again finds the new
    // file.
    host.AnnounceLibraryChanged();
}

}  // namespace

QTabWidget* OwnerTabOf(const QWidget* frame)
{
    // The walk starts at the parent, so a frame that is itself a tab widget does not count, and
    // with nested tab widgets the innermost one wins.
    for (QWidget* w = frame->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs;
    return nullptr;
}

void UpdateOwnerTabCaption(QWidget* frame, const QString& fileName, bool modified)
{
    QTabWidget* tabs = OwnerTabOf(frame);
    if (!tabs) return;
    // The frame may sit inside the tab's page rather than be the page itself.
    int index = -1;
    for (int i = 0; i < tabs->count() && index < 0; ++i) {
        QWidget* page = tabs->widget(i);
        if (page == frame || page->isAncestorOf(frame)) index = i;
    }
    if (index < 0) return;
    // A path such as /work/site/index.html gives "index.html", or "index.html*" when modified. An
    // empty name gives "Untitled".
    const QString name = fileName.isEmpty() ? Untitled : QFileInfo(fileName).fileName();
    const QString caption = name + (modified ? ModifiedMark : QString());
    // An unchanged caption is left alone, which spares the tab bar needless updates when this is
    // called for many small edits.
    if (tabs->tabText(index) != caption) tabs->setTabText(index, caption);
}

QString AskSaveFileName(TWorkbenchHost& host, const QWidget* frame, const QString& filter, const QString& suffix)
{
    const QString project = host.ProjectFile();
    const QString chosen = host.Prompter().SaveFileName(
        SaveCaption, project.isEmpty() ? QString() : ProjectFolder(project), filter, suffix);
    if (chosen.isEmpty()) return QString();
    const int openElsewhere = host.Documents().FindFile(chosen);
    if (openElsewhere >= 0) {
        const QWidget* page = host.Documents().Page(openElsewhere);
        // Choosing the name the document already has is allowed: the tab found is then its own
        // page, or a page that contains the frame. Another tab's file is refused.
        if (page != frame && !page->isAncestorOf(frame)) {
            host.Prompter().ShowMessage(chosen + MessageLineBreak + OpenInAnotherTab);
            return QString();
        }
    }
    return chosen;
}

QString WithCharacterReferences(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Going by code points keeps a surrogate pair together: U+1F600 becomes the single reference
    // "&#128512;" instead of two references to halves of a character.
    for (const char32_t c : text.toUcs4()) {
        const QChar unit{char16_t(c)};
        // The range test has to come first, because unit holds just the low 16 bits. U+10041 would
        // be cut to 0x0041, pass as the letter "A" and change the text.
        if (c <= 0xFFFF && FitsWindows1252(QStringView(&unit, 1))) result += unit;
        else result += QStringLiteral("&#%1;").arg(quint32(c));
    }
    return result;
}

QString CannotKeepMessage(const QString& fileName)
{
    return (fileName.isEmpty() ? Untitled : fileName) + MessageLineBreak + CannotKeep;
}

bool WriteDocument(TWorkbenchHost& host, TSourceEditor& editor, const QString& fileName)
{
    // A local copy: the switch to UTF-8 below reaches the editor only after the file is written,
    // so refusing the question or failing to write leaves its encoding unchanged.
    TTextEncoding encoding = editor.Encoding();
    std::optional<QByteArray> bytes = editor.EncodedBytes(encoding);
    if (!bytes) {
        // A character typed or pasted that the file's code page lacks would otherwise be lost.
        if (host.Prompter().AskQuestion(fileName + MessageLineBreak + SaveAsUtf8) != TModalResult::Yes) return false;
        encoding = TTextEncoding::Utf8;
        bytes = editor.EncodedBytes(encoding);
    }
    TAtomicFile file(fileName);
    // The steps stop at the first failure, so the error text is that of the step that failed. The
    // exception leaves before the editor is marked saved.
    if (!file.Open() || !file.Write(*bytes) || !file.Commit())
        throw EInOutError(fileName + QStringLiteral(": ") + file.ErrorString());
    editor.SetEncoding(encoding);
    editor.MarkSaved();
    return true;
}

QByteArray SelectedBytes(TSourceEditor& editor)
{
    // One range: the page's text, without the breaks of a very long line's pieces.
    if (editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONS) == 1 &&
        editor.SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE) == 0) {
        const long start = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        return QByteArray(editor.TextBytes(start, editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)));
    }
    // Scintilla's own selected text: a column selection gives its columns, one line each.
    const long size = editor.SendScintilla(QsciScintilla::SCI_GETSELTEXT, 0ul, static_cast<char*>(nullptr));
    // A size of 1 is the terminating NUL alone, so nothing is selected.
    if (size <= 1) return QByteArray();
    QByteArray bytes(int(size), '\0');
    editor.SendScintilla(QsciScintilla::SCI_GETSELTEXT, 0ul, bytes.data());
    bytes.chop(1);  // the terminating NUL counted in size
    return bytes;
}

void SaveSnippet(TWorkbenchHost& host, const QByteArray& selection)
{
    SaveToLibrary(host, SnippetCaption, SnippetPrompt, host.Profile().SnippetsFolder, QStringLiteral(".snp"),
                  selection);
}

void SaveTemplate(TWorkbenchHost& host, const QString& extension, const QByteArray& text)
{
    SaveToLibrary(host, TemplateCaption, TemplatePrompt, host.Profile().TemplatesFolder, extension, text);
}
