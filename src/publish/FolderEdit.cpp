/*
 * Joins a line edit and a browse button in one row and keeps the text free of line breaks. Typed
 * or pasted text is cleaned by a slot on the line edit, text set by code is cleaned in SetText,
 * and a folder picked in the dialog goes through SetText as well.
 */
#include "publish/FolderEdit.h"

#include "core/SysHelpers.h"
#include "workbench/Prompter.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString OneLine(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

}  // namespace

TFolderEdit::TFolderEdit(TPrompter& prompter, QString browseCaption, QWidget* parent)
    : QWidget(parent), m_prompter(prompter), m_browseCaption(std::move(browseCaption)), m_edit(new QLineEdit(this)),
      m_browse(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_browse->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(m_browseCaption);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    setFocusProxy(m_edit);

    // Pasted text may carry line breaks; the field keeps one line.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString line = OneLine(text);
        // setText emits textChanged again, so this slot runs a second time; by then line equals
        // text and the recursion ends. A pasted "a\r\nb" becomes "ab".
        if (line != text) m_edit->setText(line);
    });
    connect(m_browse, &QToolButton::clicked, this, &TFolderEdit::BrowseClick);
}

QString TFolderEdit::Text() const
{
    return m_edit->text();
}

void TFolderEdit::SetText(const QString& text)
{
    m_edit->setText(OneLine(text));
}

void TFolderEdit::BrowseClick()
{
    const QString folder = m_prompter.FolderName(m_browseCaption, Text());
    // An empty answer from the prompter leaves the field as it was.
    if (!folder.isEmpty()) SetText(AddBackslash(folder));
}
