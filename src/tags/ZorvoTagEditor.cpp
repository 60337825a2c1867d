/*
 * Edits the tags of one store: a combo box lists the names, a pane holds the text being edited,
 * and a line below tells how many pages use the tag. Save and Delete act on the combo's current
 * item, while m_edited names the tag that the pane is written to when another is chosen, so the
 * handlers must move both together. Adding, choosing, saving or deleting a tag ends in
 * RefreshUsage, which searches in a background job and passes the result to ShowUsage unless a
 * newer request has replaced it. The dialog wraps an editor on the global store and saves the
 * selected tag on closing.
 */
#include "tags/ZorvoTagEditor.h"

#include "core/InOutError.h"
#include "core/TextCase.h"
#include "project/ProjectFile.h"
#include "tags/TagPanes.h"
#include "tags/TagUsage.h"
#include "tags/ZorvoTags.h"
#include "workbench/BackgroundJobs.h"
#include "workbench/Results.h"
#include "workbench/WorkbenchHost.h"

#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString NameCaption = QStringLiteral("ZorvoTag");
const QString NamePrompt = QStringLiteral("Enter Tag Name (no #)");
const QString OpenCaption = QStringLiteral("Load Tag Contents From File");
const QString SaveCaption = QStringLiteral("Save Tag Contents As...");
// Any file, with or without an extension.
const QString AnyFileFilter = QStringLiteral("Any File (*)");
const QString DialogCaption = QStringLiteral("Global ZorvoTag Editor");
const QString Heading = QStringLiteral("ZorvoTags");
const QString GlobalWarning = QStringLiteral("Warning: Works directly with config file!");
// The selected tag's uses.
const QString UsageSource = QStringLiteral("Tag usage");
const QString ShowUsesCaption = QStringLiteral("Show uses");
const QString UsageTip =
    QStringLiteral("The pages and scripts of the open project that use this tag, directly or through other tags.\n"
                   "They are read as saved: a change to a tag's text counts once it is saved (Save Tag).");
const QString NoProjectOpen = QStringLiteral("No project open");
const QString LookingForUses = QStringLiteral("Looking for uses...");
const QString UsesUnknown = QStringLiteral("Uses unknown: %1");
const QString UsageJobTitle = QStringLiteral("Finding the uses of %1");

constexpr int TagComboWidth = 200;
constexpr int PaneWidth = 520;
constexpr int PaneHeight = 260;

}  // namespace

