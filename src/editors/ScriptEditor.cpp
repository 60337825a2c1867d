/*
 * Edits script files in a source editor with a tool bar, a notice bar and a status line, coloured
 * by the file's extension. Loading, saving and renaming each set m_fileName first and then refresh
 * the caption and the colouring, which both depend on it. File reads and writes of the document
 * pass through m_watch, which also counts in Modified. Text coming from the tag list or a template
 * is checked against the document's encoding before it touches the editor.
 */
#include "editors/ScriptEditor.h"

#include "editors/EditorPreferences.h"
#include "editors/ZorvoTagCombo.h"

#include "core/FileIO.h"
#include "editors/DocumentWatch.h"
#include "editors/EditorFiles.h"
#include "editors/FindReplace.h"
#include "editors/SourceEditor.h"
#include "editors/VbScriptLexer.h"
#include "library/TemplateLibrary.h"
#include "project/FileCategory.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerperl.h>

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace ScriptEditorTexts {
inline constexpr char FileSaved[] = " - File Saved.";
inline constexpr char SaveFilter[] = "Scripting Files (*.js *.jscript *.vbs *.vbscript *.cgi *.pl *.pm)";
inline constexpr char SaveSuffix[] = ".js";
inline constexpr char TemplateExtension[] = ".script";
// ScriptColouringOf compares in capitals, so an extension added to one of these lists must be
// written in capitals, with its dot.
inline constexpr char VisualBasicExtensions[] = " .VB .VBS";
inline constexpr char PerlExtensions[] = " .PL .PM .CGI";
inline constexpr char JavaScriptExtensions[] = " .JS .JSCRIPT";
}  // namespace ScriptEditorTexts

namespace T = ScriptEditorTexts;

namespace {

constexpr int ButtonIconSize = 32;
constexpr int ZorvoTagComboWidth = 267;
constexpr int SeparatorWidth = 8;

// A separator of the tool bar is a blank gap; a divider is the tool bar's line.
void AddGap(QToolBar* bar)
{
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(SeparatorWidth);
    bar->addWidget(gap);
}

// Keywords of every colouring in the blue of the page editor's scripts: the source font has no
// bold, which is all that sets the lexers' own dark blue apart from plain text.
const QColor KeywordColour(0, 0, 200);

// The new lexer belongs to parent. Null stands for plain text, and ChooseHighlighter has to handle
// it.
QsciLexer* NewLexer(TScriptColouring colouring, QObject* parent)
{
    switch (colouring) {
    case TScriptColouring::VisualBasic:
        return new TVbScriptLexer(parent);
    case TScriptColouring::Perl: {
        auto* lexer = new QsciLexerPerl(parent);
        lexer->setColor(KeywordColour, QsciLexerPerl::Keyword);
        return lexer;
    }
    case TScriptColouring::JavaScript: {
        auto* lexer = new QsciLexerJavaScript(parent);
        lexer->setColor(KeywordColour, QsciLexerJavaScript::Keyword);
        return lexer;
    }
    case TScriptColouring::None:
        break;
    }
    return nullptr;
}

}  // namespace

TScriptColouring ScriptColouringOf(const QString& extension)
{
    // Every string contains the empty one, so without this test a file without an extension would
    // match the first list and be coloured as Visual Basic.
    if (extension.isEmpty()) return TScriptColouring::None;
    QString upper = extension;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - ('a' - 'A'));
    // An extension is looked up as a piece of the list's text: ".js" becomes ".JS", is not found
    // in the first two lists and is found in the third, giving JavaScript.
    const auto occursIn = [&upper](const char* list) { return QLatin1String(list).contains(upper); };
    if (occursIn(T::VisualBasicExtensions)) return TScriptColouring::VisualBasic;
    if (occursIn(T::PerlExtensions)) return TScriptColouring::Perl;
    if (occursIn(T::JavaScriptExtensions)) return TScriptColouring::JavaScript;
    return TScriptColouring::None;
}

