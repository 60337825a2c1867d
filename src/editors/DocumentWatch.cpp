#include "editors/DocumentWatch.h"

#include "core/Platform.h"
#include "editors/SourceEditor.h"
#include "workbench/Prompter.h"
#include "workbench/WorkbenchHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString ReloadedNotice = QStringLiteral("Reloaded: the file was changed on disk by another program.");
const QString ChangedNotice =
    QStringLiteral("This file was changed on disk by another program, and this tab has changes of its own.");
const QString DeletedNotice =
    QStringLiteral("This file was deleted on disk by another program. The text is kept here; saving writes the "
                   "file anew.");
const QString OverwriteQuestion =
    QStringLiteral("Was changed on disk by another program since it was opened or saved here. Save over it?");

// Events of one change come in bursts (the file, its folder, a writer's several writes): the check
// runs once they have settled.
constexpr int SettleMs = 150;

// One watcher for every open document: each QFileSystemWatcher holds a system resource of its own.
// A path watched for several documents (a shared folder) is counted.
struct TSharedWatcher {
    QPointer<QFileSystemWatcher> Watcher;
    QHash<QString, int> Uses;

    QFileSystemWatcher* Get()
    {
        if (!Watcher) Watcher = new QFileSystemWatcher(QCoreApplication::instance());
        return Watcher;
    }
    void Add(const QString& path)
    {
        if (Uses[path]++ == 0) Rewatch(path);
    }
    void Remove(const QString& path)
    {
        const auto use = Uses.find(path);
        if (use == Uses.end() || --*use > 0) return;
        Uses.erase(use);
        Get()->removePath(path);
    }
    // A file replaced by another program (a new file renamed over it) or deleted leaves the
    // watcher: it is taken up again when a file is there.
    void Rewatch(const QString& path)
    {
        QFileSystemWatcher* watcher = Get();
        if (Uses.contains(path) && QFileInfo::exists(path) && !watcher->files().contains(path) &&
            !watcher->directories().contains(path))
            watcher->addPath(path);
    }
};

TSharedWatcher& SharedWatcher()
{
    static TSharedWatcher shared;
    return shared;
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

TDocumentWatch::TDocumentWatch(TSourceEditor* text, TWorkbenchHost& host, std::function<void(const QString&)> reload,
                               QWidget* parent)
    : QObject(parent), m_text(text), m_host(host), m_reload(std::move(reload))
{
    setObjectName(QStringLiteral("DocumentWatch"));
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_settle, &QTimer::timeout, this, &TDocumentWatch::CheckDisk);

    QFileSystemWatcher* watcher = SharedWatcher().Get();
    connect(watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        if (!m_watched.isEmpty() && path == m_watched) m_settle->start();
    });
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        if (!m_watched.isEmpty() && path == FolderOf(m_watched)) m_settle->start();
    });

    m_bar = new QFrame(parent);
    m_bar->setObjectName(QStringLiteral("pnlDiskChange"));
    m_bar->setFrameShape(QFrame::StyledPanel);
    m_bar->setAutoFillBackground(true);
    m_bar->setBackgroundRole(QPalette::ToolTipBase);
    m_barText = new QLabel(m_bar);
    m_barText->setObjectName(QStringLiteral("lblDiskChange"));
    m_barText->setWordWrap(true);
    m_barText->setForegroundRole(QPalette::ToolTipText);
    m_reloadButton = new QPushButton(QStringLiteral("Reload"), m_bar);
    m_reloadButton->setObjectName(QStringLiteral("btnDiskReload"));
    m_keepButton = new QPushButton(QStringLiteral("Keep my version"), m_bar);
    m_keepButton->setObjectName(QStringLiteral("btnDiskKeep"));
    auto* layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_barText, 1);
    layout->addWidget(m_reloadButton);
    layout->addWidget(m_keepButton);
    m_bar->hide();
    connect(m_reloadButton, &QPushButton::clicked, this, [this] {
        HideNotice();
        ReloadKeepingView();
    });
    connect(m_keepButton, &QPushButton::clicked, this, &TDocumentWatch::KeepMyVersion);
}

TDocumentWatch::~TDocumentWatch()
{
    Watch(QString());
}

