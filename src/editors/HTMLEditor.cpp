/*
 * Edits a text file in a source editor with insertion tools above it and a preview page beside it.
 * Bytes read through the document watch go to the editor, which decodes them; WriteFile writes
 * them back and then brings the name, caption, status line and document area up to date. The
 * preview and Browse both write an expanded copy to the path PreviewPath gives: the preview's copy
 * is removed shortly after showing, while the one named in m_browseFile stays until the next save.
 * A widget from the live page factory, when there is one, replaces the viewer and needs no copy.
 * Tool pages, watch and search all work on the one m_editor, so the constructor makes it before
 * them.
 */
#include "editors/HTMLEditor.h"

#include "core/FileIO.h"
#include "core/InOutError.h"
#include "core/IniFile.h"
#include "core/Platform.h"
#include "core/SysHelpers.h"
#include "editors/DocumentWatch.h"
#include "editors/EditorFiles.h"
#include "editors/EditorPreferences.h"
#include "editors/FindReplace.h"
#include "editors/HtmlLexer.h"
#include "editors/HtmlPreview.h"
#include "editors/HtmlToolPages.h"
#include "editors/ImageReference.h"
#include "editors/PictureFile.h"
#include "editors/SourceEditor.h"
#include "library/TemplateLibrary.h"
#include "project/ProjectFile.h"
#include "tags/ZorvoTags.h"
#include "workbench/DocumentArea.h"
#include "workbench/WorkbenchHost.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace HtmlEditorTexts {
inline constexpr char FileSaved[] = " - File Saved.";
inline constexpr char SaveFilter[] = "Html Files (*.html *.htm *.php)";
inline constexpr char SaveSuffix[] = ".html";
inline constexpr char PreviewName[] = "preview.html";
inline constexpr char PreviewPrefix[] = "~";
inline constexpr char UnableToOpen[] = "Unable to open HTMLFile";
inline constexpr char LfCr[] = "\n\r";
inline constexpr char SaveFirst[] = "File must be saved first to get relative linking";
inline constexpr char PreviewFailed[] = "The preview could not be made:\n";
inline constexpr char NoPrivateFolder[] = "No private temporary folder could be made for the preview.";
inline constexpr char NoBrowser[] = "No web browser could be started for ";
inline constexpr char LongLines[] = "    Very long lines: colouring and brace matching are off";
}  // namespace HtmlEditorTexts

namespace T = HtmlEditorTexts;

namespace {

// How long the preview copy stays on disk after it was shown.
constexpr int PreviewCopyLifetimeMs = 500;

TImageDialog& DefaultImageDialog()
{
    // Made on the first call, so a default can be set during start-up whatever the order in which
    // other static objects are built.
    static TImageDialog dialog;
    return dialog;
}

TframeHTMLEditor::TLivePageFactory& LivePageFactory()
{
    static TframeHTMLEditor::TLivePageFactory factory;
    return factory;
}

// The source root as the picture look-up puts it in front of an address: empty when not set, else
// with a trailing separator. An unreadable project file gives no root.
QString PictureRoot(const QString& projectFile)
{
    // The result goes straight in front of an address, so the separator has to be there; an empty
    // root leaves the address relative to the current folder.
    try {
        return AddBackslash(ProjectSourceRoot(projectFile));
    } catch (const EInOutError&) {
        return QString();
    }
}

}  // namespace

// The alt attribute is written even when AltText is empty, the sizes only when above 0: Width 120
// with Height 0 gives width="120" and no height.
QString ImageTag(const TImageChoice& choice)
{
    // A size that is not known (0) is left to the browser: width="0" would hide the picture.
    QString tag = QStringLiteral("<img src=\"") + choice.Reference + QLatin1Char('"');
    if (choice.Width > 0) tag += QStringLiteral(" width=\"") + QString::number(choice.Width) + QLatin1Char('"');
    if (choice.Height > 0) tag += QStringLiteral(" height=\"") + QString::number(choice.Height) + QLatin1Char('"');
    return tag + QStringLiteral(" alt=\"") + choice.AltText + QStringLiteral("\">");
}

// Each frame copies the default into its ImageDialog when it is constructed, so a call here
// reaches only frames made afterwards.
void TframeHTMLEditor::SetDefaultImageDialog(TImageDialog dialog)
{
    DefaultImageDialog() = std::move(dialog);
}