TframeScriptEditor::TframeScriptEditor(TWorkbenchHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("frameScriptEditor"));
    // The tool bar is built before m_editor exists. That works because the tag list's callback
    // reads m_editor only when it runs, not when it is created.
    BuildToolBar();
    // The tool bar's line at its bottom edge.
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("bvlScriptEditor"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_editor = new TSourceEditor(this);
    FollowEditorPreferences(*m_editor, host);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblScriptStatus"));
    m_status->setContentsMargins(4, 1, 4, 1);
    // A long notice is cut, never widening the editor at the side panel's cost.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->hide();
    // The watch gets LoadFile as its callback, so a load it starts refreshes the name, caption and
    // colouring like any other.
    m_watch = new TDocumentWatch(
        m_editor, host, [this](const QString& fileName) { LoadFile(fileName); }, this);
    connect(m_watch, &TDocumentWatch::StatusNotice, this, [this](const QString& text) {
        m_status->setText(text);
        // An empty notice takes the line away instead of leaving a blank strip.
        m_status->setVisible(!text.isEmpty());
    });
    connect(m_watch, &TDocumentWatch::StateChanged, this, &TframeScriptEditor::UpdateCaption);
    // The line stays until the next edit.
    connect(m_editor, &QsciScintilla::textChanged, m_status, &QLabel::hide);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(line);
    layout->addWidget(m_watch->NoticeBar());
    // The stretch of 1 gives the editor the height the other rows leave over.
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_status);

    m_search = new TFindReplace(m_editor, host.Prompter(), this);

    connect(m_editor, &QsciScintilla::textChanged, this, &TframeScriptEditor::UpdateCaption);
    connect(m_editor, &QsciScintilla::textChanged, this, [this] { m_host.Documents().NotifyTextChanged(this); });
    // Undoing back to the saved text clears the flag without a change of its own to follow.
    connect(m_editor, &QsciScintilla::modificationChanged, this, &TframeScriptEditor::UpdateCaption);
}

TframeScriptEditor::~TframeScriptEditor() = default;

void TframeScriptEditor::BuildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbScriptEditor"));
    m_toolBar->setIconSize(QSize(ButtonIconSize, ButtonIconSize));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // The buttons are the main window's commands, with their hints as tool tips.
    const auto add = [this](TCommand command) { m_toolBar->addAction(m_host.Action(command)); };
    add(TCommand::actFileSave);
    AddGap(m_toolBar);
    add(TCommand::actEditSaveAsSnip);
    add(TCommand::actFileSaveAsTemplate);
    AddGap(m_toolBar);
    m_cboZorvoTag = new TZorvoTagCombo(
        &m_host,
        [this](const QString& token) {
            InsertText(token);
            // The focus returns to the editor even when InsertText refuses the token, so typing
            // can go on there.
            m_editor->setFocus();
        },
        m_toolBar);
    m_cboZorvoTag->setFixedWidth(ZorvoTagComboWidth);
    m_toolBar->addWidget(m_cboZorvoTag);
    m_toolBar->addSeparator();
    add(TCommand::actProjProp);
    AddGap(m_toolBar);
    add(TCommand::actToolsZorvoTags);
    AddGap(m_toolBar);
    add(TCommand::actEditCut);
    add(TCommand::actEditCopy);
    add(TCommand::actEditPaste);
    m_toolBar->addSeparator();
    add(TCommand::actEditFind);
    add(TCommand::actEditReplace);
    AddGap(m_toolBar);
    add(TCommand::actFileClose);
}

bool TframeScriptEditor::Modified() const
{
    // A document whose file was deleted counts as modified even if its text is unchanged, since
    // the editor may then hold the only copy.
    return m_editor->isModified() || m_watch->FileDeleted();
}

void TframeScriptEditor::LoadFile(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    // The bytes are read and loaded before the name changes: an exception on this line leaves the
    // old name, caption and colouring in place.
    m_editor->LoadBytes(m_watch->Read(fileName));
    m_fileName = fileName;
    UpdateCaption();
    ChooseHighlighter(UpperExtension(m_fileName));
}

void TframeScriptEditor::SaveFile(const QString& fileName)
{
    // A given name is written without asking; an empty one brings up the file dialog. If the
    // dialog is cancelled, nothing is written and only the caption is refreshed.
    if (!fileName.isEmpty()) {
        WriteFile(fileName);
        return;
    }
    const QString chosen = AskSaveFileName(m_host, this, QLatin1String(T::SaveFilter), QLatin1String(T::SaveSuffix));
    if (!chosen.isEmpty()) {
        WriteFile(chosen);
        return;
    }
    UpdateCaption();
}

void TframeScriptEditor::WriteFile(const QString& fileName)
{
    // The watch is asked before the file is touched and told only after a successful write. Either
    // early return leaves m_fileName as it was, so a refused save under a new name keeps the
    // document tied to its old file, and neither the save notification nor the log line is sent.
    if (!m_watch->MayWrite(fileName)) return;
    if (!WriteDocument(m_host, *m_editor, fileName)) return;
    m_watch->Written(fileName);
    m_fileName = fileName;
    UpdateCaption();
    m_host.Documents().NotifySaved(this, fileName);
    // The new name may call for another colouring: saving app.js as app.pl changes it from
    // JavaScript to Perl.
    ChooseHighlighter(UpperExtension(m_fileName));
    m_host.AddToLog(QDir::toNativeSeparators(fileName) + QLatin1String(T::FileSaved));
}

