/*
 * Edits custom tags in a modal dialog that works on one open INI file. The selection in the list
 * and m_current are separate: m_current names the tag the panes belong to, and StoreCurrent writes
 * the panes under that name. Choosing, adding and accepting therefore store first and change
 * m_current or close afterwards. The controls run their handlers through the host's RunCommand,
 * and code that changes the list itself blocks the list's signals so that no handler starts in
 * between.
 */
#include "tags/CustomTagsDialog.h"

#include "tags/CustomTags.h"
#include "tags/TagPanes.h"
#include "workbench/WorkbenchHost.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("frmDLGCustomTags");
const QString NameCaption = QStringLiteral("Tavrel");
const QString NamePrompt = QStringLiteral("Enter a Name for your Custom Tag");
const QString NameTaken = QStringLiteral("That name is already taken");
const QString BeforeCaption = QStringLiteral("Before Selected Text");
const QString AfterCaption = QStringLiteral("After Selected Text");

constexpr int ListWidth = 160;
constexpr int PaneWidth = 420;
constexpr int PaneHeight = 150;

// A pane of source text in the fixed-pitch font, in a group with its caption.
QPlainTextEdit* NewPane(const QString& name, const QString& caption, QLayout* into)
{
    auto* group = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(group);
    QPlainTextEdit* pane = NewTagPane(name);
    pane->setFixedSize(PaneWidth, PaneHeight);
    layout->addWidget(pane);
    into->addWidget(group);
    return pane;
}

}  // namespace

