#include "editors/FindReplace.h"

#include <QWidget>

TFindReplace::TFindReplace(QsciScintilla* editor, TPrompter& prompter, QWidget* dialogParent)
    : QObject(dialogParent), m_editor(editor), m_prompter(prompter), m_dialogParent(dialogParent)
{
}

TFindReplace::~TFindReplace() = default;

void TFindReplace::ShowFind()
{
    m_findPos = 0;
}

void TFindReplace::ShowReplace()
{
    m_findPos = 0;
}

QDialog* TFindReplace::dlgFind() const
{
    return nullptr;
}

QDialog* TFindReplace::dlgReplace() const
{
    return nullptr;
}