TZorvoTagEditor::TZorvoTagEditor(TWorkbenchHost& host, const TZorvoTagStore& store, QWidget* parent)
    : QWidget(parent), m_host(host), m_store(store)
{
    setObjectName(QStringLiteral("ZorvoTagEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QHBoxLayout;
    m_add = NewTagButton(QStringLiteral("btnAddTag"), QStringLiteral("Add Tag"), QStringLiteral("list-add"));
    m_delete =
        NewTagButton(QStringLiteral("btnDeleteTag"), QStringLiteral("Delete Tag"), QStringLiteral("list-remove"));
    m_save = NewTagButton(QStringLiteral("btnSaveTag"), QStringLiteral("Save Tag"), QStringLiteral("document-save"));
    m_cboTag = new QComboBox;
    m_cboTag->setObjectName(QStringLiteral("cboTag"));
    m_cboTag->setEditable(false);
    m_cboTag->setMinimumWidth(TagComboWidth);
    m_open = NewTagButton(QStringLiteral("btnOpen"), QStringLiteral("Load From File"), QStringLiteral("document-open"));
    m_saveAs =
        NewTagButton(QStringLiteral("btnSaveAs"), QStringLiteral("Save To File"), QStringLiteral("document-save-as"));
    for (QWidget* part :
         {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_save),
          static_cast<QWidget*>(m_cboTag), static_cast<QWidget*>(m_open), static_cast<QWidget*>(m_saveAs)})
        bar->addWidget(part);
    bar->addStretch();
    layout->addLayout(bar);

    m_memTag = NewTagPane(QStringLiteral("memTag"));
    m_memTag->setMinimumSize(PaneWidth, PaneHeight);
    layout->addWidget(m_memTag);

    auto* usageBar = new QHBoxLayout;
    m_usage = new QLabel;
    m_usage->setObjectName(QStringLiteral("lblTagUsage"));
    m_usage->setToolTip(UsageTip);
    m_showUsage = new QPushButton(ShowUsesCaption);
    m_showUsage->setObjectName(QStringLiteral("btnShowTagUsage"));
    m_showUsage->setToolTip(UsageTip);
    m_showUsage->setEnabled(false);
    usageBar->addWidget(m_usage, 1);
    usageBar->addWidget(m_showUsage);
    layout->addLayout(usageBar);

    // The item data keeps the name's own bytes and is what the code compares and writes; the item
    // text is for display, since decoding could alter bytes that are not valid UTF-8.
    for (const QByteArray& name : ReadZorvoTagNames(m_store)) m_cboTag->addItem(QString::fromUtf8(name), name);
    // Adding the first item makes it current. Without this reset, Save Tag would write the still
    // empty pane over the first tag.
    m_cboTag->setCurrentIndex(-1);

    // Wraps a handler so that it runs inside the host's RunCommand; the handlers can therefore
    // throw EInOutError without catching it themselves.
    const auto run = [this](void (TZorvoTagEditor::*operation)()) {
        return [this, operation] { m_host.RunCommand([this, operation] { (this->*operation)(); }); };
    };
    connect(m_add, &QToolButton::clicked, this, run(&TZorvoTagEditor::btnAddTagClick));
    connect(m_delete, &QToolButton::clicked, this, run(&TZorvoTagEditor::btnDeleteTagClick));
    connect(m_save, &QToolButton::clicked, this, run(&TZorvoTagEditor::btnSaveTagClick));
    connect(m_open, &QToolButton::clicked, this, run(&TZorvoTagEditor::btnOpenClick));
    connect(m_saveAs, &QToolButton::clicked, this, run(&TZorvoTagEditor::btnSaveAsClick));
    connect(m_showUsage, &QPushButton::clicked, this, run(&TZorvoTagEditor::btnShowTagUsageClick));
    // Choosing a name, also the one already shown, switches the edited tag; a failed write of the
    // pane leaves the edited tag selected.
    connect(m_cboTag, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_host.RunCommand([this] { cboTagClick(); })) return;
        // The combo already shows the new choice when this signal arrives, so the edited tag is
        // looked up again by its bytes. With no edited tag the index stays -1 and nothing is
        // selected.
        int index = -1;
        for (int i = 0; m_edited && i < m_cboTag->count() && index < 0; ++i)
            if (m_cboTag->itemData(i).toByteArray() == *m_edited) index = i;
        Select(index);
    });
}

TZorvoTagEditor::~TZorvoTagEditor()
{
    // The search asks before each file whether it is cancelled, so it ends early; a result posted
    // already finds its QPointer to the editor null.
    if (m_usageJob) m_usageJob->Cancel();
}

// Names in combo order: position i here is item i there, which adding and deleting rely on when
// they carry an index from one to the other.
TStringList TZorvoTagEditor::ListedNames() const
{
    TStringList names;
    names.reserve(m_cboTag->count());
    for (int i = 0; i < m_cboTag->count(); ++i) names.append(m_cboTag->itemData(i).toByteArray());
    return names;
}

// Nothing selected gives nullopt, which is distinct from an item whose name is empty; Save and
// Delete refuse both.
std::optional<QByteArray> TZorvoTagEditor::SelectedName() const
{
    const int index = m_cboTag->currentIndex();
    if (index < 0) return std::nullopt;
    return m_cboTag->itemData(index).toByteArray();
}

// Moves the combo alone; the caller has to bring m_edited and the pane in line.
void TZorvoTagEditor::Select(int index)
{
    const QSignalBlocker quiet(m_cboTag);
    m_cboTag->setCurrentIndex(index);
}

void TZorvoTagEditor::LoadPane(const QByteArray& name)
{
    // Read before the pane is cleared, so a read that throws leaves the pane's text as it was.
    const TStringList lines = ReadZorvoTagText(m_store, name);
    m_memTag->clear();
    SetPaneLines(m_memTag, lines);
}

void TZorvoTagEditor::btnAddTagClick()
{
    QString answer;
    if (!m_host.Prompter().InputQuery(NameCaption, NamePrompt, answer)) return;
    const QByteArray name = ZorvoTagName(answer);
    if (name.isEmpty()) return;
    TStringList names = ListedNames();
    // The store matches section names without regard to letter case: a name that differs from a
    // listed one only in case is that tag, and a second entry would share its text section.
    const QByteArray folded = FoldCase(name);
    const auto listed = std::find_if(names.cbegin(), names.cend(),
                                     [&](const QByteArray& existing) { return FoldCase(existing) == folded; });
    // The listed spelling wins over the typed one: with "Footer" in the list, typing "footer"
    // loads and selects "Footer" and writes nothing.
    if (listed != names.cend()) {
        LoadPane(*listed);
        Select(int(listed - names.cbegin()));
        m_edited = *listed;
        RefreshUsage();
        return;
    }
    names.append(name);
    // Written before the combo changes, so a write that throws leaves the shown list as it was.
    // Without WritesListOnAdd the name stays in the combo until Save Tag passes the whole list to
    // the store.
    if (m_store.WritesListOnAdd) WriteZorvoTagNames(m_store, names);
    m_cboTag->addItem(QString::fromUtf8(name), name);
    Select(m_cboTag->count() - 1);
    m_memTag->clear();
    m_edited = name;
    RefreshUsage();
}

