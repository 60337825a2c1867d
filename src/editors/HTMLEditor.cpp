#include "editors/HTMLEditor.h"

#include "core/FileIO.h"
#include "core/InOutError.h"
#include "editors/FindReplace.h"
#include "editors/HtmlLexer.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "workbench/WorkbenchHost.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

TframeHTMLEditor::TframeHTMLEditor(TWorkbenchHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("frameHTMLEditor"));
    auto* layout = new QVBoxLayout(this);
    m_editor = new TSourceEditor;
    m_editor->setLexer(new THtmlLexer(m_editor));
    m_toolPages = new THtmlToolPages(m_editor, THtmlFrameCommands{}, this);
    m_pcEditor = new QTabWidget(this);
    m_pcEditor->setObjectName(QStringLiteral("pcEditor"));
    m_pcEditor->addTab(m_editor, QStringLiteral("&Editor"));
    layout->addWidget(m_toolPages);
    layout->addWidget(m_pcEditor);
    m_search = new TFindReplace(m_editor, host.Prompter(), this);
    connect(m_editor, &QsciScintilla::textChanged, this, &TframeHTMLEditor::UpdateCaption);
}

TframeHTMLEditor::~TframeHTMLEditor() = default;

bool TframeHTMLEditor::Modified() const
{
    return m_editor->isModified();
}

void TframeHTMLEditor::LoadFile(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    m_editor->LoadBytes(ReadRegularFile(fileName));
    m_fileName = fileName;
    UpdateCaption();
}

void TframeHTMLEditor::SaveFile(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    TAtomicFile file(fileName);
    if (!file.Open() || !file.Write(m_editor->SaveBytes()) || !file.Commit())
        throw EInOutError(fileName + QStringLiteral(": ") + file.ErrorString());
    m_fileName = fileName;
    m_editor->MarkSaved();
    UpdateCaption();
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
    m_editor->replaceSelectedText(text);
}

void TframeHTMLEditor::ShowFirstToolPage()
{
    m_toolPages->ShowSimplePage();
}

void TframeHTMLEditor::LoadUntitled(const QByteArray& bytes)
{
    m_editor->LoadBytes(bytes);
    UpdateCaption();
}

QTabWidget* TframeHTMLEditor::OwnerTab() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs;
    return nullptr;
}

void TframeHTMLEditor::UpdateCaption()
{
    QTabWidget* tabs = OwnerTab();
    if (!tabs) return;
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_fileName).fileName();
    tabs->setTabText(tabs->indexOf(this), name + (Modified() ? QStringLiteral("*") : QString()));
}