void TDocumentWatch::Watch(const QString& path)
{
    if (path == m_watched) {
        if (!path.isEmpty()) SharedWatcher().Rewatch(path);
        return;
    }
    TSharedWatcher& shared = SharedWatcher();
    if (!m_watched.isEmpty()) {
        shared.Remove(m_watched);
        shared.Remove(FolderOf(m_watched));
    }
    m_watched = path;
    if (path.isEmpty()) return;
    // The folder tells when the file comes back after it was deleted or replaced.
    shared.Add(path);
    shared.Add(FolderOf(path));
}

QByteArray TDocumentWatch::Read(const QString& path)
{
    QByteArray bytes = m_state.Read(path);
    Watch(path);
    m_deleted = false;
    HideNotice();
    return bytes;
}

bool TDocumentWatch::MayWrite(const QString& path)
{
    if (m_busy || path.isEmpty() || !SamePath(path, m_state.Path())) return true;
    if (m_state.Check() != TDiskChange::Changed) return true;
    m_busy = true;
    const bool yes = m_host.Prompter().AskQuestion(path + MessageLineBreak + OverwriteQuestion) == TModalResult::Yes;
    m_busy = false;
    return yes;
}

void TDocumentWatch::Written(const QString& path)
{
    m_state.Written(path, m_text->SaveBytes());
    Follow(path);
}

void TDocumentWatch::Rename(const QString& path)
{
    if (path.isEmpty() || SamePath(path, m_state.Path())) return;
    m_state.Accept(path);
    Follow(path);
}

void TDocumentWatch::Follow(const QString& path)
{
    Watch(path);
    HideNotice();
    if (!m_deleted) return;
    m_deleted = false;
    // The file is there again: the status line no longer says it is gone.
    emit StatusNotice(QString());
    emit StateChanged();
}

void TDocumentWatch::CheckDisk()
{
    m_settle->stop();
    if (m_busy || m_watched.isEmpty()) return;
    SharedWatcher().Rewatch(m_watched);
    const TDiskChange change = m_state.Check();
    switch (change) {
    case TDiskChange::Unchanged:
        return;
    case TDiskChange::Deleted:
        // Reported once: the missing file is what is known now, and the text stays.
        m_state.Accept(m_state.Path());
        m_deleted = true;
        ShowNotice(change);
        emit StateChanged();
        return;
    case TDiskChange::Changed:
        // A document whose text is what was on disk takes the new version; one with changes of its
        // own (or a text whose file was deleted) asks.
        if (m_text->isModified()) ShowNotice(change);
        else ReloadKeepingView();
        return;
    }
}

void TDocumentWatch::ReloadKeepingView()
{
    const long caret = m_text->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long line = m_text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret);
    const long column = m_text->SendScintilla(QsciScintilla::SCI_GETCOLUMN, caret);
    const long firstLine = m_text->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = m_text->SendScintilla(QsciScintilla::SCI_GETXOFFSET);
    const QString path = m_state.Path();
    m_busy = true;
    const bool loaded = m_host.RunCommand([&] { m_reload(path); });
    m_busy = false;
    if (!loaded) {
        // Not readable now: the document keeps its text, and this version is not reported again.
        m_state.Accept(path);
        return;
    }
    const long lastLine = m_text->SendScintilla(QsciScintilla::SCI_GETLINECOUNT) - 1;
    const long position = m_text->SendScintilla(QsciScintilla::SCI_FINDCOLUMN, std::min(line, lastLine), column);
    m_text->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, position);
    m_text->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, firstLine);
    m_text->SendScintilla(QsciScintilla::SCI_SETXOFFSET, xOffset);
    emit StateChanged();
    emit StatusNotice(ReloadedNotice);
}

void TDocumentWatch::ShowNotice(TDiskChange change)
{
    m_barText->setText(change == TDiskChange::Deleted ? DeletedNotice : ChangedNotice);
    m_reloadButton->setVisible(change != TDiskChange::Deleted);
    m_bar->show();
    if (change == TDiskChange::Deleted) emit StatusNotice(DeletedNotice);
}

void TDocumentWatch::HideNotice()
{
    m_bar->hide();
}

void TDocumentWatch::KeepMyVersion()
{
    HideNotice();
    // The version on disk now is known: the next save writes over it without asking, and only a
    // later change is reported.
    m_state.Accept(m_state.Path());
}