void TZorvoTagEditor::btnDeleteTagClick()
{
    const std::optional<QByteArray> name = SelectedName();
    if (!name || name->isEmpty()) return;
    TStringList names = ListedNames();
    names.removeAt(m_cboTag->currentIndex());
    // The store comes first: if erasing throws, the combo, the pane and m_edited still show the
    // tag.
    EraseZorvoTag(m_store, *name, names);
    {
        const QSignalBlocker quiet(m_cboTag);
        m_cboTag->removeItem(m_cboTag->currentIndex());
        // Removing the current item can make a neighbour current, which would then be selected
        // beside an empty pane.
        m_cboTag->setCurrentIndex(-1);
    }
    m_edited.reset();
    m_memTag->clear();
    RefreshUsage();
}

void TZorvoTagEditor::btnSaveTagClick()
{
    const std::optional<QByteArray> name = SelectedName();
    if (!name || name->isEmpty()) return;
    // The whole list goes along with the text, unlike in cboTagClick, which writes the text alone.
    WriteZorvoTag(m_store, ListedNames(), *name, PaneLines(m_memTag));
    RefreshUsage();
}

void TZorvoTagEditor::cboTagClick()
{
    const std::optional<QByteArray> chosen = SelectedName();
    if (!chosen) return;
    // The pane still holds the old tag's text, so it is written before m_edited moves on. Going
    // from A to B writes the pane to A, then loads B; if the write throws, m_edited is still A.
    // The usage search comes last because it reads saved values: if A's new text holds #B#, pages
    // with #A# count as uses of B.
    if (m_edited && !m_edited->isEmpty()) WriteZorvoTagText(m_store, *m_edited, PaneLines(m_memTag));
    m_edited = chosen;
    if (!chosen->isEmpty()) LoadPane(*chosen);
    RefreshUsage();
}

void TZorvoTagEditor::btnOpenClick()
{
    // The loaded text replaces the selected tag's text in the pane, so there must be one; the
    // store is not written until the tag is saved or another is chosen.
    if (!SelectedName()) return;
    const QString fileName = m_host.Prompter().OpenFileName(OpenCaption, QString(), AnyFileFilter);
    if (fileName.isEmpty()) return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EInOutError(file.errorString());
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before an error, so the error state is checked before the
    // pane is replaced.
    if (file.error() != QFileDevice::NoError) throw EInOutError(file.errorString());
    SetPaneLines(m_memTag, SplitTextLines(data));
}

void TZorvoTagEditor::btnSaveAsClick()
{
    const QString fileName = m_host.Prompter().SaveFileName(SaveCaption, QString(), AnyFileFilter, QString());
    if (fileName.isEmpty()) return;
    // QSaveFile replaces the target at commit, so a failed or short write leaves an existing file
    // untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw EInOutError(file.errorString());
    const QByteArray data = JoinTextLines(PaneLines(m_memTag));
    if (file.write(data) != data.size() || !file.commit()) throw EInOutError(file.errorString());
}

void TZorvoTagEditor::btnShowTagUsageClick()
{
    RefreshUsage(true);
}

QString TZorvoTagEditor::UsageProjectFile() const
{
    // A project store is known by its list section, and its tags are searched for in that same
    // project. Global tags are searched for in the host's project, which may be none.
    if (m_store.ListSection == ProjectFile::SecZorvoTags) return m_store.File;
    return m_host.ProjectFile();
}