TfrmDLGCustomTags::TfrmDLGCustomTags(TWorkbenchHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), m_file(std::make_unique<TBigIniFile>(host.Profile().CustomTagsFile))
{
    setObjectName(QStringLiteral("frmDLGCustomTags"));
    setWindowTitle(Caption);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    // The layout keeps the window at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* bar = new QHBoxLayout;
    m_add = NewTagButton(QStringLiteral("ToolButton1"), QStringLiteral("Add"), QStringLiteral("list-add"));
    m_delete = NewTagButton(QStringLiteral("ToolButton2"), QStringLiteral("Delete"), QStringLiteral("list-remove"));
    bar->addWidget(m_add);
    bar->addWidget(m_delete);
    bar->addStretch();
    layout->addLayout(bar);

    auto* body = new QHBoxLayout;
    m_lbTags = new QListWidget;
    m_lbTags->setObjectName(QStringLiteral("lbTags"));
    m_lbTags->setFixedWidth(ListWidth);
    m_lbTags->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(m_lbTags);
    auto* panes = new QVBoxLayout;
    m_synBefore = NewPane(QStringLiteral("synBefore"), BeforeCaption, panes);
    m_synAfter = NewPane(QStringLiteral("synAfter"), AfterCaption, panes);
    body->addLayout(panes);
    layout->addLayout(body);

    auto* buttonPanel = new QWidget;
    buttonPanel->setObjectName(QStringLiteral("ButtonPanel1"));
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    layout->addWidget(buttonPanel);

    for (const QByteArray& name : ReadCustomTagNames(*m_file)) {
        auto* item = new QListWidgetItem(QString::fromUtf8(name), m_lbTags);
        // The stored bytes travel with the entry, so that sections are looked up by them and not
        // by the decoded text on show.
        item->setData(Qt::UserRole, name);
    }
    // Done before the signals are connected, so filling the list chooses no tag.
    m_lbTags->setCurrentRow(-1);

    // A name is chosen when it becomes selected (the keyboard focus alone makes an entry current
    // without selecting it).
    connect(m_lbTags, &QListWidget::itemSelectionChanged, this, [this] {
        // When the command does not succeed, the highlight goes back to the tag whose texts the
        // panes still hold.
        if (!m_host.RunCommand([this] { lbTagsClick(); })) SelectCurrent();
    });
    connect(m_add, &QToolButton::clicked, this, [this] { m_host.RunCommand([this] { ToolButton1Click(); }); });
    connect(m_delete, &QToolButton::clicked, this, [this] { m_host.RunCommand([this] { ToolButton2Click(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_host.RunCommand([this] { OKButtonClick(); }); });
}

TfrmDLGCustomTags::~TfrmDLGCustomTags() = default;

QByteArray TfrmDLGCustomTags::NameAt(int row) const
{
    return m_lbTags->item(row)->data(Qt::UserRole).toByteArray();
}

int TfrmDLGCustomTags::SelectedRow() const
{
    // Asks for the selection, not the current row, since an entry can be current without being
    // selected.
    const QList<QListWidgetItem*> selected = m_lbTags->selectedItems();
    return selected.isEmpty() ? -1 : m_lbTags->row(selected.first());
}

TStringList TfrmDLGCustomTags::ListedNames() const
{
    TStringList names;
    names.reserve(m_lbTags->count());
    for (int row = 0; row < m_lbTags->count(); ++row) names.append(NameAt(row));
    return names;
}

void TfrmDLGCustomTags::StoreCurrent()
{
    // Needs a current tag and an open file: both are dereferenced unchecked, so callers test them
    // first. The names are written along with the texts, which also saves an entry just added to
    // the list.
    WriteCustomTagLines(*m_file, *m_current, {PaneLines(m_synBefore), PaneLines(m_synAfter)});
    WriteCustomTagNames(*m_file, ListedNames());
    m_file->UpdateFile();
}

void TfrmDLGCustomTags::SelectCurrent()
{
    // Without this the change of selection would run lbTagsClick again, which stores the panes and
    // reloads them.
    const QSignalBlocker quiet(m_lbTags);
    int row = -1;
    // Stops at the first match; without a current tag the loop does not run and the row stays -1.
    for (int i = 0; m_current && i < m_lbTags->count() && row < 0; ++i)
        if (NameAt(i) == *m_current) row = i;
    m_lbTags->setCurrentRow(row);
    if (row < 0) m_lbTags->clearSelection();
}

void TfrmDLGCustomTags::lbTagsClick()
{
    const int row = SelectedRow();
    if (!m_file || row < 0) return;
    // Must come before the panes are cleared, as it reads them. If it throws, the panes and
    // m_current are untouched and nothing typed is lost.
    if (m_current) StoreCurrent();
    m_synBefore->clear();
    m_synAfter->clear();
    m_current = NameAt(row);
    const TCustomTagLines lines = ReadCustomTagLines(*m_file, *m_current);
    SetPaneLines(m_synBefore, lines.Before);
    SetPaneLines(m_synAfter, lines.After);
}

void TfrmDLGCustomTags::ToolButton1Click()
{
    if (!m_file) return;
    QString answer;
    if (!m_host.Prompter().InputQuery(NameCaption, NamePrompt, answer) || answer.isEmpty()) return;
    // A name is one line of the file.
    answer.replace(QRegularExpression(QStringLiteral("[\r\n]")), QStringLiteral(" "));
    // Taken after the line breaks are replaced, so the list, the check for a taken name and the
    // sections agree. Each break character becomes a blank: CR LF between two words leaves two.
    const QByteArray name = answer.toUtf8();
    if (CustomTagNameTaken(ListedNames(), name)) {
        m_host.Prompter().ShowMessage(NameTaken);
        return;
    }
    // Held to the end of the method: selecting the new entry must not run lbTagsClick, which would
    // store and load on its own.
    const QSignalBlocker quiet(m_lbTags);
    auto* item = new QListWidgetItem(answer, m_lbTags);
    item->setData(Qt::UserRole, name);
    // The new entry is already listed, so this save records its name together with the previous
    // tag's texts. With no current tag nothing is written here, and the name waits for the next
    // store.
    if (m_current) {
        try {
            StoreCurrent();
        } catch (...) {
            delete item;  // as it was before the add
            throw;
        }
    }
    m_lbTags->setCurrentItem(item);
    // Changed only after StoreCurrent, which would otherwise write the previous tag's texts under
    // the new name.
    m_current = name;
    m_synBefore->clear();
    m_synAfter->clear();
}

void TfrmDLGCustomTags::ToolButton2Click()
{
    const int row = SelectedRow();
    if (!m_file || row < 0) return;
    const QByteArray name = NameAt(row);
    EraseCustomTag(*m_file, name);
    {
        const QSignalBlocker quiet(m_lbTags);
        // takeItem hands the entry over to the caller, who has to delete it.
        delete m_lbTags->takeItem(row);
        m_lbTags->setCurrentRow(-1);
        m_lbTags->clearSelection();
    }
    // With no current tag, a later choice or OK skips StoreCurrent, so the panes cannot write the
    // deleted tag back.
    m_current.reset();
    // The entry has left the list by now, so the names written no longer include it.
    WriteCustomTagNames(*m_file, ListedNames());
    m_file->UpdateFile();
}

void TfrmDLGCustomTags::OKButtonClick()
{
    // If the store throws, accept is not reached and the dialog stays open with its text.
    if (m_file && m_current) StoreCurrent();
    accept();
}

void TfrmDLGCustomTags::done(int result)
{
    // Only what was saved is kept: the store holds nothing unsaved but after a failed write,
    // which it does not try again.
    m_file.reset();
    // The file is released by now; the handlers test m_file and do nothing without it.
    QDialog::done(result);
}

void RunCustomTagsDialog(TWorkbenchHost& host)
{
    TfrmDLGCustomTags dialog(host, host.Window());
    dialog.exec();
}