// Unlike the image dialog, the factory is read when a frame first shows its preview, so a frame
// already open takes the new one if its "Preview" page has not been shown yet.
void TframeHTMLEditor::SetLivePageFactory(TLivePageFactory factory)
{
    LivePageFactory() = std::move(factory);
}

// The host is kept as a reference and captured by the command callbacks, so it must outlive the
// frame. The order of the steps matters: the editor comes before the tool pages, watch and search
// that receive it, and the watch before the layout that takes its notice bar.
TframeHTMLEditor::TframeHTMLEditor(TWorkbenchHost& host, QWidget* parent)
    : QWidget(parent), ImageDialog(DefaultImageDialog()), m_host(host)
{
    setObjectName(QStringLiteral("frameHTMLEditor"));

    // The empty key sequence leaves Save without a shortcut of its own in this frame.
    m_actFileSave =
        AddCommand("actFileSave", QStringLiteral("Save"), QKeySequence(), QStringLiteral("[Ctrl+S] - Saves this page"));
    m_actFileBrowse =
        AddCommand("actFileBrowse", QStringLiteral("Browse"), QKeySequence(Qt::Key_F5),
                   QStringLiteral("[F5] - Opens this page with its ZorvoTags expanded in the web browser"));
    m_actInsertImage =
        AddCommand("actInsertImage", QStringLiteral("&Image File"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                   QStringLiteral("[Ctrl+Shift+I] - Inserts a picture's tag at the caret"));
    m_actFileSave->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    m_actFileBrowse->setIcon(QIcon::fromTheme(QStringLiteral("internet-web-browser")));
    m_actInsertImage->setIcon(QIcon::fromTheme(QStringLiteral("insert-image")));
    // The name is read when the command runs, not when it is connected, so a save after
    // SetFileName goes to the new name. An untitled page passes an empty name, which makes
    // SaveFile ask for one.
    connect(m_actFileSave, &QAction::triggered, this, [this] { m_host.RunCommand([this] { SaveFile(m_fileName); }); });
    connect(m_actFileBrowse, &QAction::triggered, this, [this] { m_host.RunCommand([this] { Browse(); }); });
    connect(m_actInsertImage, &QAction::triggered, this, [this] { m_host.RunCommand([this] { InsertImage(); }); });

    m_editor = new TSourceEditor;
    m_editor->setLexer(new THtmlLexer(m_editor));
    FollowEditorPreferences(*m_editor, host);

    THtmlFrameCommands commands;
    commands.Save = m_actFileSave;
    commands.Browse = m_actFileBrowse;
    commands.InsertImage = m_actInsertImage;
    commands.CloseFile = [&host] { host.Action(TCommand::actFileClose)->trigger(); };
    commands.Host = &host;
    // Tool pages insert through the frame's InsertText, so their text also gets character
    // references where the page cannot hold a character.
    commands.InsertText = [this](const QString& text) { InsertText(text); };
    commands.FileName = [this] { return m_fileName; };
    m_toolPages = new THtmlToolPages(m_editor, commands, this);

    auto* tsEditor = new QWidget;
    tsEditor->setObjectName(QStringLiteral("tsEditor"));
    auto* editorLayout = new QVBoxLayout(tsEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblEditorStatus"));
    m_status->setContentsMargins(4, 1, 4, 1);
    // A long notice is cut, never widening the editor at the side panel's cost.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    editorLayout->addWidget(m_editor, 1);
    editorLayout->addWidget(m_status);

    auto* tsPreview = new QWidget;
    m_tsPreview = tsPreview;
    tsPreview->setObjectName(QStringLiteral("tsPreview"));
    auto* previewLayout = new QVBoxLayout(tsPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new THtmlPreview;
    FollowPreviewScheme(*m_preview, host);
    // The viewer asks the frame for pictures because only the frame knows the page's own folder;
    // the copy being shown may have no name the viewer could start from.
    m_preview->SetImageRequest([this](const QString& address) { return HTMLGetImageX(address); });
    previewLayout->addWidget(m_preview);

    m_pcEditor = new QTabWidget(this);
    m_pcEditor->setObjectName(QStringLiteral("pcEditor"));
    m_pcEditor->setTabPosition(QTabWidget::South);
    m_pcEditor->addTab(tsEditor, QStringLiteral("&Editor"));
    m_pcEditor->addTab(tsPreview, QStringLiteral("Preview"));

    // The watch reloads through ReadDocument rather than LoadFile, so a change on disk does not
    // switch the user's tool page or the editor and preview pages.
    m_watch = new TDocumentWatch(
        m_editor, host, [this](const QString& fileName) { ReadDocument(fileName); }, this);
    connect(m_watch, &TDocumentWatch::StatusNotice, this, [this](const QString& text) {
        m_diskNotice = text;
        UpdateStatusLine();
    });
    // An edit ends the disk notice. The empty test spares the label a rewrite at every keystroke
    // when there is no notice.
    connect(m_editor, &QsciScintilla::textChanged, this, [this] {
        if (m_diskNotice.isEmpty()) return;
        m_diskNotice.clear();
        UpdateStatusLine();
    });
    // Modified also depends on whether the file was deleted, which the editor's own signals do not
    // tell, so the caption has to follow the watch as well.
    connect(m_watch, &TDocumentWatch::StateChanged, this, &TframeHTMLEditor::UpdateCaption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolPages);
    layout->addWidget(m_watch->NoticeBar());
    layout->addWidget(m_pcEditor, 1);

    // The frame is the dialog parent: hiding it when its tab goes behind is what closes an open
    // search dialog and hands it to the frame in front.
    m_search = new TFindReplace(m_editor, host.Prompter(), this);

    connect(m_editor, &QsciScintilla::textChanged, this, &TframeHTMLEditor::UpdateCaption);
    connect(m_editor, &QsciScintilla::textChanged, this, [this] { m_host.Documents().NotifyTextChanged(this); });
    // Undoing back to the saved text clears the flag without a change of its own to follow.
    connect(m_editor, &QsciScintilla::modificationChanged, this, &TframeHTMLEditor::UpdateCaption);
    connect(m_editor, &QsciScintilla::cursorPositionChanged, this, &TframeHTMLEditor::UpdateStatusLine);
    connect(m_preview, &QTextBrowser::anchorClicked, this, &TframeHTMLEditor::htmPreviewHotClick);
    // Connected after both tabs are added, since adding the first one already changes the current
    // page and would run pcEditorChange in a half-built frame.
    connect(m_pcEditor, &QTabWidget::currentChanged, this, &TframeHTMLEditor::pcEditorChange);
    UpdateStatusLine();
}

// Child widgets are deleted by the base class's destructor, when this class's members are already
// gone, so LivePageGone would otherwise run on a frame half taken down.
TframeHTMLEditor::~TframeHTMLEditor()
{
    // The live page goes with the frame; its going must not bring the old viewer back.
    if (m_livePage) disconnect(m_livePage, nullptr, this, nullptr);
}

QAction* TframeHTMLEditor::AddCommand(const char* name, const QString& caption, const QKeySequence& key,
                                      const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // The keys act while the focus is in this frame, so each open page has its own.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // Being the action's parent is not enough for the key to work: a widget shortcut acts only
    // through widgets the action was added to.
    addAction(action);
    return action;
}

bool TframeHTMLEditor::Modified() const
{
    // A page whose file was deleted counts as modified even without an edit, because the editor
    // then holds text that is no longer on disk.
    return m_editor->isModified() || m_watch->FileDeleted();
}

void TframeHTMLEditor::LoadFile(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    ReadDocument(fileName);
    ShowFirstToolPage();
    ShowEditorPage();
}

// Serves both LoadFile and the watch's reload. The name is taken only after the read, so when the
// read throws, text, name and caption stay as they were.
void TframeHTMLEditor::ReadDocument(const QString& fileName)
{
    // One read and one hand-over: the editor decodes and lays out the whole text itself.
    m_editor->LoadBytes(m_watch->Read(fileName));
    m_fileName = fileName;
    UpdateCaption();
    UpdateStatusLine();
}

// The Browse copy goes first, even when the dialog is then cancelled or the write fails. With a
// name, or one chosen in the dialog, the rest is left to WriteFile; a cancelled dialog only brings
// the editor page forward and leaves name and text alone.
void TframeHTMLEditor::SaveFile(const QString& fileName)
{
    // The web browser had its copy until now. Forgetting it lets the preview's timer remove a
    // copy written later at the same path.
    if (!m_browseFile.isEmpty() && QFileInfo::exists(m_browseFile)) QFile::remove(m_browseFile);
    m_browseFile.clear();
    if (!fileName.isEmpty()) {
        WriteFile(fileName);
        return;
    }
    const QString chosen = AskSaveFileName(m_host, this, QLatin1String(T::SaveFilter), QLatin1String(T::SaveSuffix));
    if (!chosen.isEmpty()) {
        WriteFile(chosen);
        return;
    }
    ShowEditorPage();
    UpdateCaption();
}

// Nothing in the frame changes until the write has succeeded: a refusal by the watch, a false
// result or an exception leaves name and caption alone. The watch is told before the caption is
// made, as Modified asks it whether the file is deleted.
void TframeHTMLEditor::WriteFile(const QString& fileName)
{
    if (!m_watch->MayWrite(fileName)) return;
    if (!WriteDocument(m_host, *m_editor, fileName)) return;
    m_watch->Written(fileName);
    m_fileName = fileName;
    UpdateCaption();
    m_host.Documents().NotifySaved(this, fileName);
    UpdateStatusLine();
    m_host.AddToLog(QDir::toNativeSeparators(fileName) + QLatin1String(T::FileSaved));
    ShowEditorPage();
}

void TframeHTMLEditor::CutToClipboard()
{
    m_editor->cut();
}

void TframeHTMLEditor::CopyToClipboard()
{
    m_editor->copy();
}

void TframeHTMLEditor::PasteFromClipboard()
{
    m_editor->paste();
}

void TframeHTMLEditor::ShowFind()
{
    m_search->ShowFind();
}

void TframeHTMLEditor::ShowReplace()
{
    m_search->ShowReplace();
}

void TframeHTMLEditor::InsertText(const QString& text)
{
    // Replacing the selection (or nothing, at the caret) leaves the caret after the new text and
    // nothing selected. A page kept one byte per character names the characters it cannot hold.
    m_editor->replaceSelectedText(m_editor->CanKeep(text) ? text : WithCharacterReferences(text));
}

void TframeHTMLEditor::SaveAsSnippet()
{
    if (!m_editor->hasSelectedText()) return;
    SaveSnippet(m_host, SelectedBytes(*m_editor));
}

void TframeHTMLEditor::SaveAsTemplate()
{
    SaveTemplate(m_host, QStringLiteral(".html"), m_editor->SaveBytes());
}

// Changes only the name, for a file that was renamed; the text is neither read nor written. The
// watch must hear of it too, or it would go on following the old name.
void TframeHTMLEditor::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    m_watch->Rename(fileName);
    UpdateCaption();
}

void TframeHTMLEditor::GoTo(int line, int column)
{
    ShowEditorPage();
    m_editor->GoTo(line, column);
}

QByteArray TframeHTMLEditor::SaveBytes() const
{
    return m_editor->SaveBytes();
}

QString TframeHTMLEditor::Text() const
{
    return m_editor->Text();
}

TTextPosition TframeHTMLEditor::CaretPosition() const
{
    // Scintilla counts the caret position in bytes from the start of its document; PositionAt
    // turns that offset into a text position.
    return m_editor->PositionAt(m_editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

TTextSelection TframeHTMLEditor::Selection() const
{
    return m_editor->Selection();
}

void TframeHTMLEditor::ApplyTemplate(const QString& templateFile)
{
    // The template is read in full before the text is replaced, so a file that cannot be read
    // leaves the page as it was.
    const QString text = LibraryTemplateText(ReadRegularFile(templateFile));
    m_editor->ReplaceWholeText(m_editor->CanKeep(text) ? text : WithCharacterReferences(text));
    ShowEditorPage();
}

void TframeHTMLEditor::ShowFirstToolPage()
{
    m_toolPages->ShowSimplePage();
}

// The name is not cleared here, so this is for a frame that has not taken a file yet.
void TframeHTMLEditor::LoadUntitled(const QByteArray& bytes)
{
    m_editor->LoadBytes(bytes);
    // A new page has the line ends of new files whatever the template has.
    m_editor->UseNewDocumentLines();
    UpdateCaption();
    UpdateStatusLine();
    ShowFirstToolPage();
    ShowEditorPage();
}

QTabWidget* TframeHTMLEditor::OwnerTab() const
{
    return OwnerTabOf(this);
}

void TframeHTMLEditor::UpdateCaption()
{
    UpdateOwnerTabCaption(this, m_fileName, Modified());
}

// Puts the line together anew each time from the caret, the encoding, the long-line state and the
// disk notice, so any change to one of them only needs a call here.
void TframeHTMLEditor::UpdateStatusLine()
{
    int line = 0, column = 0;
    m_editor->CaretLineAndColumn(&line, &column);
    QString text = QStringLiteral("Line %1, Column %2    %3").arg(line).arg(column).arg(m_editor->EncodingName());
    if (m_editor->LongLines()) text += QLatin1String(T::LongLines);
    if (!m_diskNotice.isEmpty()) text += QStringLiteral("    ") + m_diskNotice;
    m_status->setText(text);
}

// When the preview was in front, the page switch runs pcEditorChange, which shows the tool pages
// too; the explicit call covers the case where the editor page was already current and no signal
// comes.
void TframeHTMLEditor::ShowEditorPage()
{
    m_pcEditor->setCurrentIndex(PageEditor);
    m_toolPages->show();
}

QString TframeHTMLEditor::PageFolder() const
{
    if (m_fileName.isEmpty()) return QString();
    return AddBackslash(QDir::toNativeSeparators(QFileInfo(m_fileName).absolutePath()));
}

// A page named index.html gets ~index.html in its own folder, so relative links in the copy lead
// to the same files as in the page. An empty result means no private folder could be had, and
// WriteExpandedCopy turns it into an error.
QString TframeHTMLEditor::PreviewPath() const
{
    if (m_fileName.isEmpty()) {
        // Not the shared temporary folder, where someone else could plant a link at the name.
        const QString folder = PlatformPrivateTempFolder();
        return folder.isEmpty() ? QString() : AddBackslash(folder) + QLatin1String(T::PreviewName);
    }
    return PageFolder() + QLatin1String(T::PreviewPrefix) + QFileInfo(m_fileName).fileName();
}

// Expands the editor's present text, saved or not. Expansion comes before the file is opened, so
// running into the expansion limit leaves nothing on disk, and the path is registered as temporary
// only after the commit.
void TframeHTMLEditor::WriteExpandedCopy(const QString& path)
{
    const QByteArray expanded = ExpandZorvoTextThreeTimes(
        m_editor->SaveBytes(), m_host.ProjectFile(), m_host.Profile().SettingsFile, [this] { return m_host.Now(); });
    if (path.isEmpty()) throw EInOutError(QLatin1String(T::NoPrivateFolder));
    // The copy is the program's own file: a link found in its place is replaced rather than
    // followed, so the copy never lands on the file the link names.
    TAtomicFile file(path, TReadOnlyTarget::Refuse, TLinkAtTarget::Replace);
    if (!file.Open() || !file.Write(expanded) || !file.Commit())
        throw EInOutError(path + QStringLiteral(": ") + file.ErrorString());
    m_host.RegisterTempFile(path);
}

// Runs at each page switch. Going to the preview hides the tools, asks for the live page, and
// without one writes, shows and later removes an expanded copy.
void TframeHTMLEditor::pcEditorChange(int index)
{
    if (index != PagePreview) {
        m_toolPages->show();
        return;
    }
    m_toolPages->hide();
    MakeLivePage();
    // The live page shows the editor's text itself: no copy, no question.
    if (m_livePage) return;
    const QString path = PreviewPath();
    QString failure;
    try {
        WriteExpandedCopy(path);
    } catch (const EInOutError& error) {
        failure = error.Message();
    } catch (const EZorvoExpansionLimit& error) {
        failure = error.Message();
    }
    // Going back to the editor page calls this function again with PageEditor, which brings the
    // tools back; the return then skips the viewer and the timer.
    if (!failure.isEmpty()) {
        m_host.Prompter().ShowError(QLatin1String(T::PreviewFailed) + failure);
        ShowEditorPage();
        return;
    }
    if (QFileInfo::exists(path)) ShowInPreview(path);
    else ShowEditorPage();
    // The copy is only needed while the viewer reads it. A Browse copy at the same path stays for
    // the web browser until the next save.
    QTimer::singleShot(PreviewCopyLifetimeMs, &m_host, [frame = QPointer<TframeHTMLEditor>(this), path] {
        // The timer hangs on the host, so closing the tab does not stop it: frame is then null and
        // the copy is removed all the same.
        if (frame && frame->m_browseFile == path) return;
        QFile::remove(path);
    });
}

void TframeHTMLEditor::MakeLivePage()
{
    if (m_livePageAsked) return;
    // Set before the factory is called, so a null answer, or a call that comes back here from
    // inside the factory, does not lead to a second request.
    m_livePageAsked = true;
    const TLivePageFactory factory = LivePageFactory();
    QWidget* live = factory ? factory(*this) : nullptr;
    if (!live) return;
    m_livePage = live;
    // The preview page becomes the owner, so the widget is deleted with the frame at the latest.
    // Changing the parent hides a widget, hence the show() below. The old viewer is only hidden,
    // as LivePageGone may need it again.
    live->setParent(m_tsPreview);
    m_tsPreview->layout()->addWidget(live);
    m_preview->hide();
    live->show();
    connect(live, &QObject::destroyed, this, &TframeHTMLEditor::LivePageGone);
}

// Runs when the live page is deleted while the frame lives on. m_livePage must be null before
// pcEditorChange is called, or that would return without making a copy. m_livePageAsked stays
// true, so the factory is not asked again and this frame keeps the old viewer.
void TframeHTMLEditor::LivePageGone()
{
    // A widget tells of its end before its guards are cleared.
    m_livePage = nullptr;
    m_preview->show();
    // A page shown now gets the old preview at once.
    if (isVisible() && m_pcEditor->currentIndex() == PagePreview) pcEditorChange(PagePreview);
}

// Shows the file as it stands, without expanding its tags: pcEditorChange passes a copy already
// expanded, while a page reached by a link appears as stored. A missing or unreadable file gives a
// message and leaves the viewer's content as it was.
void TframeHTMLEditor::ShowInPreview(const QString& path)
{
    if (path.toUpper().contains(QLatin1String("HTTP:"))) {
        QUrl url(path);
        if (url.scheme().isEmpty()) url = QUrl::fromLocalFile(path);
        OpenInBrowser(m_host, url);
        return;
    }
    if (!QFileInfo::exists(path)) {
        m_host.Prompter().ShowMessage(ViewerMissingText(path));
        return;
    }
    QByteArray bytes;
    try {
        bytes = ReadRegularFile(path);
    } catch (const EInOutError&) {
        m_host.Prompter().ShowMessage(QLatin1String(T::UnableToOpen) + QLatin1String(T::LfCr) +
                                      QFileInfo(path).fileName());
        return;
    }
    m_preview->ShowHtml(HtmlTextOf(bytes));
}

QImage TframeHTMLEditor::HTMLGetImageX(const QString& address) const
{
    QString path = QDir::toNativeSeparators(address);
    // The project root serves untitled pages only; it is no second try when the page's folder
    // lacks the picture. For a page in C:\site, images/logo.png is looked up as
    // C:\site\images\logo.png.
    if (!m_fileName.isEmpty()) path = PageFolder() + path;
    else if (!m_host.ProjectFile().isEmpty()) path = PictureRoot(m_host.ProjectFile()) + path;
    // A folder or a missing file gives a null image without a read, and a failed read gives the
    // same, so a broken picture raises no message while the page is shown.
    if (!QFileInfo(path).isFile()) return QImage();
    try {
        return ReadPicture(path);
    } catch (const EInOutError&) {
        return QImage();
    }
}

void TframeHTMLEditor::htmPreviewHotClick(const QUrl& link)
{
    const QString target = link.toString();
    const int colon = target.indexOf(QLatin1Char(':'));
    const QString scheme = colon < 0 ? QString() : TrimText(target.left(colon + 1)).toUpper();
    if (scheme == QLatin1String("HTTP:") || scheme == QLatin1String("HTTPS:")) {
        OpenInBrowser(m_host, link);
        return;
    }
    ShowInPreview(PageFolder() + target);
}

// Errors from the expansion or the write are not caught here, unlike in pcEditorChange, and go to
// the caller.
void TframeHTMLEditor::Browse()
{
    // Noting the path also keeps a preview timer still pending for the same path from deleting the
    // copy the web browser is to read.
    m_browseFile = PreviewPath();
    WriteExpandedCopy(m_browseFile);
    switch (StartBrowserCommand(m_host, m_browseFile)) {
    // Without a browser command the system's default handler gets the copy. After a failed start
    // the error is shown instead, and the copy stays until the next save.
    case TBrowserStart::NoCommand:
        OpenInBrowser(m_host, QUrl::fromLocalFile(m_browseFile));
        break;
    case TBrowserStart::Failed:
        m_host.Prompter().ShowError(QLatin1String(T::NoBrowser) + QDir::toNativeSeparators(m_browseFile));
        break;
    case TBrowserStart::Started:
        break;
    }
}

void TframeHTMLEditor::InsertImage()
{
    // The picture's address is written relative to the page's folder, which an untitled page does
    // not have.
    if (m_fileName.isEmpty()) {
        m_host.Prompter().ShowMessage(QLatin1String(T::SaveFirst));
        return;
    }
    TImageChoice choice;
    // The empty test comes first because calling an empty std::function throws. A cancelled dialog
    // returns false and leaves the text untouched.
    if (!ImageDialog || !ImageDialog(m_fileName, choice)) return;
    InsertText(ImageTag(choice));
}