void TframeScriptEditor::CutToClipboard()
{
    m_editor->cut();
}

void TframeScriptEditor::CopyToClipboard()
{
    m_editor->copy();
}

void TframeScriptEditor::PasteFromClipboard()
{
    m_editor->paste();
}

void TframeScriptEditor::ShowFind()
{
    m_search->ShowFind();
}

void TframeScriptEditor::ShowReplace()
{
    m_search->ShowReplace();
}

void TframeScriptEditor::InsertText(const QString& text)
{
    // A script has no way to name a character its encoding lacks: it stays as it is.
    if (!m_editor->CanKeep(text)) {
        m_host.Prompter().ShowMessage(CannotKeepMessage(m_fileName));
        return;
    }
    // Replacing the selection (or nothing, at the caret) leaves the caret after the new text and
    // nothing selected.
    m_editor->replaceSelectedText(text);
}

void TframeScriptEditor::SaveAsSnippet()
{
    // Without a selection there is nothing to store, and the command does nothing.
    if (!m_editor->hasSelectedText()) return;
    SaveSnippet(m_host, SelectedBytes(*m_editor));
}

void TframeScriptEditor::SaveAsTemplate()
{
    // The whole document is handed over as the bytes a save would write. The document's own name
    // and colouring do not change, unlike after WriteFile.
    SaveTemplate(m_host, QLatin1String(T::TemplateExtension), m_editor->SaveBytes());
}

void TframeScriptEditor::SetFileName(const QString& fileName)
{
    // Changes the name without reading or writing a file. The watch is renamed before the caption
    // is refreshed, because the caption uses Modified, which asks the watch whether the file is
    // deleted.
    m_fileName = fileName;
    m_watch->Rename(fileName);
    UpdateCaption();
    // A script template applied to app.js stays coloured as JavaScript.
    ChooseHighlighter(UpperExtension(m_fileName));
}

void TframeScriptEditor::GoTo(int line, int column)
{
    m_editor->GoTo(line, column);
}

QByteArray TframeScriptEditor::SaveBytes() const
{
    return m_editor->SaveBytes();
}

QString TframeScriptEditor::Text() const
{
    return m_editor->Text();
}

TTextPosition TframeScriptEditor::CaretPosition() const
{
    // Scintilla gives the caret as a byte offset into its document, which PositionAt turns into a
    // text position.
    return m_editor->PositionAt(m_editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

TTextSelection TframeScriptEditor::Selection() const
{
    return m_editor->Selection();
}

void TframeScriptEditor::ApplyTemplate(const QString& templateFile)
{
    const QString text = LibraryTemplateText(ReadRegularFile(templateFile));
    // The check comes before the replacement, so a template with a character the encoding lacks
    // leaves the document as it was. The file name is not touched here, so the document keeps its
    // own name, not the template's.
    if (!m_editor->CanKeep(text)) {
        m_host.Prompter().ShowMessage(CannotKeepMessage(m_fileName));
        return;
    }
    m_editor->ReplaceWholeText(text);
}

QTabWidget* TframeScriptEditor::OwnerTab() const
{
    return OwnerTabOf(this);
}

void TframeScriptEditor::UpdateCaption()
{
    // Connected to text changes, changes of the modified flag and the watch's state, because each
    // of them can alter what Modified returns.
    UpdateOwnerTabCaption(this, m_fileName, Modified());
}

void TframeScriptEditor::ChooseHighlighter(const QString& extension)
{
    const TScriptColouring colouring = ScriptColouringOf(extension);
    // Names with the same colouring, such as app.js and app.jscript, keep the present lexer.
    if (colouring == m_colouring) return;
    QsciLexer* previous = m_editor->lexer();
    QsciLexer* lexer = NewLexer(colouring, m_editor);
    m_editor->setLexer(lexer);
    // Without a lexer nobody styles the text again: the old colouring's styles are taken off.
    if (!lexer) m_editor->SendScintilla(QsciScintilla::SCI_CLEARDOCUMENTSTYLE);
    // The old lexer is deleted only once the editor has let go of it, as setLexer does not delete
    // it. On the first change from plain text previous is null, and deleting null does nothing.
    delete previous;
    m_colouring = colouring;
}
