#include "editors/HtmlToolPages.h"

#include <Qsci/qsciscintilla.h>

#include <QTabWidget>
#include <QVBoxLayout>

THtmlToolPages::THtmlToolPages(QsciScintilla* editor, const THtmlFrameCommands& frame, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    (void)frame;
    setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages);
}

void THtmlToolPages::ShowSimplePage()
{
    m_pages->setCurrentIndex(0);
}

void WrapSelection(QsciScintilla* editor, const QString& opening, const QString& closing)
{
    editor->replaceSelectedText(opening + editor->selectedText() + closing);
}