void TZorvoTagEditor::RefreshUsage(bool showRows)
{
    // Counted up even when no search follows, so that a late result is dropped: if search 4 for A
    // is running when B is chosen, the request becomes 5 and the result of 4 no longer matches.
    ++m_usageRequest;
    if (m_usageJob) m_usageJob->Cancel();
    const std::optional<QByteArray> name = SelectedName();
    const QString projectFile = UsageProjectFile();
    m_showUsage->setEnabled(name && !name->isEmpty() && !projectFile.isEmpty());
    if (!m_showUsage->isEnabled()) {
        m_usage->setText(name && projectFile.isEmpty() ? NoProjectOpen : QString());
        return;
    }
    m_usage->setText(LookingForUses);

    // The search reads every page, so a large site is searched on a worker thread; only what it
    // delivers for the latest request reaches the editor, if the editor is still there.
    const QString settingsFile = m_host.Profile().SettingsFile;
    // The job works on copies, because the selection may change or the editor may be gone while it
    // runs.
    const QByteArray tag = *name;
    const QPointer<TZorvoTagEditor> self(this);
    const int request = m_usageRequest;
    const QString title = UsageJobTitle.arg(QString::fromUtf8(ZorvoToken(tag)));
    TJob job;
    job.Title = title;
    job.Work = [=](TJobContext& context) {
        TTagUsage usage;
        QString error;
        qint64 searched = 0;
        try {
            // Called before each file, so one callback both reports progress and passes on a
            // cancellation.
            usage = FindTagUsage(projectFile, settingsFile, tag, [&] {
                context.Progress(searched++, 0, title);
                return context.Cancelled();
            });
        } catch (const EInOutError& e) {
            // Kept as text and delivered with the result, since the handler that started the job
            // has returned by then.
            error = e.Message();
        }
        // A cancelled search holds only part of the uses, and its count would be too low.
        if (usage.Cancelled) return;
        context.Post([=] {
            if (self && self->m_usageRequest == request) self->ShowUsage(usage, error, showRows);
        });
    };
    m_usageJob = m_host.Jobs().Run(std::move(job));
}

void TZorvoTagEditor::ShowUsage(const TTagUsage& usage, const QString& error, bool showRows)
{
    m_usageJob = nullptr;
    if (!error.isEmpty()) {
        m_usage->setText(UsesUnknown.arg(error));
        // Refreshes that follow a change of tag report an error in the label alone; the message
        // box is for Show uses.
        if (showRows) m_host.Prompter().ShowError(error);
        return;
    }
    // Counts files, not rows: a page with the token on three lines gives three rows but "Used by 1
    // page". Unreadable files are not in the count.
    m_usage->setText(UsedByText(usage.FileCount()));
    if (!showRows) return;
    QVector<TResultRow> rows;
    rows.reserve(int(usage.Uses.size()) + usage.Unreadable.size());
    // A use records its line but no column, so each row points to column 1.
    for (const TTagUse& use : usage.Uses)
        rows.append({use.File, use.Line, 1, TResultSeverity::Info, UsageSource, usage.Describe(use)});
    for (const QString& unreadable : usage.Unreadable)
        rows.append({QString(), 0, 0, TResultSeverity::Warning, UsageSource, unreadable});
    // Rows of an earlier search go first, or repeated clicks would pile them up.
    m_host.Results().ClearSource(UsageSource);
    m_host.Results().Add(rows, true);
}

TfrmDLGZorvoTags::TfrmDLGZorvoTags(TWorkbenchHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmDLGZorvoTags"));
    setWindowTitle(DialogCaption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("imgZorvoTagLogo"));
    logo->setPixmap(QIcon::fromTheme(QStringLiteral("insert-text")).pixmap(32, 32));
    auto* heading = new QLabel(Heading);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // Relative to the dialog's font: 10 points become 16.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    heading->setFont(headingFont);
    top->addWidget(logo);
    top->addWidget(heading);
    top->addStretch();
    layout->addLayout(top);
    m_warning = new QLabel(GlobalWarning);
    m_warning->setObjectName(QStringLiteral("lblWarning"));
    m_warning->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(m_warning);

    m_editor = new TZorvoTagEditor(host, GlobalZorvoTagStore(host.Profile().SettingsFile), this);
    layout->addWidget(m_editor);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_close = new QPushButton(QStringLiteral("Close"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Enter presses Close, which saves the selected tag through done.
    m_close->setDefault(true);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmDLGZorvoTags::done(int result)
{
    // Every way of closing comes here (Close, Escape, the close box): the selected tag is saved
    // first. A failed save is reported and the dialog closes all the same.
    m_host.RunCommand([this] { m_editor->btnSaveTagClick(); });
    QDialog::done(result);
}

void RunZorvoTagsDialog(TWorkbenchHost& host)
{
    // Destroying the dialog destroys its editor, which cancels a usage search that the save in
    // done may just have started.
    TfrmDLGZorvoTags dialog(host, host.Window());
    dialog.exec();
}
